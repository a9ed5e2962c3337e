// SPDX-License-Identifier: Apache-2.0
// Our own small implementation of the control-container names the browser
// host is written against, not the ATL library they come from: mingw-w64 has
// no ATL, and this file holds only what the host uses. The names, the window
// classes ("AtlAxWin", the "ATL:%8.8X" superclass) and the registered
// messages are kept as ATL has them, since the control's window layout and
// the simulated desktop's call logs expect them.
//
// What it holds: the module object, the "AtlAxWin" window class with its two
// registered query messages, the window-object bases (CWindow, CAxWindow,
// CWindowImpl) and the container object that AtlAxCreateControlEx attaches
// to a window to host one control in it.
#pragma once

#include "platform/win32.h"

// One entry of an object map. The program registers no classes of its own,
// so its map is only the terminating entry: { nullptr }.
struct _ATL_OBJMAP_ENTRY {
    const CLSID* pclsid;
};

// A window object waiting for its window: CWindowImpl::Create links one in
// before CreateWindowExA, and the window's first message takes it out again.
struct AtlCreateWndData {
    void* object;
    AtlCreateWndData* next;
};

// The module object. The entry point sets cbSize and dwAtlBuildVer, then
// calls Init once with an empty map and the program's instance.
class CComModule {
  public:
    UINT cbSize;
    HINSTANCE m_hInst;
    HINSTANCE m_hInstResource;
    _ATL_OBJMAP_ENTRY* m_pObjMap;
    DWORD dwAtlBuildVer;
    AtlCreateWndData* m_pCreateWndList;

    HRESULT Init(_ATL_OBJMAP_ENTRY* objectMap, HINSTANCE instance);
    HINSTANCE GetModuleInstance() const { return m_hInst; }

    // The creation hand-off. Everything runs on the one GUI thread, so a
    // plain list is enough; the records live on the creating caller's stack.
    void AddCreateWndData(AtlCreateWndData* data, void* object);
    void* ExtractCreateWndData();
    void RemoveCreateWndData(AtlCreateWndData* data);
};

// Zero-initialised before any constructor runs: usable from the start.
extern CComModule _Module;

// What the container offers beyond the control's sites: the object a page
// reaches as window.external, which IDocHostUIHandler::GetExternal hands the
// control. Asked for on the container's IUnknown, as AtlAxCreateControlEx
// gives it out; without one the page has no window.external.
struct IAxExternalHost : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetExternalDispatch(IDispatch* external) = 0;
};
extern const IID IID_IAxExternalHost;

// Where the container sends the one line that says what a script error in
// the page was, instead of letting the control show its error dialog. Null
// (the start) sends it nowhere; the dialog stays away all the same.
typedef void (*ScriptErrorReport)(const char* line, size_t length);
void SetScriptErrorReport(ScriptErrorReport report);

// Registers "WM_ATLGETHOST", "WM_ATLGETCONTROL" and the class "AtlAxWin".
// True when both messages exist and the class is registered.
bool AtlAxWinInit();
// The registered message numbers; 0 until AtlAxWinInit has run.
UINT AtlAxGetHostMessage();
UINT AtlAxGetControlMessage();

// Attaches a container to the window, creates the control named by classText
// (a class identifier in braces) in it and in-place activates it there. A
// stream or a sink is not supported (E_INVALIDARG). The container stays
// attached even when the control cannot be created.
HRESULT AtlAxCreateControlEx(LPCOLESTR classText, HWND window, IStream* stream,
                             IUnknown** container, IUnknown** control, REFIID sinkIid,
                             IUnknown* sink);

// The document-host flags that every container gives its control in
// GetHostInfo: DOCHOSTUIFLAG_NO3DBORDER until set otherwise.
void AtlAxSetDocHostFlags(DWORD flags);

// Formats "ATL:" and eight upper-case hexadecimal digits of value into out
// (at least 13 bytes). Returns 1, or 0 without writing when out is too small.
int AtlFormatClassName(char* out, int size, UINT_PTR value);

