// SPDX-License-Identifier: Apache-2.0
// The stand-in browser control: activation against the container's sites,
// navigation to a local file, and the page events, fired one per message-loop
// turn through the view window's queue, as a real control fires them while
// its page loads.
#include "stand_in_control.h"

namespace {

// Both the visible view and the hidden pump window use this class, so either of them can receive
// the queued event messages through ViewProc.
const WCHAR kViewClass[] = L"CorvaleStandInView";
// Events go out in array order. This table, kWaitingEvents and kMissingEvents must each begin with
// BeforeNavigate2, because LoadAddress drops the first entry when that question has already been
// put to the sinks.
const DISPID kNavigateEvents[] = {DISPID_BEFORENAVIGATE2,  DISPID_DOWNLOADBEGIN,
                                  DISPID_DOWNLOADCOMPLETE, DISPID_NAVIGATECOMPLETE2,
                                  DISPID_TITLECHANGE,      DISPID_DOCUMENTCOMPLETE};
// A page waiting on a server: its download never ends, so neither
// DownloadComplete nor DocumentComplete comes.
const DISPID kWaitingEvents[] = {DISPID_BEFORENAVIGATE2, DISPID_DOWNLOADBEGIN,
                                 DISPID_NAVIGATECOMPLETE2, DISPID_TITLECHANGE};
// NavigateComplete2 is absent, and that event is what creates the document, so get_Document keeps
// giving null after a failed load.
const DISPID kMissingEvents[] = {DISPID_BEFORENAVIGATE2, DISPID_DOWNLOADBEGIN,
                                 DISPID_DOWNLOADCOMPLETE, DISPID_NAVIGATEERROR};
// Refreshing keeps the existing document, so no navigation event or DocumentComplete appears here;
// FireEvent marks the document complete at DownloadComplete instead.
const DISPID kRefreshEvents[] = {DISPID_DOWNLOADBEGIN, DISPID_TITLECHANGE, DISPID_DOWNLOADCOMPLETE};

// Converts to the ANSI code page for the log. A null text gives an empty string, and size must be
// at least 1 because both the first and the last byte are written.
void Narrow(const WCHAR* text, char* out, int size) {
    out[0] = 0;
    if (text)
        WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, nullptr, nullptr);
    // WideCharToMultiByte writes no terminator when the text does not fit, so the last byte is
    // forced to zero and a long address is cut.
    out[size - 1] = 0;
}

// A VARIANT argument as "type:value" for the log.
void DescribeVariant(const VARIANT* value, char* out, int size) {
    if (!value) {
        lstrcpynA(out, "null", size);
        return;
    }
    // Script-style callers pass a reference to another VARIANT; one level is followed so that the
    // log shows the inner value.
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal)
        value = value->pvarVal;
    if (value->vt == VT_I4) {
        // wsprintfA takes no buffer size, so out must have room for the longest result:
        // "VT_I4:-2147483648" needs 18 bytes with its terminator, and the callers here pass 32.
        wsprintfA(out, "VT_I4:%ld", value->lVal);
        return;
    }
    if (value->vt == VT_EMPTY) {
        lstrcpynA(out, "VT_EMPTY", size);
        return;
    }
    // Other types are logged by number alone, without their value: a VT_BSTR argument comes out as
    // "vt8".
    wsprintfA(out, "vt%u", value->vt);
}

// Succeeds when the class exists already, since a second control in the process would otherwise
// fail to register the same name. No background brush is set: ViewProc claims the erase message
// and Paint fills the whole client area.
bool RegisterViewClass() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(ServerInstance(), kViewClass, &windowClass))
        return true;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = StandInControl::ViewProc;
    windowClass.hInstance = ServerInstance();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kViewClass;
    return RegisterClassExW(&windowClass) != 0;
}

// The result points at target and owns nothing, so target must outlive the call it is passed to
// and the result is not to be cleared.
VARIANT ByRef(VARIANT* target) {
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = target;
    return reference;
}

} // namespace

// --- the connection point ---------------------------------------------------

HRESULT STDMETHODCALLTYPE StandInEvents::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The connection point is a COM object apart from the control, so it does not answer for the
    // control's interfaces; a client gets back to them through GetConnectionPointContainer.
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
        return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE StandInEvents::AddRef() {
    // This object is a member of the control and has no count of its own. Counting on the control
    // keeps the whole control alive while a client holds just the connection point. The cast picks
    // one of the control's several IUnknown bases.
    return static_cast<IWebBrowser2*>(control_)->AddRef();
}

