// SPDX-License-Identifier: Apache-2.0
// The scripted browser control: its conversation with the container (client
// site, in-place and UI activation), and its automation interface.
//
// On in-place activation the control creates its own child window, of the
// class "Shell Embedding", in the site's window at the position the site
// gives, and shows it there at once, as a real control does: the control is
// visible unless put_Visible(VARIANT_FALSE) hid it, so what the user sees is
// decided by the container's window. Loading is in browser_control_load.cpp.
#include "fault_points.h"
#include "browser_control.h"

#include "browser_control_objects.h"
#include "call_log.h"

namespace {

const char kWindowClass[] = "Shell Embedding";

// The module the control's window class belongs to: not the program's.
HINSTANCE ControlModule() {
    // A window class is found by module and name together, so lookup, registration and window
    // creation all have to pass this same value.
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5EB0000));
}

// Carries the control's posted work: a load step brings its number in wParam, a page action brings
// nothing and the control takes it from its own queue. The control is found through the window's
// user data.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kLoadStepMessage) {
        auto* control = reinterpret_cast<BrowserControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Null until CreateControlWindow has stored the pointer and again once
        // DestroyControlWindow has cleared it; a step arriving then is dropped.
        if (control)
            control->OnLoadStep(wParam);
        return 0;
    }
    if (message == kPageActionMessage) {
        auto* control = reinterpret_cast<BrowserControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (control)
            control->OnPageAction();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Looks the class up before registering it, because registering the same name for the same module
// twice fails; the second control of a run finds the first one's class.
bool EnsureWindowClass() {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(ControlModule(), kWindowClass, &existing))
        return true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ControlWindowProc;
    windowClass.hInstance = ControlModule();
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExA(&windowClass) != 0;
}

// Used for both the in-place window and the holder. The control pointer is stored only after
// creation, so messages sent during CreateWindowExA get default handling. Returns null when the
// class or the window cannot be made.
HWND CreateControlWindow(DWORD style, const RECT& position, HWND parent, BrowserControl* control) {
    SimOwnCalls own;
    if (!EnsureWindowClass())
        return nullptr;
    // The rectangle holds edges, the call wants a size: {10, 20, 110, 70} gives a window at 10, 20
    // that is 100 wide and 50 high.
    HWND window = CreateWindowExA(0, kWindowClass, kWindowClass, style, position.left, position.top,
                                  position.right - position.left, position.bottom - position.top,
                                  parent, nullptr, ControlModule(), nullptr);
    if (window)
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    return window;
}

// The pointer is cleared before the window goes, so nothing sent during DestroyWindow can reach a
// control that is deactivating or already in its destructor. A null window is accepted, which
// spares the callers a check.
void DestroyControlWindow(HWND window) {
    if (!window)
        return;
    SimOwnCalls own;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

std::string RectText(const RECT& rect) {
    // Four numbers of at most 11 characters, 8 of punctuation and the terminator make 53, so the
    // text always fits.
    char text[80];
    snprintf(text, sizeof text, "{%d, %d, %d, %d}", static_cast<int>(rect.left),
             static_cast<int>(rect.top), static_cast<int>(rect.right),
             static_cast<int>(rect.bottom));
    return text;
}

} // namespace

// The query adds the caller's reference before the creator's is dropped. If the interface is
// refused, that Release frees the control at once, unless the constructor took the extra reference
// for heldByPage.
HRESULT SimCreateBrowserControl(REFIID iid, void** object) {
    auto* control = new BrowserControl();
    SimOwnCalls own;
    HRESULT hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
}

// Makes this control the current one and starts a fresh record, so counts from an earlier control
// do not mix with its own. The serial lets queued page actions tell it from a later control.
BrowserControl::BrowserControl() {
    BrowserSimState& state = BrowserState();
    state.control = this;
    serial_ = ++state.controlSerial;
    state.record = SimBrowserRecord();
    state.record.created = true;
    state.record.alive = true;
    connectionPoint_ = new BrowserConnectionPoint();
    // A reference nobody in the container knows of: the control then outlives the container's last
    // Release.
    if (state.heldByPage)
        AddRef();
    SimLog("WebBrowser: created");
}

