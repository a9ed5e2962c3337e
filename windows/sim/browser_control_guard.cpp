// SPDX-License-Identifier: Apache-2.0
// The scripted browser control's side of the page boundary: script errors,
// downloads, dropped files and the keys it acts on, each asking its site
// first, as the system's control asks its host.
#include "browser_control_objects.h"

#include "call_log.h"
#include "desktop_state.h"
#include "fault_points.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <cstring>

namespace {

const GUID kDocHostCommandGroup = {
    0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

// Widens byte by byte. Without the unsigned cast a byte such as 0xE9 could be sign-extended to
// 0xFFE9 where char is signed, instead of becoming 0x00E9.
std::u16string WidenAscii(const std::string& text) {
    std::u16string wide;
    for (char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

// Reports a test that acts on a page when there is no control; callers still check for null before
// going on.
BrowserControl* ActingControl(const char* action) {
    BrowserControl* control = BrowserState().control;
    if (control == nullptr)
        simdesk::Fault(std::string("page action ") + action + " without a browser control");
    return control;
}

// Hands an action to the control to run later from its window's message, not inside the test's own
// call.
void Queue(const char* action, std::function<void(BrowserControl*)> run) {
    BrowserControl* control = ActingControl(action);
    if (control == nullptr)
        return;
    const unsigned long serial = control->Serial();
    // The serial is captured rather than the pointer, because the control may be freed before the
    // action runs and a new one may even get the same address. An action queued for serial 3 is
    // dropped when control 4 is current.
    control->QueuePageAction([serial, run] {
        BrowserControl* current = BrowserState().control;
        if (current != nullptr && current->Serial() == serial)
            run(current);
    });
}

// A dispatch object of the page's with its own reference count, answering
// IUnknown and IDispatch, and no names unless the object has some.
template <class Interface> class PageObject : public Interface {
  public:
    // Virtual because Release deletes through this base, which has to run the derived object's
    // destructor.
    virtual ~PageObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The derived interface is not answered by name: get_event and get_parentWindow hand it
        // out directly.
        if (iid != IID_IUnknown && iid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG refs = --refs_;
        if (refs == 0)
            delete this;
        return refs;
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
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    // The first reference goes to the caller that receives the new object.
    ULONG refs_ = 1;
};

// The error event's properties, by name.
enum { kMessage = 1, kUrl, kLine };

// Answers late-bound reads of the error: a name is turned into a number by GetIDsOfNames, and
// Invoke fetches that value. It holds no copy, so it gives the values the shared state has at the
// moment of the read.
class ErrorEvent final : public PageObject<IHTMLEventObj> {
  public:
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        // One name per call; argument names of a method are not supported.
        if (!names || !ids || count != 1)
            return E_INVALIDARG;
        const std::u16string name(names[0]);
        // The comparison is exact, including case; an unknown name gets DISPID_UNKNOWN along with
        // the error.
        ids[0] = name == u"errorMessage" ? kMessage
                 : name == u"errorUrl"   ? kUrl
                 : name == u"errorLine"  ? kLine
                                         : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        // Only property reads are answered, and they need somewhere to put the value.
        if ((flags & DISPATCH_PROPERTYGET) == 0 || !result)
            return DISP_E_MEMBERNOTFOUND;
        const BrowserSimState& state = BrowserState();
        SimOwnCalls own;
        VariantInit(result);
        if (member == kLine) {
            result->vt = VT_I4;
            result->lVal = state.errorLine;
            return S_OK;
        }
        if (member != kMessage && member != kUrl)
            return DISP_E_MEMBERNOTFOUND;
        const std::u16string& text = member == kMessage ? state.errorMessage : state.errorUrl;
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return S_OK;
    }
};

// The page's window: its event is the error while one is pending.
class PageWindow final : public PageObject<IHTMLWindow2> {
  public:
    // Outside a running error report the event is null with S_OK, so the caller has to check the
    // pointer.
    HRESULT STDMETHODCALLTYPE get_event(IHTMLEventObj** event) override {
        SimLog("IHTMLWindow2::get_event()");
        if (!event)
            return E_POINTER;
        *event = BrowserState().errorPending ? new ErrorEvent() : nullptr;
        return S_OK;
    }
};

// Names a key for the record. Keys without a name here appear as their virtual-key number: Alt+F4
// becomes "Alt+115" and a plain A becomes "65".
std::string KeyName(const MSG& msg) {
    // The high bit of the key state means pressed, which makes the signed value negative.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const WPARAM key = msg.wParam;
    if (msg.message == WM_SYSKEYDOWN)
        return key == VK_LEFT    ? "Alt+Left"
               : key == VK_RIGHT ? "Alt+Right"
                                 : "Alt+" + std::to_string(key);
    // Virtual-key codes of letters equal their capital ASCII letters, so the code can be used as
    // the character. Ctrl with another key loses its prefix: Ctrl+Enter is recorded as "Enter".
    if (control && key >= 'A' && key <= 'Z')
        return std::string("Ctrl+") + static_cast<char>(key);
    switch (key) {
    case VK_TAB:
        return "Tab";
    case VK_RETURN:
        return "Enter";
    case VK_SPACE:
        return "Space";
    case VK_LEFT:
        return "Left";
    case VK_RIGHT:
        return "Right";
    case VK_UP:
        return "Up";
    case VK_DOWN:
        return "Down";
    case VK_DELETE:
        return "Delete";
    case VK_BACK:
        return "Back";
    default:
        return std::to_string(key);
    }
}

} // namespace

HRESULT BrowserDocument::get_parentWindow(IHTMLWindow2** window) {
    SimLog("IHTMLDocument2::get_parentWindow()");
    if (!window)
        return E_POINTER;
    *window = new PageWindow();
    return S_OK;
}

// Offers the error to the site's command target and derives two separate outcomes from the answer:
// whether the control would show its own dialog, and whether scripts on the page stop.
void BrowserControl::RaiseScriptError() {
    SimLog("WebBrowser: script error");
    IOleCommandTarget* target = nullptr;
    if (site_ != nullptr)
        site_->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target));
    // Starts as a failure, so a site without a command target, or a control without a document,
    // counts as an error nobody handled.
    HRESULT hr = OLECMDERR_E_UNKNOWNGROUP;
    VARIANT in;
    VARIANT out;
    VariantInit(&in);
    VariantInit(&out);
    if (target != nullptr && document_ != nullptr) {
        in.vt = VT_UNKNOWN;
        // The document is lent for the call without a reference of its own, which is why only out
        // is cleared at the end.
        in.punkVal = static_cast<IHTMLDocument2*>(document_);
        // Set just around the call: the container can read the error through the window's event
        // during Exec, and gets null afterwards.
        BrowserState().errorPending = true;
        hr = target->Exec(&kDocHostCommandGroup, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out);
        BrowserState().errorPending = false;
    }
    if (target != nullptr)
        target->Release();
    if (hr != S_OK)
        ++Record().scriptErrorDialogs;
    // Scripts go on only after an explicit VARIANT_TRUE. An untouched result is VT_EMPTY and
    // counts as stopped, even when Exec returned S_OK.
    if (out.vt != VT_BOOL || out.boolVal != VARIANT_TRUE)
        ++Record().scriptsStopped;
    VariantClear(&out);
}

// Looks for a download manager through the site's service provider. When the host's manager
// returns S_OK the download is the host's affair; in every other case the control saves the file
// itself.
void BrowserControl::StartDownload(const std::u16string& url) {
    const std::string address = NarrowForRecord(url.c_str());
    SimLog("WebBrowser: download of %s", address.c_str());
    IServiceProvider* services = nullptr;
    if (site_ != nullptr)
        site_->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services));
    IDownloadManager* manager = nullptr;
    if (services != nullptr) {
        services->QueryService(IID_IDownloadManager, IID_IDownloadManager,
                               reinterpret_cast<void**>(&manager));
        services->Release();
    }
    // Stays a failure when the site has no service provider or no manager, which leads to the
    // saving below.
    HRESULT hr = E_FAIL;
    if (manager != nullptr) {
        hr = manager->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0);
        manager->Release();
    }
    if (hr == S_OK) {
        ++Record().downloadsToHost;
        return;
    }
    ++Record().downloadsSaved;
    const std::string name = address.substr(address.find_last_of("/\\") + 1);
    SimAddFile(("C:\\Users\\user\\Downloads\\" + name).c_str(), "downloaded");
}