ULONG STDMETHODCALLTYPE StandInEvents::Release() {
    return static_cast<IWebBrowser2*>(control_)->Release();
}

HRESULT STDMETHODCALLTYPE StandInEvents::GetConnectionInterface(IID* iid) {
    if (!iid)
        return E_POINTER;
    *iid = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE
StandInEvents::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<IConnectionPointContainer*>(control_);
    (*out)->AddRef();
    return S_OK;
}

// A sink for DWebBrowserEvents2 need not answer IDispatch by that name: ask
// for the event interface itself first, as the system's control does.
HRESULT STDMETHODCALLTYPE StandInEvents::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    IDispatch* dispatch = nullptr;
    // The reference that QueryInterface returns is the one kept in sinks_, so no further AddRef
    // follows; Unadvise or DisconnectAll gives it back.
    if (FAILED(
            sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch))) ||
        !dispatch) {
        LogLine("call Advise refused: the sink gives no DWebBrowserEvents2");
        return CONNECT_E_CANNOTCONNECT;
    }
    for (int slot = 0; slot < kMaxSinks; ++slot) {
        if (sinks_[slot])
            continue;
        // The cookie is the slot number plus one, which leaves 0 to mean no connection. A sink
        // stored in slot 1 gets cookie 2, and once that is unadvised the next sink may get 2
        // again.
        sinks_[slot] = dispatch;
        *cookie = slot + 1;
        LogLine("call Advise cookie=%lu", *cookie);
        return S_OK;
    }
    // With every slot taken, the reference obtained above has no owner and must be dropped here.
    dispatch->Release();
    return CONNECT_E_ADVISELIMIT;
}

HRESULT STDMETHODCALLTYPE StandInEvents::Unadvise(DWORD cookie) {
    LogLine("call Unadvise cookie=%lu", cookie);
    // The range test comes first because the cookie is used as an index: 0 would wrap around and
    // kMaxSinks + 1 would lie past the array. An empty slot means the cookie was already
    // unadvised.
    if (cookie < 1 || cookie > kMaxSinks || !sinks_[cookie - 1])
        return CONNECT_E_NOCONNECTION;
    sinks_[cookie - 1]->Release();
    sinks_[cookie - 1] = nullptr;
    return S_OK;
}

// Works from a counted copy of the sink list, since a handler may call Advise or Unadvise while it
// runs. A sink removed during the event stays alive and still receives it; one added during the
// event waits for the next.
void StandInEvents::Fire(DISPID event, DISPPARAMS* params) {
    IDispatch* sinks[kMaxSinks];
    for (int slot = 0; slot < kMaxSinks; ++slot) {
        sinks[slot] = sinks_[slot];
        if (sinks[slot])
            sinks[slot]->AddRef();
    }
    for (IDispatch* sink : sinks) {
        if (!sink)
            continue;
        // The result of Invoke is ignored, so a sink that fails does not keep the event from the
        // others. Answers such as a cancel flag come back through the by-reference arguments in
        // params.
        sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr,
                     nullptr, nullptr);
        sink->Release();
    }
}

void StandInEvents::DisconnectAll() {
    // The loop variable is a reference to the pointer, so the assignment below empties the slot
    // itself and the old cookie is refused afterwards.
    for (IDispatch*& sink : sinks_) {
        if (sink)
            sink->Release();
        sink = nullptr;
    }
}

// --- the control: IUnknown and IDispatch --------------------------------------

StandInControl::StandInControl() : references_(1), events_(this) {
    ServerLock();
}

StandInControl::~StandInControl() {
    events_.DisconnectAll();
    // Deactivation still calls into the in-place site and the frame, so it runs while the rest of
    // the control's state is intact. It does nothing if Close has already deactivated the control.
    InPlaceDeactivate();
    if (clientSite_)
        clientSite_->Release();
    if (document_) {
        // get_Document hands out references, so a client may keep the document longer than the
        // control lives; it is detached from the view before the control's own reference goes.
        document_->DetachView();
        document_->Release();
    }
    if (pump_)
        DestroyWindow(pump_);
    SysFreeString(url_);
    ServerUnlock();
}