// Pending steps and both windows go first, so no message can arrive while the rest is taken apart.
// References to the container's objects follow, and the record is closed last because the steps
// before it may still write to it.
BrowserControl::~BrowserControl() {
    steps_.clear();
    DestroyControlWindow(window_);
    DestroyControlWindow(holder_);
    window_ = nullptr;
    holder_ = nullptr;
    ReleaseInPlaceObjects();
    ReplaceDocument(nullptr);
    if (site_)
        site_->Release();
    // FindConnectionPoint hands out references, so the connection point may outlive the control;
    // it is disconnected here rather than left to its own last Release.
    connectionPoint_->DisconnectAll();
    connectionPoint_->Release();
    BrowserSimState& state = BrowserState();
    // If a newer control has been created meanwhile, the record and the current pointer are about
    // that one and must stay as they are.
    if (IsCurrent()) {
        state.record.alive = false;
        state.record.inPlaceActive = false;
        state.record.uiActive = false;
        state.record.window = nullptr;
        state.control = nullptr;
        ++state.freed.control;
    }
    SimLog("WebBrowser: freed");
}

// A control that is no longer current gets a record nobody reports on, so the methods can write
// without asking each time and cannot disturb the newer control's numbers.
SimBrowserRecord& BrowserControl::Record() {
    return IsCurrent() ? BrowserState().record : SimDiscardedBrowserRecord();
}

// IUnknown

HRESULT BrowserControl::QueryInterface(REFIID iid, void** object) {
    if (SimQueryFailsHere(iid)) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each interface base has its own IUnknown part, and COM compares objects by that pointer, so
    // IUnknown must be answered with the same cast every time. The same choice is made below for
    // IDispatch and the window interfaces.
    if (iid == IID_IUnknown || iid == IID_IOleObject)
        *object = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
        *object = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
        *object = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IPersistStreamInit)
        *object = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IWebBrowser2 || iid == IID_IDispatch)
        *object = static_cast<IWebBrowser2*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG BrowserControl::AddRef() {
    return ++refs_;
}

ULONG BrowserControl::Release() {
    // Kept in a local because refs_ is gone after the delete.
    ULONG refs = --refs_;
    if (refs == 0)
        delete this;
    return refs;
}

// IOleObject

HRESULT BrowserControl::SetClientSite(IOleClientSite* site) {
    if (SimFailsHere("IOleObject::SetClientSite"))
        return E_FAIL;
    SimLog("IOleObject::SetClientSite(%s)", site ? "site" : "NULL");
    // The new site is referenced before the old one is released: if both are the same object with
    // one reference left, the other order would free it. The member is switched in between, so a
    // call made back during the release sees the new site.
    if (site)
        site->AddRef();
    IOleClientSite* old = site_;
    site_ = site;
    if (old)
        old->Release();
    if (site)
        ReadHostInfo(site);
    return S_OK;
}

// Asks the site for its UI handler and notes the flags it wants. The handler is optional: without
// one, or when GetHostInfo fails, the record stays untouched.
void BrowserControl::ReadHostInfo(IOleClientSite* site) {
    IDocHostUIHandler* handler = nullptr;
    if (FAILED(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) ||
        !handler)
        return;
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof info;
    if (SUCCEEDED(handler->GetHostInfo(&info))) {
        SimBrowserRecord& record = Record();
        record.gotHostInfo = true;
        record.hostInfoFlags = info.dwFlags;
        record.hostInfoDoubleClick = info.dwDoubleClick;
    }
    handler->Release();
}

// The caller receives a reference of its own. Having no site is not an error: the answer is S_OK
// with null.
HRESULT BrowserControl::GetClientSite(IOleClientSite** site) {
    SimLog("IOleObject::GetClientSite()");
    if (!site)
        return E_POINTER;
    *site = site_;
    if (site_)
        site_->AddRef();
    return S_OK;
}

