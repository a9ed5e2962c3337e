// SPDX-License-Identifier: Apache-2.0
#include "browser/control_container.h"

#include "browser/browser_keys.h"
#include "browser/host_services.h"
#include "browser/script_error.h"

#include <new>

// Hosts one OLE control in a window and answers the questions that control asks of its host.
// AtlAxWinInit must run after the module's Init and before such a window is created, since it
// registers the class and the two messages used later. AtlAxCreateControlEx then ties a container
// object to the window, takes over its window procedure and activates the control inside it. From
// there the window's messages drive the control, while the control calls back through the
// container's interfaces. CAxWindow reaches either object by sending the window a registered
// message. WM_DESTROY undoes it all in reverse.
CComModule _Module;

const IID IID_IAxExternalHost = {
    0x3F864092, 0x0CB1, 0x4FA0, {0x91, 0x76, 0x76, 0x9C, 0x72, 0x31, 0x1F, 0x3A}};

namespace {

const char kAxWinClassName[] = "AtlAxWin";
const char kGetHostMessageName[] = "WM_ATLGETHOST";
const char kGetControlMessageName[] = "WM_ATLGETCONTROL";

// The container pointer lives in the first extra bytes of every window of
// the "AtlAxWin" class and of its superclasses.
const int kContainerSlot = 0;

// Both numbers stay zero until AtlAxWinInit has registered the messages. Zero is also WM_NULL, so
// HandleMessage tests for it before comparing, and CAxWindow gives up instead of sending it.
UINT g_getHostMessage = 0;
UINT g_getControlMessage = 0;
// The flags GetHostInfo gives once they are set; zero until then, so that
// they take no initialised data.
DWORD g_docHostFlags = 0;
// Tells flags deliberately set to zero apart from flags that were not set: with this false
// GetHostInfo answers with its own default, with it true it passes on g_docHostFlags whatever the
// value.
bool g_docHostFlagsSet = false;
ScriptErrorReport g_scriptErrorReport = nullptr;

// The command group in which the control asks its host about what it would
// show: CGID_DocHostCommandHandler.
const GUID kDocHostCommandGroup = {
    0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

// The host names the control is told about, in wide text built from ASCII.
const OLECHAR kHostName[] = {'A', 'X', 'W', 'I', 'N', 0};

// The container object: the control's client site, in-place site, frame and
// document host, and the source of its ambient properties. One reference
// count for all of them; the window holds the first reference and gives it
// up on WM_DESTROY.
class AxHostContainer final : public IOleClientSite,
                              public IOleInPlaceSite,
                              public IOleInPlaceFrame,
                              public IDocHostUIHandler,
                              public IDispatch,
                              public IOleCommandTarget,
                              public IServiceProvider,
                              public IAxExternalHost {
  public:
    explicit AxHostContainer(HWND window) : window_(window) {}

    // Several bases derive from IUnknown, so one has to be chosen. It must be the same one
    // QueryInterface gives for IID_IUnknown, because COM compares that pointer to decide whether
    // two interfaces belong to one object.
    IUnknown* Identity() { return static_cast<IOleClientSite*>(this); }
    // Adds no reference: a caller that hands the pointer on must call AddRef first, as
    // AtlAxCreateControlEx does. Null before CreateControl has succeeded in making the object and
    // after DestroyControl.
    IUnknown* Control() const { return control_; }

    HRESULT Attach();
    HRESULT CreateControl(LPCOLESTR classText);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (through the in-place site and the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
    HRESULT STDMETHODCALLTYPE OnUIActivate() override;
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                               IOleInPlaceUIWindow** document, LPRECT position,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override;
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
    // No undo state is kept, so there is none to discard or to undo.
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    // The container decides the control's size: the window's client area.
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow: no room for the control's own tools.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* activeObject,
                                              LPCOLESTR) override;

    // IOleInPlaceFrame: no menus to merge and no status bar.
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    // Shared by the frame and the document host: nothing of ours is modal.
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // The frame's overload, with two parameters; it takes no key. The keys held back from the
    // control are decided in the document host's overload below, with three parameters.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: the browser's own defaults, no UI of its own.
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
        // S_FALSE tells the control that the host showed no menu, so the control shows its own.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                     IOleInPlaceFrame*, IOleInPlaceUIWindow*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID*, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** replacement) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* urlOut) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** replacement) override;

    // IDispatch: the ambient properties.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) override;

    // IOleCommandTarget: the control's questions about its own dialogs.
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                                          OLECMDTEXT* text) override;
    HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* in,
                                   VARIANT* out) override;

