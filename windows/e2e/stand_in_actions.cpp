// SPDX-License-Identifier: Apache-2.0
// What the stand-in's page does once it has loaded, as its markers say: the
// script's window.close() and window.external calls, a link the user follows
// and a window.open(). Each fires the events the system's control fires and
// does what that control does when its host lets it.
#include "stand_in_control.h"

namespace {

// CGID_DocHostCommandHandler, and IDownloadManager as its own service.
const GUID kDocHostCommandGroup = {
    0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const GUID kDownloadManager = {
    0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};
const DWORD kShowScriptError = 40; // OLECMDID_SHOWSCRIPTERROR

// A frame's own browser object, as a frame's BeforeNavigate2 passes it: a
// dispatch object that is not the control.
class FrameBrowser : public IDispatch {
  public:
    // Both identities share one pointer, since the class has a single COM base. Any other
    // interface gets E_NOINTERFACE with *out set to null, so a caller never reads a stale pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = (iid == IID_IUnknown || iid == IID_IDispatch) ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is a plain integer, not an interlocked one, so the references must be taken and
    // dropped on one thread.
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // A host can compare this object with the control's own, but reading or calling a member
    // through it fails.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    // Private, so that the object can live only on the heap and end only through Release.
    virtual ~FrameBrowser() = default;
    // Starts at one: the creator owns the first reference and gives it back with Release, as
    // FireFrameNavigation does after its event.
    ULONG references_ = 1;
};

// Wraps the caller's variable for an event's out parameter: the handler writes through the
// pointer, and the caller reads its own variable afterwards. The variable must therefore outlive
// the Fire call, and the variant owns nothing that needs clearing.
VARIANT BooleanReference(VARIANT_BOOL* target) {
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_BOOL;
    reference.pboolVal = target;
    return reference;
}

// The same for an object the host may hand back. The target must start as null, so that a handler
// which leaves it alone can be told from one which sets it; whatever is stored there carries a
// reference the caller releases.
VARIANT DispatchReference(IDispatch** target) {
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = target;
    return reference;
}

// Converts to the ANSI code page for log lines; the host is given the wide text instead. A null
// text gives an empty string, and size must be at least 1.
void NarrowText(const WCHAR* text, char* out, int size) {
    out[0] = 0;
    if (text)
        WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, nullptr, nullptr);
    // WideCharToMultiByte fails when the buffer is too small and may leave it without a
    // terminator, so the last byte is always forced to null.
    out[size - 1] = 0;
}

} // namespace

// Gives each action a timer of its own on the event window, numbered from kPageActionTimer: the
// action at index 2 gets 0x5A02. With no callback the timer arrives as WM_TIMER, and the index for
// RunPageAction is the identifier less the base. A timer of SetTimer repeats until KillTimer stops
// it.
void StandInControl::SchedulePageActions() {
    HWND window = EventWindow();
    for (int i = 0; i < page_.actionCount; ++i) {
        LogLine("page action %s in %lu ms", page_.actions[i].verb, page_.actions[i].afterMs);
        SetTimer(window, kPageActionTimer + i, page_.actions[i].afterMs, nullptr);
    }
}