HRESULT BrowserControl::SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) {
    if (SimFailsHere("IOleObject::SetHostNames"))
        return E_FAIL;
    std::string app = NarrowForRecord(containerApp);
    std::string object = NarrowForRecord(containerObject);
    SimLog("IOleObject::SetHostNames(\"%s\", \"%s\")", app.c_str(), object.c_str());
    Record().containerApp = app;
    Record().containerObject = object;
    return S_OK;
}

// Takes the control out of its window, drops the pending load and the document, then lets go of
// the site. The object itself lives on until its references are released; saveOption is only
// logged.
HRESULT BrowserControl::Close(DWORD saveOption) {
    if (SimFailsHere("IOleObject::Close"))
        return E_FAIL;
    SimLog("IOleObject::Close(%u)", static_cast<unsigned>(saveOption));
    ++Record().closeCalls;
    // Deactivation and the site's release call into the container, which may drop its last
    // reference meanwhile. This one keeps the object alive until the matching Release, after which
    // no member may be touched.
    AddRef();
    // Has to come before the site is dropped: UIDeactivate asks site_ for the handler whose HideUI
    // it calls.
    InPlaceDeactivate();
    steps_.clear();
    ReplaceDocument(nullptr);
    IOleClientSite* site = site_;
    site_ = nullptr;
    if (site)
        site->Release();
    Release();
    return S_OK;
}

// The site set through SetClientSite wins; the one passed to DoVerb counts only when none is set.
IOleClientSite* BrowserControl::ActivationSite(IOleClientSite* passed) const {
    return site_ ? site_ : passed;
}

// Only in-place and UI activation are played; other verbs return E_NOTIMPL. The position is just
// logged, since the window's place comes from the site's GetWindowContext.
HRESULT BrowserControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                               LPCRECT position) {
    if (SimFailsHere("IOleObject::DoVerb"))
        return E_FAIL;
    SimLog("IOleObject::DoVerb(%d, %s)", static_cast<int>(verb),
           position ? RectText(*position).c_str() : "NULL");
    // Activation calls the container many times; the extra reference keeps the control alive
    // should one of those calls release it.
    AddRef();
    HRESULT hr = E_NOTIMPL;
    if (verb == OLEIVERB_INPLACEACTIVATE)
        hr = InPlaceActivate(ActivationSite(site), parent);
    else if (verb == OLEIVERB_UIACTIVATE)
        hr = UIActivate(ActivationSite(site), parent);
    Release();
    return hr;
}

// Plays the container conversation in its fixed order: ask whether activation is allowed, announce
// it, get the parent window, get the frame and position, then create the window. A call while
// already active returns S_OK and repeats none of it.
HRESULT BrowserControl::InPlaceActivate(IOleClientSite* site, HWND parentHint) {
    if (inPlaceActive_)
        return S_OK;
    if (!site)
        return E_UNEXPECTED;
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))) ||
        !inPlaceSite)
        return E_NOINTERFACE;
    // A site refuses with S_FALSE, which FAILED would count as success, hence the comparison with
    // S_OK.
    if (inPlaceSite->CanInPlaceActivate() != S_OK) {
        inPlaceSite->Release();
        return E_FAIL;
    }
    inPlaceSite->OnInPlaceActivate();

    HWND parent = nullptr;
    // The site's own window has priority; the one given to DoVerb is the fallback when the site
    // names none.
    if (FAILED(inPlaceSite->GetWindow(&parent)) || !parent)
        parent = parentHint;
    RECT position = {};
    RECT clip = {};
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof frameInfo;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* documentWindow = nullptr;
    // On failure the two pointers are reset, so whatever the site left in them is neither used nor
    // released. The rectangle starts as zeros, so a site that writes nothing yields an empty
    // window at the origin.
    if (FAILED(
            inPlaceSite->GetWindowContext(&frame, &documentWindow, &position, &clip, &frameInfo))) {
        frame = nullptr;
        documentWindow = nullptr;
    }

    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Hiding the control before activation takes effect here: put_Visible had no window to hide
    // then and only kept the setting.
    if (visible_ != VARIANT_FALSE)
        style |= WS_VISIBLE;
    // A null window does not stop activation; GetWindow then answers E_FAIL and the moves and
    // focus calls are skipped.
    window_ = CreateControlWindow(style, position, parent, this);
    // The references obtained from the query and from GetWindowContext pass to the members without
    // another AddRef; ReleaseInPlaceObjects gives them back.
    inPlaceSite_ = inPlaceSite;
    frame_ = frame;
    documentWindow_ = documentWindow;
    inPlaceActive_ = true;

    SimBrowserRecord& record = Record();
    record.inPlaceActive = true;
    ++record.inPlaceActivations;
    record.parent = parent;
    record.window = window_;
    record.position = position;
    ReadAmbientLocale(site);
    return S_OK;
}