    // IServiceProvider: the download manager.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** object) override;

    // IAxExternalHost
    HRESULT STDMETHODCALLTYPE SetExternalDispatch(IDispatch* external) override;

  private:
    // Private, so that the object ends through Release and not by a delete elsewhere or as a local
    // variable. The control and its active object have been released in DestroyControl by
    // WM_DESTROY; the page's external object is kept until here.
    ~AxHostContainer() {
        if (external_ != nullptr)
            external_->Release();
    }

    void ResizeControl(int width, int height);
    void UIActivateControl();
    void FocusControlWindow();
    void DestroyControl();
    void Detach();

    // Starts at one, which is the window's own reference. HandleMessage gives it up on WM_DESTROY,
    // or AtlAxCreateControlEx does when Attach fails.
    ULONG refCount_ = 1;
    HWND window_;
    // The procedure the window had before Attach. Messages go on to it after the container has
    // looked at them, and Detach puts it back.
    WNDPROC previousProc_ = nullptr;
    IUnknown* control_ = nullptr;
    IOleInPlaceActiveObject* activeObject_ = nullptr;
    IDispatch* external_ = nullptr;
    // Follows the control's own notifications, not our requests: OnUIActivate sets it,
    // OnUIDeactivate and OnInPlaceDeactivate clear it. UIActivateControl reads it to choose
    // between activating and only moving the focus.
    bool uiActive_ = false;
};

// Null for a window that has no container yet or has already let go of it. AtlAxCreateControlEx
// relies on this to refuse a second container on the same window.
AxHostContainer* ContainerOf(HWND window) {
    return reinterpret_cast<AxHostContainer*>(::GetWindowLongPtrA(window, kContainerSlot));
}

LRESULT CALLBACK ContainerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AxHostContainer* container = ContainerOf(window);
    // Detach clears the slot, yet this procedure can still be reached when someone subclassed the
    // window after Attach and calls on to it. Messages such as WM_NCDESTROY, which follows
    // WM_DESTROY, then get the default handling.
    if (container == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    return container->HandleMessage(message, wParam, lParam);
}

// The class procedure of "AtlAxWin": a window created with a class
// identifier as its title gets that control.
LRESULT CALLBACK AxWinWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE)
        return ::DefWindowProcA(window, message, wParam, lParam);
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // A window without a title is created empty and succeeds; a later call to AtlAxCreateControlEx
    // can still give it a control.
    if (create == nullptr || create->lpszName == nullptr || create->lpszName[0] == 0)
        return 0;
    // A class identifier in braces takes 38 characters and the terminating null, so 64 leaves
    // room. Longer text makes the conversion return 0, and the window is then created without a
    // control.
    OLECHAR classText[64];
    int length = ::MultiByteToWideChar(CP_ACP, 0, create->lpszName, -1, classText,
                                       static_cast<int>(sizeof classText / sizeof classText[0]));
    if (length <= 0)
        return 0;
    // The result is not looked at: WM_CREATE answers 0 either way, so the window comes into being
    // even if its control could not be made. Callers find out when QueryControl fails.
    AtlAxCreateControlEx(classText, window, nullptr, nullptr, nullptr, IID_NULL, nullptr);
    return 0;
}

// Stores the pointer before switching the procedure, because ContainerWindowProc finds the
// container through the slot from its first message on. Reading the slot back is the test for
// room: a window without extra bytes gives null, and its procedure is left untouched.
HRESULT AxHostContainer::Attach() {
    ::SetWindowLongPtrA(window_, kContainerSlot, reinterpret_cast<LONG_PTR>(this));
    // A window without room for the pointer cannot carry a container.
    if (ContainerOf(window_) != this)
        return E_FAIL;
    previousProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerWindowProc)));
    return S_OK;
}

// Puts the old procedure back only while ours is still the current one. If another subclass has
// been placed on top, restoring would cut it out of the chain, so the procedure stays and only the
// slot is cleared.
void AxHostContainer::Detach() {
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window_, GWLP_WNDPROC)) ==
        ContainerWindowProc)
        ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    ::SetWindowLongPtrA(window_, kContainerSlot, 0);
}