void StandInControl::RunPageAction(int index) {
    if (index < 0 || index >= page_.actionCount)
        return;
    // Worked on as a copy, because the host's handlers or LoadAddress may change page_ while the
    // action's verb and address are still in use.
    const PageAction action = page_.actions[index];
    // The host may drop its last reference to the control from inside an event, so one is held
    // until the action is over.
    AddRef();
    // Verbs are compared exactly and an unknown one does nothing. The link test also fires the
    // event: when the host cancels, the condition is false, the remaining comparisons fail too,
    // and nothing is loaded. The two window-opening verbs differ only in the flags passed on to
    // NewWindow3.
    if (lstrcmpA(action.verb, "close") == 0)
        FireWindowClosing();
    else if (lstrcmpA(action.verb, "external") == 0)
        CallExternal(action);
    else if (lstrcmpA(action.verb, "link") == 0 && !FireLinkNavigation(action.address))
        LoadAddress(action.address, true);
    else if (lstrcmpA(action.verb, "open") == 0)
        FireNewWindow(action.address, 0x2);
    else if (lstrcmpA(action.verb, "scriptopen") == 0)
        FireNewWindow(action.address, 0);
    else if (lstrcmpA(action.verb, "frame") == 0)
        FireFrameNavigation(action.address);
    else if (lstrcmpA(action.verb, "frame-external") == 0)
        FrameCallsExternal(action.address);
    else if (lstrcmpA(action.verb, "error") == 0)
        RaiseScriptError();
    else if (lstrcmpA(action.verb, "download") == 0)
        StartDownload(action.address);
    else if (lstrcmpA(action.verb, "print") == 0 || lstrcmpA(action.verb, "print-number") == 0 ||
             lstrcmpA(action.verb, "print-two") == 0 || lstrcmpA(action.verb, "print-value") == 0 ||
             lstrcmpA(action.verb, "print-named") == 0)
        CallPrint(action);
    else if (lstrcmpA(action.verb, "submit") == 0)
        SubmitForm(action.address);
    // May destroy the control, so no member may be touched after it.
    Release();
}

// WindowClosing(IsChildWindow, Cancel). Without the host's cancel the
// control closes its page as the system's control does once the user has
// answered its question: the page goes, the host's window stays.
void StandInControl::FireWindowClosing() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Automation passes arguments last first: args[0] is Cancel and args[1] is IsChildWindow.
    VARIANT args[2];
    args[0] = BooleanReference(&cancel);
    VariantInit(&args[1]);
    args[1].vt = VT_BOOL;
    args[1].boolVal = VARIANT_FALSE;
    DISPPARAMS params = {args, nullptr, 2, 0};
    LogLine("event %d", DISPID_WINDOWCLOSING);
    events_.Fire(DISPID_WINDOWCLOSING, &params);
    // Any nonzero value counts as a cancel, so a handler that stores 1 rather than VARIANT_TRUE
    // (-1) is obeyed as well.
    if (cancel != VARIANT_FALSE) {
        LogLine("page action close: the host cancelled the closing");
        return;
    }
    LogLine("page action close: the control closes the page itself");
    InPlaceDeactivate();
}

// BeforeNavigate2 for a link: true when the host cancelled it.
bool StandInControl::FireLinkNavigation(const WCHAR* address) {
    char text[512];
    NarrowText(address, text, sizeof(text));
    LogLine("event %d (link to %s)", DISPID_BEFORENAVIGATE2, text);
    // Event arguments must be true BSTRs with their length prefix, so the address is copied into
    // one, which stays owned here and is freed once the event has returned.
    BSTR url = SysAllocString(address);
    const bool cancelled = FireBeforeNavigate2(url);
    SysFreeString(url);
    LogLine("page action link %s: %s", text, cancelled ? "cancelled by the host" : "followed");
    return cancelled;
}

// NewWindow2(ppDisp, Cancel), then NewWindow3(ppDisp, Cancel, dwFlags,
// bstrUrlContext, bstrUrl). Neither cancelled: the control would open a
// browser window of its own.
void StandInControl::FireNewWindow(const WCHAR* address, LONG flags) {
    char text[512];
    NarrowText(address, text, sizeof(text));
    // Both events write to this pair of variables, so the outcome is judged once, after whichever
    // event was fired last.
    IDispatch* handedBack = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT second[2] = {BooleanReference(&cancel), DispatchReference(&handedBack)};
    DISPPARAMS secondParams = {second, nullptr, 2, 0};
    LogLine("event %d", DISPID_NEWWINDOW2);
    events_.Fire(DISPID_NEWWINDOW2, &secondParams);
    // NewWindow3 follows only if the host neither cancelled NewWindow2 nor supplied a browser
    // there.
    if (cancel == VARIANT_FALSE && !handedBack) {
        VARIANT third[5];
        for (VARIANT& arg : third)
            VariantInit(&arg);
        // Last parameter first again: third[0] is bstrUrl, third[1] bstrUrlContext, third[2]
        // dwFlags, third[3] Cancel and third[4] ppDisp.
        third[0].vt = VT_BSTR;
        third[0].bstrVal = SysAllocString(address);
        third[1].vt = VT_BSTR;
        third[1].bstrVal = SysAllocString(url_ ? url_ : L"");
        third[2].vt = VT_I4;
        third[2].lVal = flags;
        third[3] = BooleanReference(&cancel);
        third[4] = DispatchReference(&handedBack);
        DISPPARAMS thirdParams = {third, nullptr, 5, 0};
        LogLine("event %d", DISPID_NEWWINDOW3);
        events_.Fire(DISPID_NEWWINDOW3, &thirdParams);
        // Of the five arguments only the two strings own memory; the references point at locals
        // and the flags are a plain number.
        SysFreeString(third[0].bstrVal);
        SysFreeString(third[1].bstrVal);
    }
    // A browser from the host is looked at before the cancel flag, so it decides the log line if
    // both were set. Its reference belongs to this method and is released; nothing is loaded into
    // it.
    if (handedBack) {
        handedBack->Release();
        LogLine("page action open %s: the host gave a browser of its own", text);
        return;
    }
    LogLine("page action open %s: %s", text,
            cancel != VARIANT_FALSE ? "cancelled by the host"
                                    : "the control opens a window of its own");
}