// Reads the container's locale through the site's IDispatch, as ambient properties are read. A
// site without IDispatch, a failed call or another value type leaves the record without a locale.
void BrowserControl::ReadAmbientLocale(IOleClientSite* site) {
    IDispatch* ambient = nullptr;
    if (FAILED(site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) || !ambient)
        return;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result = {};
    result.vt = VT_EMPTY;
    HRESULT hr = ambient->Invoke(DISPID_AMBIENT_LOCALEID, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                 &result, nullptr, nullptr);
    if (SUCCEEDED(hr) && (result.vt == VT_I4 || result.vt == VT_UI4)) {
        Record().gotLocale = true;
        // Both accepted types share the same 32 bits of the union, so ulVal reads either one.
        Record().locale = static_cast<LCID>(result.ulVal);
    }
    // Also frees a result of an unexpected type, such as a string, which the check above passed
    // over.
    VariantClear(&result);
    ambient->Release();
}

// Activates in place first if needed, then tells site, frame, document window and UI handler in
// turn, and takes the focus at the end. Further calls while active only raise a counter in the
// record.
HRESULT BrowserControl::UIActivate(IOleClientSite* site, HWND parent) {
    HRESULT hr = InPlaceActivate(site, parent);
    if (FAILED(hr))
        return hr;
    if (uiActive_) {
        ++Record().repeatUiActivations;
        return S_OK;
    }
    // Marked first: taking the focus lets the container see WM_SETFOCUS,
    // which asks for UI activation again.
    uiActive_ = true;
    Record().uiActive = true;
    ++Record().uiActivations;
    inPlaceSite_->OnUIActivate();
    auto* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_)
        frame_->SetActiveObject(active, nullptr);
    if (documentWindow_)
        documentWindow_->SetActiveObject(active, nullptr);
    IDocHostUIHandler* handler = nullptr;
    // Uses the site that was set, not the one passed in: with only a passed site the UI handler is
    // not called.
    if (site_ &&
        SUCCEEDED(
            site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) &&
        handler) {
        handler->ShowUI(0, active, nullptr, frame_, documentWindow_);
        handler->Release();
    }
    // Focus messages are sent before SetFocus returns, so this comes last: a container reacting to
    // them has already received its other notifications.
    if (window_)
        SetFocus(window_);
    return S_OK;
}

// IOleWindow

HRESULT BrowserControl::GetWindow(HWND* window) {
    if (SimFailsHere("IOleWindow::GetWindow")) {
        if (window)
            *window = nullptr;
        return E_FAIL;
    }
    if (!window)
        return E_POINTER;
    *window = window_;
    // Before activation and after deactivation there is no window, and the caller gets null with
    // E_FAIL.
    return window_ ? S_OK : E_FAIL;
}

HRESULT BrowserControl::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

// IOleInPlaceObject