// Makes the control and activates it in place, in the order OLE expects: create, client site,
// fresh state, host names, activation verb. Empty text gives S_FALSE and no control, which counts
// as success. When activation fails the control is still kept in control_, and DestroyControl
// releases it with the window.
HRESULT AxHostContainer::CreateControl(LPCOLESTR classText) {
    if (classText == nullptr || classText[0] == 0)
        return S_FALSE;
    CLSID clsid;
    HRESULT hr = ::CLSIDFromString(classText, &clsid);
    if (FAILED(hr))
        return hr;
    IUnknown* control = nullptr;
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&control));
    if (FAILED(hr) || control == nullptr)
        return FAILED(hr) ? hr : E_FAIL;
    // Takes over the reference from CoCreateInstance. It is set before activation because the
    // steps below can send messages to this window, and WM_SIZE or the get-control message must
    // already find the control.
    control_ = control;

    IOleObject* oleObject = nullptr;
    hr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject));
    if (FAILED(hr) || oleObject == nullptr)
        return S_OK; // a control without embedding is kept, just not activated
    // Comes before InitNew and the verb, so that the control can ask this site for ambient
    // properties and for the document host's settings while it initialises.
    oleObject->SetClientSite(static_cast<IOleClientSite*>(this));

    IPersistStreamInit* persist = nullptr;
    control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
    // Not every control keeps its state this way; one without the interface is activated without
    // InitNew.
    if (persist != nullptr) {
        persist->InitNew();
        persist->Release();
    }
    oleObject->SetHostNames(kHostName, nullptr);

    RECT client = {0, 0, 0, 0};
    ::GetClientRect(window_, &client);
    // The control answers the verb by calling back into this object, among others GetWindowContext
    // for its frame and rectangle, before the call returns.
    hr = oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                           window_, &client);
    oleObject->Release();
    return hr;
}

// Answers the two registered messages itself and lets the rest through to the previous procedure,
// after acting on size, focus and destruction. The pointers it returns carry a reference that the
// sender must release, as QueryHost and QueryControl do.
LRESULT AxHostContainer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == g_getControlMessage) {
        if (control_ == nullptr)
            return 0;
        control_->AddRef();
        return reinterpret_cast<LRESULT>(control_);
    }
    if (message != 0 && message == g_getHostMessage) {
        AddRef();
        return reinterpret_cast<LRESULT>(Identity());
    }
    // Copied out of the object because resizing or activating the control runs foreign code that
    // may destroy the window, and with it this container. The final call then uses only the copies
    // and touches no member.
    WNDPROC next = previousProc_;
    HWND window = window_;
    switch (message) {
    case WM_SIZE:
        // The client size is packed into lParam, width in the low word: 0x012C0190 means 400 wide
        // (0x0190) and 300 high (0x012C).
        ResizeControl(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SETFOCUS:
        UIActivateControl();
        break;
    case WM_DESTROY: {
        // The control goes first, then the window's own handling; the
        // container lets go of the window and of its own reference last.
        DestroyControl();
        LRESULT result = ::CallWindowProcA(next, window, message, wParam, lParam);
        Detach();
        // May delete this object, so nothing after it may use a member; the result was saved in a
        // local variable for that reason. Someone who still holds a reference from the get-host
        // message keeps the container alive beyond its window.
        Release();
        return result;
    }
    default:
        break;
    }
    return ::CallWindowProcA(next, window, message, wParam, lParam);
}

void AxHostContainer::ResizeControl(int width, int height) {
    if (control_ == nullptr)
        return;
    IOleInPlaceObject* inPlace = nullptr;
    control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace));
    if (inPlace == nullptr)
        return;
    RECT rect = {0, 0, width, height};
    // The same rectangle serves as position and clip, so the control fills the client area and no
    // part of it is cut off.
    inPlace->SetObjectRects(&rect, &rect);
    inPlace->Release();
}

// A control that is UI-active already only needs the focus back in its window;
// UI activation moves the focus there itself.
void AxHostContainer::UIActivateControl() {
    if (control_ == nullptr)
        return;
    if (uiActive_) {
        FocusControlWindow();
        return;
    }
    IOleObject* oleObject = nullptr;
    control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject));
    if (oleObject == nullptr)
        return;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(window_, &client);
    // If the control agrees, it calls OnUIActivate during this verb and uiActive_ becomes true;
    // the next WM_SETFOCUS then takes the shorter way through FocusControlWindow.
    oleObject->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, window_,
                      &client);
    oleObject->Release();
}