HRESULT STDMETHODCALLTYPE StandInControl::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // IUnknown must give the same pointer on every query, as COM compares objects by it; here that
    // is the IWebBrowser2 base. The other casts matter too, because each interface base lies at
    // its own address within the object. IOleWindow is reached through IOleInPlaceObject, one of
    // two bases that derive from it.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser ||
        iid == IID_IWebBrowserApp || iid == IID_IWebBrowser2 || iid == kIidCorvaleStandIn)
        *out = static_cast<IWebBrowser2*>(this);
    else if (iid == IID_IOleObject)
        *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        *out = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
        *out = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        *out = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    if (!*out) {
        // A GUID in braces takes 38 characters and a terminator, 39 in all, so 40 is enough for
        // both buffers.
        WCHAR name[40];
        char text[40];
        StringFromGUID2(iid, name, 40);
        Narrow(name, text, sizeof(text));
        LogLine("query %s refused", text);
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE StandInControl::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG STDMETHODCALLTYPE StandInControl::Release() {
    // The count is kept in a local because references_ is gone once the object has deleted itself.
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        LogLine("control released");
        delete this;
    }
    return left;
}

// No type information is offered, and the other IDispatch methods refuse as well: callers must use
// the IWebBrowser2 methods directly, as late binding by name or DISPID fails.
HRESULT STDMETHODCALLTYPE StandInControl::GetTypeInfoCount(UINT* count) {
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandInControl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                                 EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// --- IWebBrowser2 -------------------------------------------------------------

HRESULT STDMETHODCALLTYPE StandInControl::Navigate(BSTR url, VARIANT* flags, VARIANT* frame,
                                                   VARIANT* postData, VARIANT* headers) {
    // The arguments after url are described in the log and have no effect on the load. S_OK says
    // no more than that the load was begun: an address that cannot be read is reported later, by a
    // NavigateError event.
    MarkTime(kMarkNavigate);
    char target[MAX_PATH], flagText[32], frameText[32], postText[32], headerText[32];
    Narrow(url, target, sizeof(target));
    DescribeVariant(flags, flagText, sizeof(flagText));
    DescribeVariant(frame, frameText, sizeof(frameText));
    DescribeVariant(postData, postText, sizeof(postText));
    DescribeVariant(headers, headerText, sizeof(headerText));
    LogLine("call Navigate %s flags=%s frame=%s post=%s headers=%s", target, flagText, frameText,
            postText, headerText);
    LoadAddress(url, false);
    return S_OK;
}

// The page at address, and the events of its load; a load whose
// BeforeNavigate2 has been fired already (a link followed) goes on from the
// event after it.
void StandInControl::LoadAddress(const WCHAR* address, bool askedBefore) {
    // What the page was still going to do goes with it.
    for (int i = 0; i < page_.actionCount; ++i)
        KillTimer(EventWindow(), kPageActionTimer + i);
    // The old string is freed before address is copied, so address must not point into url_. A
    // null address is stored as an empty string.
    SysFreeString(url_);
    url_ = SysAllocString(address ? address : L"");
    // The old page's document goes at once, so get_Document gives null from here until
    // NavigateComplete2 creates the new one.
    if (document_) {
        document_->DetachView();
        document_->Release();
        document_ = nullptr;
    }
    const DISPID* events = kNavigateEvents;
    int count = ARRAYSIZE(kNavigateEvents);
    if (!LoadPage(url_, &page_)) {
        char target[MAX_PATH];
        Narrow(url_, target, sizeof(target));
        LogLine("page %s cannot be read", target);
        events = kMissingEvents;
        count = ARRAYSIZE(kMissingEvents);
    } else if (page_.waitsOnServer) {
        LogLine("page waits on a server that never answers");
        events = kWaitingEvents;
        count = ARRAYSIZE(kWaitingEvents);
    }
    // Steps past BeforeNavigate2, which would otherwise be asked twice for one link: the six
    // entries of kNavigateEvents become five, starting at DownloadBegin.
    if (askedBefore) {
        ++events;
        --count;
    }
    StartEvents(events, count);
    if (view_)
        InvalidateRect(view_, nullptr, FALSE);
}

// Reads the page again from the stored address and keeps the document object, so references a
// client holds stay current. Before the first navigation there is no address, and no event is
// fired.
HRESULT STDMETHODCALLTYPE StandInControl::Refresh() {
    LogLine("call Refresh");
    if (!url_)
        return S_OK;
    LoadPage(url_, &page_);
    if (document_) {
        // The document counts as incomplete until the queued DownloadComplete, where refreshing_
        // tells FireEvent to complete it. An ordinary load leaves the flag unset and waits for
        // DocumentComplete.
        document_->SetComplete(false);
        refreshing_ = true;
    }
    StartEvents(kRefreshEvents, ARRAYSIZE(kRefreshEvents));
    if (view_)
        InvalidateRect(view_, nullptr, FALSE);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::put_Visible(VARIANT_BOOL visible) {
    LogLine("call put_Visible %d", visible);
    visible_ = visible != VARIANT_FALSE;
    return S_OK;
}

// A missing document is reported as S_OK with a null pointer, so callers have to test the pointer
// as well as the result. A document given out carries a reference for the caller to release.
HRESULT STDMETHODCALLTYPE StandInControl::get_Document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    LogLine("call get_Document%s", document_ ? "" : " (none yet)");
    *document = document_ ? static_cast<IHTMLDocument2*>(document_) : nullptr;
    if (*document)
        (*document)->AddRef();
    return S_OK;
}

// The address the control was last sent to, as it was given.
HRESULT STDMETHODCALLTYPE StandInControl::get_LocationURL(BSTR* url) {
    if (!url)
        return E_POINTER;
    LogLine("call get_LocationURL");
    *url = SysAllocString(url_ ? url_ : L"");
    return S_OK;
}

// --- IOleObject -----------------------------------------------------------------

namespace {

// The document-host flags the container gives, as the browser reads them
// when it takes its site: with them it draws the page (at the screen's DPI,
// for one).
void LogHostFlags(IOleClientSite* site) {
    IDocHostUIHandler* handler = nullptr;
    // The handler is optional for a site, so its absence is logged and activation is not affected.
    if (site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)) != S_OK ||
        !handler) {
        LogLine("call GetHostInfo none");
        return;
    }
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof info;
    HRESULT hr = handler->GetHostInfo(&info);
    LogLine("call GetHostInfo hr 0x%08lx flags 0x%08lx", static_cast<unsigned long>(hr),
            static_cast<unsigned long>(info.dwFlags));
    handler->Release();
}

} // namespace