HRESULT BrowserControl::InPlaceDeactivate() {
    if (SimFailsHere("IOleInPlaceObject::InPlaceDeactivate"))
        return E_UNEXPECTED;
    SimLog("IOleInPlaceObject::InPlaceDeactivate()");
    if (!inPlaceActive_)
        return S_OK;
    AddRef();
    // Needs the frame, the document window and the in-place site, all of which
    // ReleaseInPlaceObjects clears further down.
    UIDeactivate();
    inPlaceActive_ = false;
    // The member is cleared before the window is destroyed, so calls made back meanwhile do not
    // use a dying window, and LoadWindow below chooses the holder.
    HWND window = window_;
    window_ = nullptr;
    DestroyControlWindow(window);
    Record().inPlaceActive = false;
    Record().window = nullptr;
    if (inPlaceSite_)
        inPlaceSite_->OnInPlaceDeactivate();
    ReleaseInPlaceObjects();
    // A load in progress goes on without the in-place window: a step that was
    // waiting in it moves to the holder.
    if (stepPosted_) {
        SimOwnCalls own;
        // Messages waiting in a destroyed window are lost, so the step is posted anew, with the
        // load's current generation as its number.
        PostMessageA(LoadWindow(), kLoadStepMessage, generation_, 0);
    }
    Release();
    return S_OK;
}