// Asks the control for its window each time instead of remembering it. The caller has already
// checked that control_ is not null.
void AxHostContainer::FocusControlWindow() {
    IOleInPlaceObject* inPlace = nullptr;
    control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace));
    if (inPlace == nullptr)
        return;
    HWND controlWindow = nullptr;
    inPlace->GetWindow(&controlWindow);
    inPlace->Release();
    if (controlWindow != nullptr)
        ::SetFocus(controlWindow);
}

// The reverse of CreateControl: in-place deactivate, close, drop the client
// site, release.
void AxHostContainer::DestroyControl() {
    if (control_ == nullptr)
        return;
    IOleInPlaceObject* inPlace = nullptr;
    control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace));
    if (inPlace != nullptr) {
        // Deactivation comes before closing and while the site is still set, so that the control
        // can report it through OnInPlaceDeactivate.
        inPlace->InPlaceDeactivate();
        inPlace->Release();
    }
    IOleObject* oleObject = nullptr;
    control_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&oleObject));
    if (oleObject != nullptr) {
        oleObject->Close(OLECLOSE_NOSAVE);
        // The control holds a reference to this container through its site; dropping it breaks the
        // circle in which each keeps the other alive.
        oleObject->SetClientSite(nullptr);
        oleObject->Release();
    }
    if (activeObject_ != nullptr) {
        activeObject_->Release();
        activeObject_ = nullptr;
    }
    IUnknown* control = control_;
    // Cleared before the last release: a message that arrives while the control is going away
    // finds no control instead of one half destroyed.
    control_ = nullptr;
    control->Release();
}

// Each interface needs its own cast, since each base has its own table at its own place in the
// object. The more general interfaces share a pointer with one derived from them: IOleWindow comes
// from the in-place site and IOleInPlaceUIWindow from the frame.
HRESULT AxHostContainer::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        *object = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
        *object = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame))
        *object = static_cast<IOleInPlaceFrame*>(this);
    else if (IsEqualIID(iid, IID_IDocHostUIHandler))
        *object = static_cast<IDocHostUIHandler*>(this);
    else if (IsEqualIID(iid, IID_IDispatch))
        *object = static_cast<IDispatch*>(this);
    else if (IsEqualIID(iid, IID_IOleCommandTarget))
        *object = static_cast<IOleCommandTarget*>(this);
    else if (IsEqualIID(iid, IID_IServiceProvider))
        *object = static_cast<IServiceProvider*>(this);
    else if (IsEqualIID(iid, IID_IAxExternalHost))
        *object = static_cast<IAxExternalHost*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG AxHostContainer::Release() {
    ULONG count = --refCount_;
    // The count is kept in a local variable because refCount_ is gone once the object has been
    // deleted.
    if (count == 0)
        delete this;
    return count;
}

HRESULT AxHostContainer::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker != nullptr)
        *moniker = nullptr;
    return E_NOTIMPL;
}