// window.external.NAME(NUMBER).
void StandInControl::CallExternal(const PageAction& action) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = action.number;
    char shown[32];
    wsprintfA(shown, "%ld", action.number);
    CallExternalWith(action.name, argument, shown);
}

// window.external.print(TEXT), with "%20" in the marker's word a blank, or
// window.external.print(NUMBER).
void StandInControl::CallPrint(const PageAction& action) {
    VARIANT argument;
    VariantInit(&argument);
    // The number travels as a double taken from the action's real field, while CallExternal sends
    // the integer field as VT_I4.
    if (lstrcmpA(action.verb, "print-number") == 0) {
        argument.vt = VT_R8;
        argument.dblVal = action.real;
        CallExternalWith(L"print", argument, "a number");
        return;
    }
    WCHAR text[512];
    int used = 0;
    // Only "%20" is decoded: "a%20b" becomes "a b", and "%41" stays as it is. The later characters
    // are read only after the earlier ones matched, so the test cannot run past the terminator.
    // The limit of 511 leaves room for the null.
    for (const WCHAR* p = action.address; *p && used < 511; ++p) {
        if (p[0] == L'%' && p[1] == L'2' && p[2] == L'0') {
            text[used++] = L' ';
            // Two here and one from the loop's own step pass over all three characters.
            p += 2;
            continue;
        }
        text[used++] = *p;
    }
    text[used] = 0;
    argument.vt = VT_BSTR;
    // Owned by this method and freed at its end on each path below. The callees get a shallow copy
    // of the variant and must not clear it.
    argument.bstrVal = SysAllocString(text);
    if (lstrcmpA(action.verb, "print-value") == 0 || lstrcmpA(action.verb, "print-named") == 0) {
        CallExternalAsValue(L"print", argument, lstrcmpA(action.verb, "print-named") == 0);
    } else if (lstrcmpA(action.verb, "print-two") == 0) {
        VARIANT second;
        VariantInit(&second);
        second.vt = VT_BSTR;
        second.bstrVal = SysAllocString(L"second");
        CallExternalWith(L"print", argument, "a text and a second", &second);
        SysFreeString(second.bstrVal);
    } else {
        CallExternalWith(L"print", argument, "a text");
    }
    SysFreeString(argument.bstrVal);
}

// A get form submitted: BeforeNavigate2 for the page's address with the
// query, and the load unless the host cancelled it.
void StandInControl::SubmitForm(const WCHAR* query) {
    char text[512];
    NarrowText(query, text, sizeof(text));
    WCHAR address[2048];
    // At most 1023 characters of the page's address are kept. With the "?" that makes used at most
    // 1024, which leaves at least 1024 of the 2048 places for the query and its null. Without an
    // address the result is just "?QUERY".
    lstrcpynW(address, url_ ? url_ : L"", 1024);
    lstrcatW(address, L"?");
    const int used = lstrlenW(address);
    lstrcpynW(address + used, query, 2048 - used);
    BSTR url = SysAllocString(address);
    const bool cancelled = FireBeforeNavigate2(url);
    SysFreeString(url);
    LogLine("page action submit %s: %s", text, cancelled ? "cancelled by the host" : "followed");
    if (!cancelled)
        LoadAddress(address, true);
}

