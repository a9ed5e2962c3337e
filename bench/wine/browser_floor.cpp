// SPDX-License-Identifier: Apache-2.0
// The second floor for the start-up figure: the least a program can do to show
// a page in the browser control. One window; the control made with
// CoCreateInstance; one site object for the container's side of in-place
// activation; an event sink that shows the window on the first DocumentComplete;
// Navigate to the page. Nothing else: no option reading, no icon, no container
// class, no checks beyond what a crash would need.
//
//   browser_floor.exe PAGE     (PAGE relative to the current folder)
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <exdispid.h>

namespace {

// Hosts the browser control in one top-level window that stays hidden until a document has
// finished loading. WinMain creates the window, starts COM and calls StartControl, which makes the
// control, activates it in place through Site, connects Events and starts the navigation. Loading
// goes on while WinMain runs its message loop, and the control's event then reaches
// Events::Invoke, which shows the window. Site and Events read g_window, so it must be set before
// the control is started. g_control holds the reference that keeps the control alive until WinMain
// shuts it down after the loop.
HWND g_window = nullptr;
IOleObject* g_control = nullptr;

// The site: client site, in-place site and frame in one object that lives as
// long as the program, so its counts need not be kept.
class Site : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
  public:
    // Each base interface has its own table of methods inside the object, so the cast must pick
    // the base that matches the request; a plain this would hand out the wrong table for the
    // second and third base. IUnknown always goes through IOleClientSite, because COM compares
    // IUnknown pointers to tell whether two interfaces belong to one object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        return *out ? S_OK : E_NOINTERFACE;
    }
    // A fixed count that never reaches zero: g_site has static storage, so no Release may delete
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // The control is told that it stands alone, and the out pointer is cleared because COM callers
    // expect null on failure.
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = g_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    // Called during in-place activation to learn where the control goes. The null document window
    // means that the frame window is also the document window. Position and clip are both the
    // whole client area, so nothing of the control is cut off.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                               LPRECT position, LPRECT clip,
                                               LPOLEINPLACEFRAMEINFO info) override {
        *frame = this;
        *doc = nullptr;
        GetClientRect(g_window, position);
        *clip = *position;
        info->fMDIApp = FALSE;
        info->hwndFrame = g_window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
    // S_FALSE says that the key was not used here, so the control goes on handling it.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

// The event sink: only DocumentComplete does anything.
class Events : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // The event interface is a dispinterface: it has no methods beyond IDispatch, so the same
        // pointer answers for all three ids.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
            *out = static_cast<IDispatch*>(this);
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // The control reports every event here, and the others are accepted and ignored. A page with
    // frames raises DocumentComplete more than once; the visibility test lets the first one show
    // the window and makes the later ones do nothing.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        if (id == DISPID_DOCUMENTCOMPLETE && !IsWindowVisible(g_window))
            ShowWindow(g_window, SW_SHOW);
        return S_OK;
    }
};

Site g_site;
Events g_events;

// Closing the window goes through DefWindowProcA, which destroys it; WM_DESTROY then posts the
// quit message that ends the loop in WinMain.
LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns true once navigation has been requested, not when the page is loaded. Needs COM
// initialized and g_window created.
bool StartControl(const char* page) {
    if (CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                         reinterpret_cast<void**>(&g_control)) != S_OK)
        return false;
    // The site is set before activation, since the control asks it for the window and the
    // rectangle while it activates.
    g_control->SetClientSite(&g_site);
    RECT client;
    GetClientRect(g_window, &client);
    if (FAILED(g_control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &g_site, 0, g_window, &client)))
        return false;

    IConnectionPointContainer* points = nullptr;
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
    // The result is judged by the pointer, which stays null if the interface is missing.
    g_control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    if (!points || points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point) != S_OK)
        return false;
    // Connected before Navigate, so that the first DocumentComplete cannot be missed. The
    // connection outlasts the two releases below.
    point->Advise(&g_events, &cookie);
    point->Release();
    points->Release();

    IWebBrowser2* browser = nullptr;
    g_control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (!browser)
        return false;
    WCHAR wide[MAX_PATH];
    char full[MAX_PATH];
    // Makes the page independent of the current folder: with C:\work current, page.html becomes
    // C:\work\page.html.
    GetFullPathNameA(page, MAX_PATH, full, nullptr);
    MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH);
    // A BSTR carries its length in front of the text, so the plain wide array cannot be passed in
    // its place.
    BSTR url = SysAllocString(wide);
    VARIANT empty;
    // VT_EMPTY stands for an optional argument left out: flags, target frame, post data and
    // headers.
    VariantInit(&empty);
    browser->Navigate(url, &empty, &empty, &empty, &empty);
    SysFreeString(url);
    browser->Release();
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR page, int) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = "CorvaleBrowserFloor";
    if (!RegisterClassA(&windowClass))
        return 1;
    // Created without WS_VISIBLE, so it stays off screen until Events shows it. The 360 by 240
    // includes the border and caption, so the control gets a smaller client area.
    g_window = CreateWindowExA(0, "CorvaleBrowserFloor", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 360, 240, nullptr, nullptr, instance, nullptr);
    if (!g_window)
        return 1;
    CoInitialize(nullptr);
    if (!StartControl(page))
        return 1;
    MSG message;
    // GetMessageA gives 0 for the quit message and -1 on an error; the comparison ends the loop on
    // both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The control goes before COM does: in-place deactivation, close, no site.
    g_control->Close(OLECLOSE_NOSAVE);
    g_control->SetClientSite(nullptr);
    g_control->Release();
    CoUninitialize();
    return 0;
}