// There is no container document around the one control.
HRESULT AxHostContainer::GetContainer(IOleContainer** container) {
    if (container != nullptr)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT AxHostContainer::GetWindow(HWND* window) {
    if (window == nullptr)
        return E_POINTER;
    *window = window_;
    return S_OK;
}

HRESULT AxHostContainer::OnInPlaceActivate() {
    return S_OK;
}

HRESULT AxHostContainer::OnUIActivate() {
    uiActive_ = true;
    return S_OK;
}

HRESULT AxHostContainer::OnUIDeactivate(BOOL) {
    uiActive_ = false;
    return S_OK;
}

HRESULT AxHostContainer::OnInPlaceDeactivate() {
    uiActive_ = false;
    return S_OK;
}

// The container is its own frame; there is no separate document window.
HRESULT AxHostContainer::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                          LPRECT position, LPRECT clip,
                                          LPOLEINPLACEFRAMEINFO info) {
    if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr)
        return E_POINTER;
    // This reference belongs to the frame pointer handed out below; the control releases it when
    // it is done with the frame.
    AddRef();
    *frame = static_cast<IOleInPlaceFrame*>(this);
    *document = nullptr;
    ::GetClientRect(window_, position);
    *clip = *position;
    if (info != nullptr) {
        info->fMDIApp = FALSE;
        info->hwndFrame = window_;
        // No accelerator table and a count of zero: the container has no shortcuts that the
        // control would have to look up for it.
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

// Kept as a real frame keeps it, until the next one or the control's end.
HRESULT AxHostContainer::SetActiveObject(IOleInPlaceActiveObject* activeObject, LPCOLESTR) {
    // The new object gets its reference before the old one loses its own, so passing the object
    // already held cannot free it in between. Null just drops the old one.
    if (activeObject != nullptr)
        activeObject->AddRef();
    if (activeObject_ != nullptr)
        activeObject_->Release();
    activeObject_ = activeObject;
    return S_OK;
}

HRESULT AxHostContainer::GetHostInfo(DOCHOSTUIINFO* info) {
    if (info == nullptr)
        return E_POINTER;
    info->dwFlags =
        g_docHostFlagsSet ? g_docHostFlags : static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER);
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT AxHostContainer::GetOptionKeyPath(LPOLESTR* key, DWORD) {
    if (key != nullptr)
        *key = nullptr;
    return E_NOTIMPL;
}

// A file dropped onto the popup would replace the page with it: the control
// is given a drop target that takes nothing.
HRESULT AxHostContainer::GetDropTarget(IDropTarget*, IDropTarget** replacement) {
    if (replacement == nullptr)
        return E_POINTER;
    *replacement = &DropTarget();
    (*replacement)->AddRef();
    return S_OK;
}

// S_OK: the host has taken the key, and the control does nothing with it.
HRESULT AxHostContainer::TranslateAccelerator(LPMSG message, const GUID*, DWORD) {
    // Ctrl+P gives S_OK and goes no further, so nothing is printed. Tab or Ctrl+V gives S_FALSE
    // and reaches the page as usual.
    return IsBrowserShortcut(message) ? S_OK : S_FALSE;
}

HRESULT AxHostContainer::QueryStatus(const GUID* group, ULONG, OLECMD*, OLECMDTEXT*) {
    if (group == nullptr || !IsEqualGUID(*group, kDocHostCommandGroup))
        return OLECMDERR_E_UNKNOWNGROUP;
    return OLECMDERR_E_NOTSUPPORTED;
}

// A script error never opens the control's error dialog over the popup: the
// host answers it, says what it was, and lets the page's scripts go on.
// Every other command keeps the control's own way.
HRESULT AxHostContainer::Exec(const GUID* group, DWORD commandId, DWORD, VARIANT* in,
                              VARIANT* out) {
    if (group == nullptr || !IsEqualGUID(*group, kDocHostCommandGroup))
        return OLECMDERR_E_UNKNOWNGROUP;
    if (commandId != OLECMDID_SHOWSCRIPTERROR)
        return OLECMDERR_E_NOTSUPPORTED;
    if (g_scriptErrorReport != nullptr) {
        // The text lives only until the end of this block, so the report function must copy what
        // it wants to keep beyond the call.
        const std::string line = DescribeScriptError(in);
        g_scriptErrorReport(line.c_str(), line.size());
    }
    if (out != nullptr) {
        VariantClear(out);
        V_VT(out) = VT_BOOL;
        // True is the answer to the question whether scripts should go on running. Together with
        // S_OK it tells the control that the error has been dealt with.
        V_BOOL(out) = VARIANT_TRUE;
    }
    return S_OK;
}

// Downloads are the host's, which starts none.
HRESULT AxHostContainer::QueryService(REFGUID service, REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(service, kDownloadManagerId))
        return E_NOINTERFACE;
    return DownloadManager().QueryInterface(iid, object);
}

// The object set for the page, with a reference for the control; without one
// the control's own answer stands in (no window.external).
HRESULT AxHostContainer::GetExternal(IDispatch** external) {
    if (external == nullptr)
        return E_POINTER;
    *external = external_;
    // The out pointer has already been set to null here, so the control never reads a leftover
    // value along with the failure.
    if (external_ == nullptr)
        return E_NOTIMPL;
    external_->AddRef();
    return S_OK;
}

HRESULT AxHostContainer::SetExternalDispatch(IDispatch* external) {
    // Same order as in SetActiveObject: setting the object already held must not release it first.
    // Null withdraws the object, and GetExternal then answers E_NOTIMPL.
    if (external != nullptr)
        external->AddRef();
    if (external_ != nullptr)
        external_->Release();
    external_ = external;
    return S_OK;
}