// window.external.NAME(argument): the host's object from its document-host
// handler, the name's identifier, and the call.
void StandInControl::CallExternalWith(const WCHAR* wideName, VARIANT argument, const char* shown,
                                      VARIANT* second) {
    char name[64];
    NarrowText(wideName, name, sizeof(name));
    IDocHostUIHandler* handler = nullptr;
    if (clientSite_)
        clientSite_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
    if (!handler) {
        LogLine("page action external %s: the site has no IDocHostUIHandler", name);
        return;
    }
    IDispatch* external = nullptr;
    HRESULT got = handler->GetExternal(&external);
    handler->Release();
    // A success code without an object is treated like a failure, since there is nothing to call.
    if (FAILED(got) || !external) {
        LogLine("page action external %s: GetExternal 0x%08lx, no object", name,
                static_cast<unsigned long>(got));
        return;
    }
    // GetIDsOfNames takes names that are not const, so the name is copied to a writable buffer,
    // cut to 31 characters, the same room as PageAction's name.
    WCHAR nameCopy[32];
    lstrcpynW(nameCopy, wideName, 32);
    LPOLESTR names[1] = {nameCopy};
    DISPID id = DISPID_UNKNOWN;
    HRESULT named = external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // Stays E_FAIL when the name is not found and no call is made, so the log shows 0x80004005 for
    // the invoke.
    HRESULT invoked = E_FAIL;
    if (SUCCEEDED(named)) {
        // Last argument first.
        VARIANT both[2] = {second ? *second : argument, argument};
        // For print("TEXT", "second") the array is {"second", "TEXT"} with a count of 2; with a
        // single argument the array is passed over and the count is 1.
        DISPPARAMS params = {second ? both : &argument, nullptr, second ? 2u : 1u, 0};
        VARIANT result;
        VariantInit(&result);
        invoked = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                   &result, nullptr, nullptr);
        // The host may return a string or an object, which has to be released here.
        VariantClear(&result);
    }
    external->Release();
    LogLine("page action external %s(%s): names 0x%08lx id %ld invoke 0x%08lx", name, shown,
            static_cast<unsigned long>(named), id, static_cast<unsigned long>(invoked));
}

// var f = window.external.NAME; f(argument): the member read as a value,
// then called through its default member. With named, the call is made as
// window.external.NAME(text: argument) instead, a named argument.
void StandInControl::CallExternalAsValue(const WCHAR* wideName, VARIANT argument, bool named) {
    char name[64];
    NarrowText(wideName, name, sizeof(name));
    IDocHostUIHandler* handler = nullptr;
    if (clientSite_)
        clientSite_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
    IDispatch* external = nullptr;
    if (handler) {
        handler->GetExternal(&external);
        handler->Release();
    }
    if (!external) {
        LogLine("page action external %s as a value: no object", name);
        return;
    }
    WCHAR nameCopy[32];
    lstrcpynW(nameCopy, wideName, 32);
    LPOLESTR names[1] = {nameCopy};
    DISPID id = DISPID_UNKNOWN;
    external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // A named argument is passed by pairing its value with an identifier; this one is fixed here
    // rather than looked up by name.
    DISPID argumentName = 1;
    DISPPARAMS params = {&argument, named ? &argumentName : nullptr, 1, named ? 1u : 0u};
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT got = S_OK;
    HRESULT called = E_FAIL;
    if (named) {
        called = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  nullptr, nullptr, nullptr);
    } else {
        got = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               &value, nullptr, nullptr);
        // Only an object can be called through its default member. If the get fails or yields
        // another type, called keeps its E_FAIL.
        if (SUCCEEDED(got) && value.vt == VT_DISPATCH && value.pdispVal)
            called = value.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                            DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    // Releases the function object that the get returned, after the call through it is done.
    VariantClear(&value);
    external->Release();
    LogLine("page action external %s %s: get 0x%08lx call 0x%08lx", name,
            named ? "with a named argument" : "as a value", static_cast<unsigned long>(got),
            static_cast<unsigned long>(called));
}

