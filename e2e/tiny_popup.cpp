// A small stand-in for corvale.exe, used only to bring the end-to-end harness
// up before the program itself links: a hidden "CORVALE" window that hosts the
// browser's class through Wine's own ATL container (atl.dll), shows itself on
// the page's title and document completion, and ends on WM_CLOSE.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <exdisp.h>
#include <exdispid.h>

namespace {

// These functions are looked up by name at run time, so the compiler cannot check the signatures:
// calling convention and parameters have to match what atl.dll exports.
typedef BOOL(WINAPI* AxWinInitFn)();
typedef HRESULT(WINAPI* AxCreateControlExFn)(LPCOLESTR, HWND, IStream*, IUnknown**, IUnknown**,
                                             REFIID, IUnknown*);
typedef HRESULT(WINAPI* AxGetControlFn)(HWND, IUnknown**);

// WinMain fills these in. The sink's callbacks receive no window and find both here; g_host is
// still null while g_popup is being created.
HWND g_popup = nullptr;
HWND g_host = nullptr;
AxGetControlFn g_getControl = nullptr;

// Asks the host window for its control, then the control for IWebBrowser2. The result is null when
// a step fails; otherwise the caller owns one reference and has to release it.
IWebBrowser2* Control() {
    IUnknown* unknown = nullptr;
    if (!g_getControl || FAILED(g_getControl(g_host, &unknown)) || !unknown)
        return nullptr;
    IWebBrowser2* browser = nullptr;
    unknown->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    unknown->Release();
    return browser;
}

// DWebBrowserEvents2 is a dispinterface, so one plain IDispatch serves for it: each event reaches
// Invoke as a number, with its arguments in params.
class Sink : public IDispatch {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2)
            return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    // Fixed counts do because the one sink is a static object that no Release deletes; for the
    // same reason QueryInterface hands out the pointer without counting.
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
    HRESULT STDMETHODCALLTYPE Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        // The argument's count and type are checked before bstrVal is read, since the union holds
        // a string only for VT_BSTR.
        if (event == DISPID_TITLECHANGE && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) {
            SetWindowTextW(g_popup, params->rgvarg[0].bstrVal);
            ShowWindow(g_host, SW_SHOW);
            ShowWindow(g_popup, SW_SHOW);
        }
        if (event == DISPID_DOCUMENTCOMPLETE) {
            ShowWindow(g_host, SW_SHOW);
            ShowWindow(g_popup, SW_SHOW);
        }
        return S_OK;
    }
};

Sink g_sink;

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The message is not passed on to DefWindowProcW, which would destroy the window; the
        // WM_QUIT posted here ends WinMain's loop instead.
        PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        RECT client;
        GetClientRect(window, &client);
        // Null for a WM_SIZE that comes before WinMain has made the host.
        if (g_host)
            MoveWindow(g_host, 0, 0, client.right, client.bottom, TRUE);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
    CoInitialize(nullptr);
    HMODULE atl = LoadLibraryA("atl.dll");
    auto init =
        reinterpret_cast<AxWinInitFn>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
    auto create = reinterpret_cast<AxCreateControlExFn>(
        reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxCreateControlEx")));
    g_getControl = reinterpret_cast<AxGetControlFn>(
        reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    if (!init || !create || !g_getControl)
        return 0;
    // Registers the AtlAxWin window class, which has to exist before g_host is created from it.
    init();

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = PopupProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"CORVALE";
    RegisterClassExW(&windowClass);
    g_popup = CreateWindowExW(0, L"CORVALE", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100,
                              510, 430, nullptr, nullptr, instance, nullptr);
    g_host = CreateWindowExW(0, L"AtlAxWin", L"", WS_CHILD, 0, 0, 1, 1, g_popup, nullptr, instance,
                             nullptr);
    create(L"{8856F961-340A-11D0-A96B-00C04FD705A2}", g_host, nullptr, nullptr, nullptr, IID_NULL,
           nullptr);
    // The host starts at 1 by 1, and a size message sent before it existed did not reach it, so it
    // is fitted to the popup once here.
    RECT client;
    GetClientRect(g_popup, &client);
    MoveWindow(g_host, 0, 0, client.right, client.bottom, TRUE);

    IWebBrowser2* browser = Control();
    if (browser) {
        // The sink is connected before Navigate, so that the page's title and completion cannot
        // come before anyone listens.
        IConnectionPointContainer* container = nullptr;
        browser->QueryInterface(IID_IConnectionPointContainer,
                                reinterpret_cast<void**>(&container));
        IConnectionPoint* point = nullptr;
        if (container)
            container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
        DWORD cookie = 0;
        if (point)
            point->Advise(&g_sink, &cookie);
        // The page is looked for beside the program: with C:\t\corvale.exe and the tail "page.htm
        // width=300", the name is cut at the first blank and the path becomes C:\t\page.htm.
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        WCHAR* slash = wcsrchr(path, L'\\');
        WCHAR name[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, commandTail, -1, name, MAX_PATH);
        WCHAR* blank = wcschr(name, L' ');
        if (blank)
            *blank = 0;
        if (slash)
            lstrcpyW(slash + 1, name);
        VARIANT flags, empty;
        VariantInit(&flags);
        VariantInit(&empty);
        // Only the flags are given; the variants left at VT_EMPTY stand for no frame name, post
        // data or headers.
        flags.vt = VT_I4;
        flags.lVal = navNoReadFromCache;
        BSTR url = SysAllocString(path);
        browser->Navigate(url, &flags, &empty, &empty, &empty);
        SysFreeString(url);
        if (point)
            point->Release();
        if (container)
            container->Release();
        browser->Release();
    }
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; the test for more than 0 ends the loop
    // on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