// S_FALSE: the address is used as it is.
HRESULT AxHostContainer::TranslateUrl(DWORD, LPWSTR, LPWSTR* urlOut) {
    if (urlOut != nullptr)
        *urlOut = nullptr;
    return S_FALSE;
}

// S_FALSE: the data object is used as it is.
HRESULT AxHostContainer::FilterDataObject(IDataObject*, IDataObject** replacement) {
    if (replacement != nullptr)
        *replacement = nullptr;
    return S_FALSE;
}

HRESULT AxHostContainer::GetTypeInfoCount(UINT* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

// Answers two ambient properties, the user's default locale and user mode, which is true because
// the control is being used and not designed. For other members the error leaves the control to
// its own default.
HRESULT AxHostContainer::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                EXCEPINFO*, UINT*) {
    if (member != DISPID_AMBIENT_LOCALEID && member != DISPID_AMBIENT_USERMODE)
        return DISP_E_MEMBERNOTFOUND;
    if (result == nullptr)
        return E_POINTER;
    ::VariantInit(result);
    if (member == DISPID_AMBIENT_LOCALEID) {
        V_VT(result) = VT_I4;
        V_I4(result) = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = VARIANT_TRUE;
    return S_OK;
}

// Fills the digits from the right, the lowest four bits first, padding with zeros on the left.
// With eight digits 0x1A2B becomes 00001A2B. It writes no terminating null; the caller adds it.
void HexDigits(char* out, UINT_PTR value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

} // namespace

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* objectMap, HINSTANCE instance) {
    m_pObjMap = objectMap;
    m_hInst = instance;
    m_hInstResource = instance;
    return S_OK;
}

// Puts the caller's record at the head of a list, which links the records themselves and allocates
// nothing. The record must therefore stay in place until it has been extracted or removed.
void CComModule::AddCreateWndData(AtlCreateWndData* data, void* object) {
    data->object = object;
    data->next = m_pCreateWndList;
    m_pCreateWndList = data;
}

// Takes the newest entry first, which suits nested creation: if A is added and B is added during
// A's creation, B comes out before A. Null when nothing is waiting.
void* CComModule::ExtractCreateWndData() {
    AtlCreateWndData* data = m_pCreateWndList;
    if (data == nullptr)
        return nullptr;
    m_pCreateWndList = data->next;
    return data->object;
}

void CComModule::RemoveCreateWndData(AtlCreateWndData* data) {
    // Walks the links and not the records, so the head needs no case of its own. A record that has
    // already been extracted is not found, and the list stays as it is.
    for (AtlCreateWndData** link = &m_pCreateWndList; *link != nullptr; link = &(*link)->next) {
        if (*link == data) {
            *link = data->next;
            return;
        }
    }
}

bool AtlAxWinInit() {
    g_getHostMessage = ::RegisterWindowMessageA(kGetHostMessageName);
    g_getControlMessage = ::RegisterWindowMessageA(kGetControlMessageName);
    if (g_getHostMessage == 0 || g_getControlMessage == 0)
        return false;

    HINSTANCE instance = _Module.GetModuleInstance();
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    // A repeated call finds the class already registered for this module and succeeds without
    // registering it again.
    if (::GetClassInfoExA(instance, kAxWinClassName, &existing))
        return true;

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = AxWinWindowProc;
    windowClass.cbClsExtra = 0;
    // Room for the one pointer at kContainerSlot. Without these bytes Attach could not store the
    // container and would fail.
    windowClass.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kAxWinClassName;
    return ::RegisterClassExA(&windowClass) != 0;
}

void SetScriptErrorReport(ScriptErrorReport report) {
    g_scriptErrorReport = report;
}

void AtlAxSetDocHostFlags(DWORD flags) {
    g_docHostFlags = flags;
    g_docHostFlagsSet = true;
}

UINT AtlAxGetHostMessage() {
    return g_getHostMessage;
}
UINT AtlAxGetControlMessage() {
    return g_getControlMessage;
}