HRESULT STDMETHODCALLTYPE StandInControl::SetClientSite(IOleClientSite* site) {
    LogLine("call SetClientSite %s", site ? "site" : "null");
    if (site) {
        LogHostFlags(site);
        // The new site gains its reference before the old one loses its own, so setting the same
        // site again cannot destroy it in between. A null site simply drops the old one.
        site->AddRef();
    }
    if (clientSite_)
        clientSite_->Release();
    clientSite_ = site;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetClientSite(IOleClientSite** site) {
    if (!site)
        return E_POINTER;
    *site = clientSite_;
    if (clientSite_)
        clientSite_->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::SetHostNames(LPCOLESTR app, LPCOLESTR object) {
    char appText[64], objectText[64];
    Narrow(app, appText, sizeof(appText));
    Narrow(object, objectText, sizeof(objectText));
    // A null object name becomes an empty string in Narrow and is shown as "(none)".
    LogLine("call SetHostNames %s %s", appText, objectText[0] ? objectText : "(none)");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::Close(DWORD saveOption) {
    LogLine("call Close %lu", saveOption);
    // There is nothing to save, so the option is just logged. The client site is kept, which lets
    // a later DoVerb activate the control again.
    InPlaceDeactivate();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND,
                                                 LPCRECT) {
    // The site passed with the verb is adopted when none was set before; it does not replace an
    // existing one.
    if (site && !clientSite_)
        SetClientSite(site);
    switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_SHOW:
        return Activate(false);
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_PRIMARY:
        return Activate(true);
    case OLEIVERB_HIDE:
        LogLine("call DoVerb hide");
        if (view_)
            ShowWindow(view_, SW_HIDE);
        return S_OK;
    default:
        LogLine("call DoVerb %ld refused", verb);
        // This is a success code, so a caller testing with SUCCEEDED sees an unknown verb as
        // accepted, as OLE defines it.
        return OLEOBJ_S_INVALIDVERB;
    }
}

HRESULT STDMETHODCALLTYPE StandInControl::GetUserClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

// The extent is stored for GetExtent and does not resize the view; the window's size comes from
// GetWindowContext at activation and from SetObjectRects after that.
HRESULT STDMETHODCALLTYPE StandInControl::SetExtent(DWORD, SIZEL* size) {
    if (!size)
        return E_POINTER;
    extent_ = *size;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetExtent(DWORD, SIZEL* size) {
    if (!size)
        return E_POINTER;
    *size = extent_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetMiscStatus(DWORD, DWORD* status) {
    if (!status)
        return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

// --- activation -------------------------------------------------------------------

// In-place activation asks the site for permission, its window and its frame,
// and opens the view window there; UI activation then tells the site and makes
// this object the frame's active object.
HRESULT StandInControl::Activate(bool ui) {
    // A held inPlaceSite_ also serves as the mark of being in-place active. A second DoVerb skips
    // this block, so a control first shown can be made UI active later without opening another
    // window.
    if (!inPlaceSite_) {
        if (!clientSite_) {
            LogLine("call DoVerb without a client site");
            return E_UNEXPECTED;
        }
        if (FAILED(clientSite_->QueryInterface(IID_IOleInPlaceSite,
                                               reinterpret_cast<void**>(&inPlaceSite_))) ||
            !inPlaceSite_) {
            LogLine("site gives no IOleInPlaceSite");
            inPlaceSite_ = nullptr;
            return E_NOINTERFACE;
        }
        HRESULT allowed = inPlaceSite_->CanInPlaceActivate();
        LogLine("site CanInPlaceActivate 0x%08lx", allowed);
        // S_FALSE is how a site says no, and it would pass a SUCCEEDED test, so the comparison is
        // with S_OK. The pointer is cleared so that the next DoVerb asks again.
        if (allowed != S_OK) {
            inPlaceSite_->Release();
            inPlaceSite_ = nullptr;
            return E_FAIL;
        }
        LogLine("site OnInPlaceActivate 0x%08lx", inPlaceSite_->OnInPlaceActivate());
        HWND parent = nullptr;
        HRESULT hr = inPlaceSite_->GetWindow(&parent);
        LogLine("site GetWindow 0x%08lx", hr);
        if (FAILED(hr) || !parent)
            return E_FAIL;
        RECT position = {}, clip = {};
        OLEINPLACEFRAMEINFO frameInfo = {};
        frameInfo.cb = sizeof(frameInfo);
        // The frame and the UI window arrive with references that InPlaceDeactivate releases. The
        // UI window may be null when the container's document window is the frame itself, hence
        // the tests before each use.
        hr = inPlaceSite_->GetWindowContext(&frame_, &uiWindow_, &position, &clip, &frameInfo);
        LogLine("site GetWindowContext 0x%08lx frame=%s rect=%ld,%ld,%ld,%ld", hr,
                frame_ ? "yes" : "no", position.left, position.top, position.right,
                position.bottom);
        // Without a position from the site, the view fills the client area of the parent window.
        if (FAILED(hr))
            GetClientRect(parent, &position);
        if (!CreateView(parent, position))
            return E_FAIL;
    }
    // Plain in-place activation ends here, and so does a repeated UI activation, so the site is
    // told once for each change of state.
    if (!ui || uiActive_)
        return S_OK;
    uiActive_ = true;
    LogLine("site OnUIActivate 0x%08lx", inPlaceSite_->OnUIActivate());
    IOleInPlaceActiveObject* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_)
        LogLine("frame SetActiveObject 0x%08lx", frame_->SetActiveObject(active, L"Corvale"));
    if (uiWindow_)
        uiWindow_->SetActiveObject(active, L"Corvale");
    // As the system's control does: a UI-active page has the keyboard focus.
    if (view_) {
        SetFocus(view_);
        LogLine("focus to the view");
    }
    return S_OK;
}

bool StandInControl::CreateView(HWND parent, const RECT& position) {
    if (!RegisterViewClass())
        return false;
    view_ =
        CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL,
                        position.left, position.top, position.right - position.left,
                        position.bottom - position.top, parent, nullptr, ServerInstance(), nullptr);
    if (!view_)
        return false;
    // Messages sent while the window is being created find no control pointer and go to the
    // default procedure; from this line on ViewProc serves them.
    SetWindowLongPtrW(view_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The range is 0 to 100 with a page of 60, and the position is 0. The page has to stay smaller
    // than the range, or Windows would hide the scroll bar.
    SCROLLINFO scroll = {sizeof(scroll), SIF_RANGE | SIF_PAGE, 0, 100, 60, 0, 0};
    SetScrollInfo(view_, SB_VERT, &scroll, FALSE);
    char parentClass[64] = "";
    GetClassNameA(parent, parentClass, sizeof(parentClass));
    LogLine("view created in %s at %ld,%ld,%ld,%ld", parentClass, position.left, position.top,
            position.right, position.bottom);
    return true;
}

HRESULT STDMETHODCALLTYPE StandInControl::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = view_;
    // Before activation and after deactivation there is no view, and the caller gets a null handle
    // with E_FAIL.
    return view_ ? S_OK : E_FAIL;
}

// Undoes Activate and can be called repeatedly: without an in-place site it returns at once. UI
// deactivation comes first because it still needs the frame, the UI window and the site, which are
// released and cleared below.
HRESULT STDMETHODCALLTYPE StandInControl::InPlaceDeactivate() {
    if (!inPlaceSite_)
        return S_OK;
    LogLine("call InPlaceDeactivate");
    UIDeactivate();
    if (view_) {
        // The pointer is removed before the window is destroyed, so messages sent during
        // destruction go to the default procedure and do not reach the control.
        SetWindowLongPtrW(view_, GWLP_USERDATA, 0);
        DestroyWindow(view_);
        view_ = nullptr;
    }
    inPlaceSite_->OnInPlaceDeactivate();
    if (frame_)
        frame_->Release();
    if (uiWindow_)
        uiWindow_->Release();
    inPlaceSite_->Release();
    frame_ = nullptr;
    uiWindow_ = nullptr;
    inPlaceSite_ = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::UIDeactivate() {
    if (!uiActive_)
        return S_OK;
    // The flag is cleared before the calls out, so a container that calls back into UIDeactivate
    // finds nothing left to do.
    uiActive_ = false;
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    if (uiWindow_)
        uiWindow_->SetActiveObject(nullptr, nullptr);
    if (inPlaceSite_)
        inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

// The clip rectangle is ignored. The position is in the parent window's client coordinates, as
// MoveWindow expects for a child, and right and bottom are turned into width and height.
HRESULT STDMETHODCALLTYPE StandInControl::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position)
        return E_POINTER;
    LogLine("call SetObjectRects %ld,%ld,%ld,%ld", position->left, position->top, position->right,
            position->bottom);
    if (view_)
        MoveWindow(view_, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

// The control sees every message of its container's loop here; like the
// system's control it reloads the page on F5 and leaves everything else.
HRESULT STDMETHODCALLTYPE StandInControl::TranslateAccelerator(LPMSG message) {
    if (!message)
        return E_INVALIDARG;
    // Since the container calls this for each message, the log notes the first one and after that
    // the key presses alone.
    if (!acceleratorSeen_) {
        acceleratorSeen_ = true;
        LogLine("call TranslateAccelerator (first) message=0x%04x", message->message);
    }
    // S_FALSE tells the container to translate and dispatch the message itself; S_OK, returned for
    // F5, tells it that the key is used up.
    if (message->message != WM_KEYDOWN)
        return S_FALSE;
    LogLine("call TranslateAccelerator key=0x%02x", static_cast<unsigned>(message->wParam));
    if (message->wParam != VK_F5)
        return S_FALSE;
    Refresh();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::OnFrameWindowActivate(WINBOOL) {
    return S_OK;
}
HRESULT STDMETHODCALLTYPE StandInControl::OnDocWindowActivate(WINBOOL) {
    return S_OK;
}
HRESULT STDMETHODCALLTYPE StandInControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) {
    return S_OK;
}
HRESULT STDMETHODCALLTYPE StandInControl::EnableModeless(WINBOOL) {
    return S_OK;
}

// --- IPersistStreamInit and IConnectionPointContainer ---------------------------

HRESULT STDMETHODCALLTYPE StandInControl::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::IsDirty() {
    // S_FALSE means unchanged, so a container has no reason to save the control.
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE StandInControl::InitNew() {
    LogLine("call InitNew");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandInControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != DIID_DWebBrowserEvents2) {
        LogLine("call FindConnectionPoint refused");
        return CONNECT_E_NOCONNECTION;
    }
    // The pointer leads into the control itself, and the AddRef below counts on the control, so
    // the pointer stays valid until the caller releases it.
    LogLine("call FindConnectionPoint DWebBrowserEvents2");
    *out = &events_;
    events_.AddRef();
    return S_OK;
}

// --- events ----------------------------------------------------------------------

HWND StandInControl::EventWindow() {
    if (view_)
        return view_;
    if (!pump_ && RegisterViewClass()) {
        pump_ = CreateWindowExW(0, kViewClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ServerInstance(), nullptr);
        if (pump_)
            SetWindowLongPtrW(pump_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    return pump_;
}

// A new sequence replaces whatever is still queued; the generation travels with
// each posted message so that a stale one is ignored.
void StandInControl::StartEvents(const DISPID* events, int count) {
    // Events beyond the size of queue_ are left out. With a message of generation 4 pending, a new
    // Navigate raises generation_ to 5; the old message then fails the test in FireNext and the
    // new one starts the sequence from its first event.
    queued_ = 0;
    for (int i = 0; i < count && i < static_cast<int>(ARRAYSIZE(queue_)); ++i)
        queue_[queued_++] = events[i];
    next_ = 0;
    ++generation_;
    PostMessageW(EventWindow(), kFireNextEvent, generation_, 0);
}

void StandInControl::FireNext(WPARAM generation) {
    // Besides stale messages, this stops a sequence that has run out or was emptied by a cancelled
    // navigation.
    if (generation != generation_ || next_ >= queued_)
        return;
    DISPID event = queue_[next_++];
    // A sink may release the last outside reference while handling the event. This one keeps the
    // control alive for the test and the post that follow.
    AddRef();
    FireEvent(event);
    // A handler that navigates has already posted the first message of its own sequence, so the
    // generation is compared again; posting here too would run the new queue with two messages at
    // once.
    if (generation == generation_ && next_ < queued_)
        PostMessageW(EventWindow(), kFireNextEvent, generation_, 0);
    Release();
}

void StandInControl::FireEvent(DISPID event) {
    MarkTime(kMarkFirstEvent);
    LogLine("event %ld", event);
    if (event == DISPID_BEFORENAVIGATE2) {
        if (FireBeforeNavigate2(url_)) {
            LogLine("navigation cancelled by the sink");
            // next_ is 1 by now, so a queue length of 0 makes FireNext stop: no download event,
            // document or completion follows a cancelled navigation.
            queued_ = 0;
        }
        return;
    }
    IDispatch* self = static_cast<IWebBrowser2*>(this);
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = url_;
    VARIANT args[7];
    for (VARIANT& arg : args)
        VariantInit(&arg);
    // IDispatch wants arguments in reverse, the last parameter in args[0]. The variants borrow
    // their values and are not cleared; the two strings allocated in this function are freed at
    // its end.
    DISPPARAMS params = {args, nullptr, 0, 0};
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT empty, flags, frame, status;
    VariantInit(&empty);
    VariantInit(&flags);
    flags.vt = VT_I4;
    flags.lVal = 0;
    VariantInit(&frame);
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(L"");
    VariantInit(&status);
    status.vt = VT_I4;
    status.lVal = static_cast<LONG>(0x800C0005); // the resource was not found
    BSTR title = nullptr;

    switch (event) {
    case DISPID_NAVIGATECOMPLETE2: // (disp, url)
    case DISPID_DOCUMENTCOMPLETE:
        // The document is created before the sinks are called, so a NavigateComplete2 handler can
        // already fetch it with get_Document.
        if (event == DISPID_NAVIGATECOMPLETE2 && !document_)
            document_ = new StandInDocument(view_, page_);
        args[1].vt = VT_DISPATCH;
        args[1].pdispVal = self;
        args[0] = ByRef(&url);
        params.cArgs = 2;
        break;
    case DISPID_TITLECHANGE: // (title)
        title = SysAllocString(page_.title);
        args[0].vt = VT_BSTR;
        args[0].bstrVal = title;
        params.cArgs = 1;
        break;
    case DISPID_NAVIGATEERROR: // (disp, url, frame, status code, cancel)
        args[4].vt = VT_DISPATCH;
        args[4].pdispVal = self;
        args[3] = ByRef(&url);
        args[2] = ByRef(&frame);
        args[1] = ByRef(&status);
        args[0].vt = VT_BYREF | VT_BOOL;
        args[0].pboolVal = &cancel;
        params.cArgs = 5;
        break;
    default: // DownloadBegin, DownloadComplete: no arguments
        params.rgvarg = nullptr;
        break;
    }
    // The document is complete before its DocumentComplete goes out, as the
    // system's control has it; a refresh completes with its download.
    const bool completes =
        event == DISPID_DOCUMENTCOMPLETE || (event == DISPID_DOWNLOADCOMPLETE && refreshing_);
    if (completes && document_)
        document_->SetComplete(true);
    if (event == DISPID_DOWNLOADCOMPLETE)
        refreshing_ = false;
    events_.Fire(event, &params);
    SysFreeString(title);
    SysFreeString(frame.bstrVal);
    // The page's own timed actions are scheduled after the sinks have handled DocumentComplete, so
    // a load that does not reach that event schedules none.
    if (event == DISPID_DOCUMENTCOMPLETE)
        SchedulePageActions();
}

// BeforeNavigate2(disp, url, flags, frame, post data, headers, cancel) for an
// address: true when a sink cancelled the navigation.
bool StandInControl::FireBeforeNavigate2(BSTR address, IDispatch* browser) {
    VARIANT url, flags, frame, empty;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = address;
    VariantInit(&flags);
    flags.vt = VT_I4;
    flags.lVal = 0;
    VariantInit(&frame);
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(L"");
    VariantInit(&empty);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7];
    // All seven slots are filled below, which is why the array needs no VariantInit. Arguments run
    // backwards: args[6] is the browser and args[0] the cancel flag.
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = browser != nullptr ? browser : static_cast<IWebBrowser2*>(this);
    args[5] = ByRef(&url);
    args[4] = ByRef(&flags);
    args[3] = ByRef(&frame);
    args[2] = ByRef(&empty);
    // The headers share the frame's empty string, while the post data is a truly empty VARIANT.
    args[1] = ByRef(&frame);
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    DISPPARAMS params = {args, nullptr, 7, 0};
    events_.Fire(DISPID_BEFORENAVIGATE2, &params);
    SysFreeString(frame.bstrVal);
    // All sinks write to the same flag, so the last one to set it decides, and a value other than
    // VARIANT_FALSE counts as cancel.
    return cancel != VARIANT_FALSE;
}

// --- the view window ---------------------------------------------------------------

void StandInControl::Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(page_.background);
    FillRect(dc, &client, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, page_.foreground);
    RECT area = {client.left + 10, client.top + 8, client.right - 10, client.bottom - 8};
    HFONT titleFont = CreateFontW(-18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                  0, 0, L"Tahoma");
    HFONT textFont = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                                 0, 0, 0, L"Tahoma");
    HGDIOBJ old = SelectObject(dc, titleFont);
    RECT titleArea = area;
    // The first call only measures, and works on a copy because DT_CALCRECT changes the rectangle.
    // If the title measures 22 pixels high, the text starts at 8 + 22 + 8 = 38 from the top of the
    // client area.
    DrawTextW(dc, page_.title, -1, &titleArea, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    DrawTextW(dc, page_.title, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    area.top += (titleArea.bottom - titleArea.top) + 8;
    SelectObject(dc, textFont);
    DrawTextW(dc, page_.text, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    // A font still selected into a device context cannot be deleted, so the original one is put
    // back first.
    SelectObject(dc, old);
    DeleteObject(titleFont);
    DeleteObject(textFont);
    EndPaint(window, &paint);
    MarkTime(kMarkFirstPaint);
}

LRESULT CALLBACK StandInControl::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<StandInControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case kFireNextEvent:
        control->FireNext(wParam);
        return 0;
    case kSetScrollBar:
        ShowScrollBar(window, SB_VERT, wParam != 0);
        return 0;
    case WM_TIMER:
        // Page actions own one timer id for each entry of Page::actions, counted up from
        // kPageActionTimer; the id minus that base is the action's index. Other timers are left to
        // the default procedure.
        if (wParam < kPageActionTimer || wParam >= kPageActionTimer + ARRAYSIZE(Page::actions))
            return DefWindowProcW(window, message, wParam, lParam);
        // Windows timers repeat until stopped. Stopping this one before the action runs makes it a
        // single shot, even if the action runs a message loop of its own.
        KillTimer(window, wParam);
        control->RunPageAction(static_cast<int>(wParam - kPageActionTimer));
        return 0;
    case WM_ERASEBKGND:
        // Saying the background is erased avoids a flicker, since Paint covers the whole client
        // area anyway.
        return 1;
    case WM_PAINT:
        control->Paint(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