// The control's own drop target: it takes every file.
namespace {
class OwnDropTarget final : public IDropTarget {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = (iid == IID_IUnknown || iid == IID_IDropTarget) ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The only instance is a global that is never freed, so the counts are fixed numbers and
    // QueryInterface adds no reference.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};
OwnDropTarget g_ownDropTarget;
} // namespace

// Gives the site's UI handler the chance to replace the drop target, then plays a drop on
// whichever target is chosen. Only a file taken by the control's own target makes the control load
// it.
void BrowserControl::DropFile(const std::u16string& path) {
    SimLog("WebBrowser: file dropped: %s", NarrowForRecord(path.c_str()).c_str());
    IDocHostUIHandler* handler = nullptr;
    if (site_ != nullptr)
        site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
    IDropTarget* target = &g_ownDropTarget;
    IDropTarget* replacement = nullptr;
    if (handler != nullptr) {
        // Both are needed: without S_OK and a pointer the control's own target stays in place.
        if (handler->GetDropTarget(&g_ownDropTarget, &replacement) == S_OK && replacement)
            target = replacement;
        handler->Release();
    }
    DWORD effect = DROPEFFECT_COPY;
    POINTL point = {10, 10};
    target->DragEnter(nullptr, 0, point, &effect);
    // A target that answers DROPEFFECT_NONE on entry refuses the file and is told that the drag
    // has left, instead of receiving a drop.
    if (effect != DROPEFFECT_NONE) {
        // The entry call overwrote the value, so the allowed effect is set again before the drop.
        effect = DROPEFFECT_COPY;
        target->Drop(nullptr, 0, point, &effect);
    } else {
        target->DragLeave();
    }
    // Decided before the replacement is released. A drop accepted by the container's target is the
    // container's business and must not lead to a load.
    const bool taken = effect != DROPEFFECT_NONE && target == &g_ownDropTarget;
    if (replacement != nullptr)
        replacement->Release();
    if (!taken)
        return;
    ++Record().dropsTaken;
    PlanLoad(path, 0, false);
}

// Offers a key press to the site's UI handler and records it as acted on unless the handler
// returns S_OK, meaning that it has dealt with the key. Messages other than key presses are
// ignored.
void BrowserControl::OwnKeyAction(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return;
    IDocHostUIHandler* handler = nullptr;
    if (site_ != nullptr)
        site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler));
    // The handler gets a pointer it may write through; the copy keeps the original intact for
    // KeyName.
    MSG copy = msg;
    // Without a handler nobody claims the key, so the control acts on it.
    const HRESULT hr =
        handler != nullptr ? handler->TranslateAccelerator(&copy, nullptr, 0) : S_FALSE;
    if (handler != nullptr)
        handler->Release();
    if (hr == S_OK)
        return;
    Record().keys.push_back(KeyName(msg));
}

void SimBrowserScriptError(const std::string& message, const std::string& url, LONG line) {
    const std::u16string wideMessage = WidenAscii(message);
    const std::u16string wideUrl = WidenAscii(url);
    Queue("script error", [wideMessage, wideUrl, line](BrowserControl* control) {
        // The shared error fields are filled when the action runs, not when it is queued, so of
        // two errors queued in a row each is reported with its own text and line.
        BrowserSimState& state = BrowserState();
        state.errorMessage = wideMessage;
        state.errorUrl = wideUrl;
        state.errorLine = line;
        control->RaiseScriptError();
    });
}

void SimBrowserDownload(const std::string& url) {
    const std::u16string wide = WidenAscii(url);
    Queue("download", [wide](BrowserControl* control) { control->StartDownload(wide); });
}

// The path is converted and captured by value, since the caller's string may be gone by the time
// the drop is played.
void SimBrowserDropFile(const std::string& path) {
    const std::u16string wide = WidenAscii(path);
    Queue("drop", [wide](BrowserControl* control) { control->DropFile(wide); });
}