// A frame of the page navigates: BeforeNavigate2 with the frame's own browser.
bool StandInControl::FireFrameNavigation(const WCHAR* address) {
    char text[512];
    NarrowText(address, text, sizeof(text));
    LogLine("event %d (frame to %s)", DISPID_BEFORENAVIGATE2, text);
    FrameBrowser* frame = new FrameBrowser();
    BSTR url = SysAllocString(address);
    const bool cancelled = FireBeforeNavigate2(url, frame);
    SysFreeString(url);
    // Drops the creator's reference; a host that took one of its own during the event keeps the
    // object alive.
    frame->Release();
    LogLine("page action frame %s: %s", text, cancelled ? "cancelled by the host" : "loaded");
    return !cancelled;
}

// A frame whose script, once it has loaded, calls window.external.print and
// close(9): the window.external the control offers every document.
void StandInControl::FrameCallsExternal(const WCHAR* address) {
    // A cancelled frame never loads, so its script makes neither call.
    if (!FireFrameNavigation(address))
        return;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocString(L"from a frame");
    CallExternalWith(L"print", argument, "a frame's text");
    SysFreeString(argument.bstrVal);
    // The same variant is reused as an integer. The string must be freed first, because lVal
    // shares its storage with bstrVal.
    argument.vt = VT_I4;
    argument.lVal = 9;
    CallExternalWith(L"close", argument, "a frame's 9");
}

// A script error: the control asks its host, through the site's
// IOleCommandTarget, whether to show its error dialog.
void StandInControl::RaiseScriptError() {
    IOleCommandTarget* target = nullptr;
    if (clientSite_)
        clientSite_->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target));
    HRESULT answered = E_NOINTERFACE;
    VARIANT in;
    VARIANT out;
    VariantInit(&in);
    VariantInit(&out);
    if (target) {
        if (document_) {
            in.vt = VT_UNKNOWN;
            // A borrowed pointer, with no AddRef taken for it, which is why in is not cleared
            // afterwards while out is.
            in.punkVal = static_cast<IHTMLDocument2*>(document_);
        }
        answered = target->Exec(&kDocHostCommandGroup, kShowScriptError, 0, &in, &out);
        target->Release();
    }
    // Scripts go on only if the host answered with exactly VARIANT_TRUE. An out left empty, as
    // when the site has no command target, means stop.
    const bool goOn = out.vt == VT_BOOL && out.boolVal == VARIANT_TRUE;
    VariantClear(&out);
    LogLine("page action error: %s, scripts %s",
            answered == S_OK ? "the host answered" : "the control shows its error dialog",
            goOn ? "go on" : "stop");
}

// A download: the site's download manager, asked for through its service
// provider, takes it; without one the control would save the file itself.
void StandInControl::StartDownload(const WCHAR* address) {
    char text[512];
    NarrowText(address, text, sizeof(text));
    IServiceProvider* services = nullptr;
    if (clientSite_)
        clientSite_->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services));
    IUnknown* manager = nullptr;
    if (services) {
        // The identifier serves as both service and interface, so the pointer received is already
        // an IDownloadManager, and the cast below only restores its type.
        services->QueryService(kDownloadManager, kDownloadManager,
                               reinterpret_cast<void**>(&manager));
        services->Release();
    }
    HRESULT taken = E_NOINTERFACE;
    if (manager) {
        // No moniker or bind context is passed, so this checks whether the host's manager accepts
        // the call; the address appears only in the log.
        taken = reinterpret_cast<IDownloadManager*>(manager)->Download(
            nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, CP_ACP);
        manager->Release();
    }
    // Anything but S_OK counts as not taken, including E_NOINTERFACE from a site without the
    // service. The outcome is just logged, and no file is written here.
    LogLine("page action download %s: %s", text,
            taken == S_OK ? "the host's download manager took it" : "the control saves the file");
}