HRESULT AtlAxCreateControlEx(LPCOLESTR classText, HWND window, IStream* stream,
                             IUnknown** container, IUnknown** control, REFIID sinkIid,
                             IUnknown* sink) {
    if (container != nullptr)
        *container = nullptr;
    if (control != nullptr)
        *control = nullptr;
    // Loading from a stream and connecting an event sink are not offered; asking for either is
    // refused before anything is created.
    if (stream != nullptr || sink != nullptr || !IsEqualIID(sinkIid, IID_NULL))
        return E_INVALIDARG;
    if (!::IsWindow(window))
        return E_INVALIDARG;
    if (ContainerOf(window) != nullptr)
        return E_UNEXPECTED;

    // Holds one reference, which belongs to the window once Attach has succeeded. There is
    // therefore no Release on the normal path, and the pointers returned below get references of
    // their own.
    AxHostContainer* host = new (std::nothrow) AxHostContainer(window);
    if (host == nullptr)
        return E_OUTOFMEMORY;
    HRESULT hr = host->Attach();
    if (FAILED(hr)) {
        host->Release();
        return hr;
    }
    // A failure here does not take the container off the window again: it is still returned if
    // asked for, a second call for the window gives E_UNEXPECTED, and WM_DESTROY frees it.
    hr = host->CreateControl(classText);
    if (container != nullptr) {
        host->AddRef();
        *container = host->Identity();
    }
    if (control != nullptr && host->Control() != nullptr) {
        host->Control()->AddRef();
        *control = host->Control();
    }
    return hr;
}

// Builds a class name from a number, for example ATL:0040A1B0 from 0x0040A1B0. That takes 4 + 8
// characters and the null, so a buffer under 13 is refused with 0 and nothing is written. Only the
// low 32 bits of the value are used.
int AtlFormatClassName(char* out, int size, UINT_PTR value) {
    const char kPrefix[] = "ATL:";
    const int kPrefixLength = 4;
    const int kDigits = 8;
    if (out == nullptr || size < kPrefixLength + kDigits + 1)
        return 0;
    for (int i = 0; i < kPrefixLength; ++i)
        out[i] = kPrefix[i];
    HexDigits(out + kPrefixLength, value & 0xFFFFFFFFu, kDigits);
    out[kPrefixLength + kDigits] = 0;
    return 1;
}

// Registers a copy of the base class under a name made from the record's address, with startProc
// in place of its procedure. The record must keep its address, as the name depends on it. Returns
// 0 if the base class is not found or registration fails.
ATOM AtlRegisterSuperclass(AtlWindowClassRecord* record, LPCSTR baseClass, WNDPROC startProc) {
    HINSTANCE instance = _Module.GetModuleInstance();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // Registered before and still there: nothing to do.
    if (record->atom != 0 && ::GetClassInfoExA(instance, record->name, &windowClass))
        return record->atom;
    if (!::GetClassInfoExA(instance, baseClass, &windowClass))
        return 0;
    AtlFormatClassName(record->name, static_cast<int>(sizeof record->name),
                       reinterpret_cast<UINT_PTR>(record));
    // Saved before it is replaced, so that windows of the new class can still pass messages to the
    // base class. The extra window bytes are copied along with the rest, which is what gives a
    // superclass of AtlAxWin its container slot.
    record->baseProc = windowClass.lpfnWndProc;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = startProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = record->name;
    windowClass.lpszMenuName = nullptr;
    record->atom = ::RegisterClassExA(&windowClass);
    return record->atom;
}

// Zero from the window means that no container answered. Otherwise the message returned a counted
// pointer; it is released after the query, so the caller is left with just the reference in
// object, or with null on failure.
HRESULT CAxWindow::QueryHost(REFIID iid, void** object) const {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    UINT message = AtlAxGetHostMessage();
    if (message == 0)
        return E_FAIL;
    IUnknown* host = reinterpret_cast<IUnknown*>(::SendMessageA(m_hWnd, message, 0, 0));
    if (host == nullptr)
        return E_FAIL;
    HRESULT hr = host->QueryInterface(iid, object);
    host->Release();
    return hr;
}

// Works as QueryHost does, but for the control. It also fails while the window has a container
// without a control, because HandleMessage then answers 0.
HRESULT CAxWindow::QueryControl(REFIID iid, void** object) const {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    UINT message = AtlAxGetControlMessage();
    if (message == 0)
        return E_FAIL;
    IUnknown* control = reinterpret_cast<IUnknown*>(::SendMessageA(m_hWnd, message, 0, 0));
    if (control == nullptr)
        return E_FAIL;
    HRESULT hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
}