HRESULT BrowserControl::UIDeactivate() {
    SimLog("IOleInPlaceObject::UIDeactivate()");
    if (!uiActive_)
        return S_OK;
    // Cleared before the container is called, so a nested UIDeactivate stops at the check above.
    uiActive_ = false;
    Record().uiActive = false;
    if (frame_)
        frame_->SetActiveObject(nullptr, nullptr);
    if (documentWindow_)
        documentWindow_->SetActiveObject(nullptr, nullptr);
    IDocHostUIHandler* handler = nullptr;
    if (site_ &&
        SUCCEEDED(
            site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) &&
        handler) {
        handler->HideUI();
        handler->Release();
    }
    if (inPlaceSite_)
        inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

// The members are emptied before anything is released: a Release that leads back into the control
// finds null, and a second call releases nothing twice.
void BrowserControl::ReleaseInPlaceObjects() {
    IOleInPlaceFrame* frame = frame_;
    IOleInPlaceUIWindow* documentWindow = documentWindow_;
    IOleInPlaceSite* inPlaceSite = inPlaceSite_;
    frame_ = nullptr;
    documentWindow_ = nullptr;
    inPlaceSite_ = nullptr;
    if (frame)
        frame->Release();
    if (documentWindow)
        documentWindow->Release();
    if (inPlaceSite)
        inPlaceSite->Release();
}

HRESULT BrowserControl::SetObjectRects(LPCRECT position, LPCRECT) {
    if (SimFailsHere("IOleInPlaceObject::SetObjectRects"))
        return E_FAIL;
    SimLog("IOleInPlaceObject::SetObjectRects(%s)",
           position ? RectText(*position).c_str() : "NULL");
    if (!position)
        return E_INVALIDARG;
    // The rectangle is recorded even without a window, so the record shows what the container
    // asked for, not whether anything moved.
    Record().objectRects.push_back(*position);
    Record().position = *position;
    SimOwnCalls own;
    if (window_)
        MoveWindow(window_, position->left, position->top, position->right - position->left,
                   position->bottom - position->top, TRUE);
    return S_OK;
}

HRESULT BrowserControl::ReactivateAndUndo() {
    return E_NOTIMPL;
}

// IOleInPlaceActiveObject

HRESULT BrowserControl::TranslateAccelerator(LPMSG msg) {
    if (SimFailsHere("IOleInPlaceActiveObject::TranslateAccelerator"))
        return E_FAIL;
    if (!msg) {
        SimLog("IOleInPlaceActiveObject::TranslateAccelerator(NULL)");
        return E_INVALIDARG;
    }
    SimLog("IOleInPlaceActiveObject::TranslateAccelerator(0x%04X, 0x%X)", msg->message,
           static_cast<unsigned>(msg->wParam));
    Record().accelerators.push_back(*msg);
    OwnKeyAction(*msg);
    // S_FALSE tells the container that the key was not used up, so it goes on to handle the
    // message itself, whatever OwnKeyAction noted.
    return S_FALSE;
}

HRESULT BrowserControl::OnFrameWindowActivate(BOOL) {
    return S_OK;
}

HRESULT BrowserControl::OnDocWindowActivate(BOOL) {
    return S_OK;
}

HRESULT BrowserControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

HRESULT BrowserControl::EnableModeless(BOOL) {
    return S_OK;
}

// IPersistStreamInit

HRESULT BrowserControl::InitNew() {
    if (SimFailsHere("IPersistStreamInit::InitNew"))
        return E_OUTOFMEMORY;
    SimLog("IPersistStreamInit::InitNew()");
    // Counted before the check, so a refused second call shows in the record too.
    ++Record().initNewCalls;
    if (initialized_)
        return E_UNEXPECTED;
    initialized_ = true;
    return S_OK;
}

// IConnectionPointContainer

HRESULT BrowserControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (SimFailsHere("IConnectionPointContainer::FindConnectionPoint")) {
        if (point)
            *point = nullptr;
        return E_OUTOFMEMORY;
    }
    SimLog("IConnectionPointContainer::FindConnectionPoint(%s)", SimGuidText(iid).c_str());
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // Events are offered through this one interface; a request for another gets
    // CONNECT_E_NOCONNECTION and null.
    if (iid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    connectionPoint_->AddRef();
    *point = connectionPoint_;
    return S_OK;
}

// IDispatch: the control's properties and methods are reached through the
// vtable only; late binding is not offered.

HRESULT BrowserControl::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT BrowserControl::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT BrowserControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT BrowserControl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// IWebBrowser2: visibility and the document; Navigate and Refresh are with the loading.

HRESULT BrowserControl::get_Document(IDispatch** document) {
    if (SimFailsHere("IWebBrowser2::get_Document")) {
        if (document)
            *document = nullptr;
        return E_FAIL;
    }
    SimLog("IWebBrowser2::get_Document()");
    if (!document)
        return E_POINTER;
    *document = document_;
    if (document_)
        document_->AddRef();
    return S_OK;
}

HRESULT BrowserControl::get_Visible(VARIANT_BOOL* visible) {
    SimLog("IWebBrowser2::get_Visible()");
    if (!visible)
        return E_POINTER;
    *visible = visible_;
    return S_OK;
}

HRESULT BrowserControl::put_Visible(VARIANT_BOOL visible) {
    if (SimFailsHere("IWebBrowser2::put_Visible"))
        return E_FAIL;
    SimLog("IWebBrowser2::put_Visible(%d)", visible);
    // The record keeps the value exactly as passed, while visible_ is brought to one of two
    // values: 1 is recorded as 1 but stored as VARIANT_TRUE, which is -1.
    Record().visibleCalls.push_back(visible);
    visible_ = visible != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
    Record().visible = visible_;
    SimOwnCalls own;
    if (window_)
        ShowWindow(window_, visible_ != VARIANT_FALSE ? SW_SHOW : SW_HIDE);
    return S_OK;
}

// The address of the page the control loads or shows, as it was asked for.
HRESULT BrowserControl::get_LocationURL(BSTR* url) {
    SimLog("IWebBrowser2::get_LocationURL() = %s", NarrowForRecord(url_.c_str()).c_str());
    if (!url)
        return E_POINTER;
    SimOwnCalls own;
    *url = SysAllocStringLen(url_.data(), static_cast<UINT>(url_.size()));
    return S_OK;
}

// Takes over the caller's reference to the new document without adding one; null just drops the
// present one. The member changes before the old document is released, so a call made back never
// meets the old pointer.
void BrowserControl::ReplaceDocument(BrowserDocument* document) {
    BrowserDocument* old = document_;
    document_ = document;
    if (IsCurrent())
        BrowserState().record.hasDocument = document != nullptr;
    if (old)
        old->Release();
}

// The window that load messages are posted to: the in-place one while there is one, otherwise a
// holder made on first need, empty and not shown, and kept until the control is freed. Null when
// the holder cannot be created.
HWND BrowserControl::LoadWindow() {
    if (window_)
        return window_;
    if (!holder_)
        holder_ = CreateControlWindow(WS_POPUP, RECT{0, 0, 0, 0}, nullptr, this);
    return holder_;
}