// A window handle and the few operations the program uses on it.
class CWindow {
  public:
    HWND m_hWnd;

    explicit CWindow(HWND window = nullptr) : m_hWnd(window) {}
    operator HWND() const { return m_hWnd; }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};

// A window of the class "AtlAxWin": asks its container for the control or
// for the container itself.
class CAxWindow : public CWindow {
  public:
    explicit CAxWindow(HWND window = nullptr) : CWindow(window) {}
    static LPCSTR GetWndClassName() { return "AtlAxWin"; }
    HRESULT QueryHost(REFIID iid, void** object) const;
    HRESULT QueryControl(REFIID iid, void** object) const;
};

// The registration record of one CWindowImpl class: the superclass of the
// base class, named from the record's own address.
struct AtlWindowClassRecord {
    ATOM atom;
    WNDPROC baseProc;
    char name[16];
};

// Registers the superclass of baseClass described by record (once) with
// startProc as its procedure. Returns the atom, 0 on failure.
ATOM AtlRegisterSuperclass(AtlWindowClassRecord* record, LPCSTR baseClass, WNDPROC startProc);

// The window object a window's messages are routed to. The object's pointer
// is handed to the window through the module's creation hand-off and kept in
// the window's GWLP_USERDATA from its first message on.
template <class T, class TBase = CAxWindow> class CWindowImpl : public TBase {
  public:
    WNDPROC m_pfnSuperWindowProc;

    CWindowImpl() : m_pfnSuperWindowProc(::DefWindowProcA) {}
    // A window that outlives its object no longer reaches it.
    ~CWindowImpl() {
        if (this->m_hWnd != nullptr)
            ::SetWindowLongPtrA(this->m_hWnd, GWLP_USERDATA, 0);
    }

    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result, DWORD mapId) = 0;
    virtual WNDPROC GetWindowProc() { return WindowProc; }
    virtual void OnFinalMessage(HWND) {}

    static AtlWindowClassRecord& GetWndClassInfo() {
        static AtlWindowClassRecord record;
        return record;
    }

    HWND Create(HWND parent, const RECT& rect, LPCSTR windowName, DWORD style, DWORD exStyle,
                UINT id, LPVOID param) {
        AtlWindowClassRecord& record = GetWndClassInfo();
        ATOM atom = AtlRegisterSuperclass(&record, TBase::GetWndClassName(), StartWindowProc);
        if (atom == 0)
            return nullptr;
        m_pfnSuperWindowProc = record.baseProc;

        AtlCreateWndData data;
        _Module.AddCreateWndData(&data, static_cast<CWindowImpl*>(this));
        HWND window = ::CreateWindowExA(exStyle, record.name, windowName, style, rect.left,
                                        rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                        parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                        _Module.GetModuleInstance(), param);
        // A window that never received a message has not taken its record.
        _Module.RemoveCreateWndData(&data);
        return window;
    }

  private:
    static LRESULT CALLBACK StartWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        CWindowImpl* self = static_cast<CWindowImpl*>(_Module.ExtractCreateWndData());
        if (self == nullptr)
            return ::DefWindowProcA(window, message, wParam, lParam);
        self->m_hWnd = window;
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        WNDPROC proc = self->GetWindowProc();
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        return proc(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CWindowImpl* self =
            reinterpret_cast<CWindowImpl*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self == nullptr)
            return ::DefWindowProcA(window, message, wParam, lParam);
        LRESULT result = 0;
        if (!self->ProcessWindowMessage(window, message, wParam, lParam, result, 0))
            result = ::CallWindowProcA(self->m_pfnSuperWindowProc, window, message, wParam, lParam);
        // The last message: the window object lets go of its window.
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            self->m_hWnd = nullptr;
            self->OnFinalMessage(window);
        }
        return result;
    }
};
