// SPDX-License-Identifier: Apache-2.0
// Windows of the simulated desktop: creation, destruction and the default
// window procedure.
#include "fault_points.h"
#include "desktop_state.h"
#include "windows_classes.h"

#include "call_log.h"

#include <cstring>

namespace simdesk {

namespace {

// Windows created with CW_USEDEFAULT step down and to the right, as on Windows,
// wrapping after a few; their default size is fixed.
constexpr int kCascadeStep = 26;
// Counted in steps: cascadeIndex 0 gives 26, index 7 gives 208, and index 8 gives 26 again.
constexpr int kCascadeCount = 8;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

std::string CoordText(int value) {
    return value == CW_USEDEFAULT ? std::string("CW_USEDEFAULT") : std::to_string(value);
}

// x decides for y and width decides for height: when the first of a pair is CW_USEDEFAULT, the
// second is replaced whatever it held. Children get 0 instead of a cascade position or default
// size, and don't advance the cascade.
void ResolveDefaults(bool child, int& x, int& y, int& width, int& height) {
    if (x == CW_USEDEFAULT) {
        if (child) {
            x = 0;
            y = 0;
        } else {
            Desktop& desktop = State();
            int step = kCascadeStep * (1 + desktop.cascadeIndex % kCascadeCount);
            ++desktop.cascadeIndex;
            x = step;
            y = step;
        }
    }
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kDefaultWidth;
        height = child ? 0 : kDefaultHeight;
    }
}

// Puts x in the low word and y in the high word, each cut to 16 bits. For (-8, -31) the result is
// 0xFFE1FFF8. The DWORD cast keeps the upper half of a 64-bit LPARAM zero, where a negative LONG
// would fill it with ones.
LPARAM PackPoint(LONG x, LONG y) {
    return static_cast<LPARAM>(
        static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
}

// Sends the first WM_SIZE and then WM_MOVE of a new window. The window is looked up again in
// between, because its procedure may destroy it while handling WM_SIZE and leave the old pointer
// dangling.
void SendSizeAndMove(HWND handle) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return;
    RECT client = ClientSize(*window);
    Deliver(handle, WM_SIZE, SIZE_RESTORED, PackPoint(client.right, client.bottom));
    window = LookupWindow(handle);
    if (window == nullptr)
        return;
    POINT origin = ClientOrigin(*window);
    Deliver(handle, WM_MOVE, 0, PackPoint(origin.x, origin.y));
}

HWND Fail(const char* why) {
    SimLog("CreateWindowExA failed: %s", why);
    return nullptr;
}

// Returns a copy of the handles, so callers can deliver messages while window procedures add or
// remove windows in the map.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (const auto& entry : State().windows) {
        if (entry.second->parent == parent)
            children.push_back(entry.second->handle);
    }
    return children;
}

// Windows tells the whole tree WM_DESTROY, parents first, before any window
// of it gets WM_NCDESTROY, children first.
void SendDestroy(HWND handle) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return;
    // Set before the message goes out, so a DestroyWindow call from inside the WM_DESTROY handler
    // returns TRUE at once instead of starting over.
    window->destroying = true;
    Deliver(handle, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(handle))
        SendDestroy(child);
}

void FinishDestroy(HWND handle) {
    // The children are collected afresh here, since WM_DESTROY handlers may have created or
    // destroyed some since SendDestroy ran.
    for (HWND child : ChildrenOf(handle))
        FinishDestroy(child);
    if (LookupWindow(handle) == nullptr)
        return;
    Deliver(handle, WM_NCDESTROY, 0, 0);
    // The WM_NCDESTROY handler still finds the window in the map. Only afterwards are its region,
    // its other state and its entry removed, and only if it still exists.
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return;
    FreeWindowRegion(*window);
    DropWindowState(handle);
    State().windows.erase(window->id);
}

// Returns the icon that was replaced, or null if there was none. Kinds other than ICON_BIG and
// ICON_SMALL change nothing and give 0.
LRESULT SetIcon(Window& window, WPARAM which, HICON icon) {
    HICON previous = nullptr;
    if (which == ICON_BIG) {
        previous = window.iconBig;
        window.iconBig = icon;
    } else if (which == ICON_SMALL) {
        previous = window.iconSmall;
        window.iconSmall = icon;
    } else {
        return 0;
    }
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT GetIcon(const Window& window, WPARAM which) {
    if (which == ICON_BIG)
        return reinterpret_cast<LRESULT>(window.iconBig);
    // ICON_SMALL2 has no slot of its own and answers with the small icon.
    if (which == ICON_SMALL || which == ICON_SMALL2)
        return reinterpret_cast<LRESULT>(window.iconSmall);
    return 0;
}

// size counts the terminating zero, while the result doesn't. With "Hello" and a size of 4, count
// becomes 3, the buffer holds "Hel" and a zero, and 3 is returned. The check for size 0 also keeps
// size - 1 from wrapping round to a huge unsigned value.
LRESULT CopyText(const Window& window, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0)
        return 0;
    size_t count = window.text.size();
    if (count > size - 1)
        count = size - 1;
    memcpy(out, window.text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

// What DefWindowProcA does with WM_WINDOWPOSCHANGED: tell the window that its
// client area moved or changed size.
void ClientChanged(HWND handle, const WINDOWPOS* position) {
    if (position == nullptr)
        return;
    // Copied before any message goes out, so both tests below use the same flags even if a handler
    // changes the WINDOWPOS.
    UINT flags = position->flags;
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return;
    if (!(flags & kNoClientMove)) {
        POINT origin = ClientOrigin(*window);
        Deliver(handle, WM_MOVE, 0, PackPoint(origin.x, origin.y));
    }
    // The WM_MOVE handler may have destroyed the window, so the earlier pointer can't be used for
    // WM_SIZE.
    window = LookupWindow(handle);
    if (window == nullptr)
        return;
    if (!(flags & kNoClientSize)) {
        RECT client = ClientSize(*window);
        Deliver(handle, WM_SIZE, SIZE_RESTORED, PackPoint(client.right, client.bottom));
    }
}

} // namespace

// Hides the window, then walks its tree twice: SendDestroy on the way down, FinishDestroy on the
// way up. After the hide only the handle is used, as handlers may remove the window at any step
// and both walks look it up again.
BOOL DestroyWindowImpl(HWND handle) {
    Window* window = LookupWindow(handle);
    // Id 0 is the desktop window, which can't be destroyed.
    if (window == nullptr || window->id == 0)
        return FALSE;
    // A nested call reports success and leaves the work to the call already under way.
    if (window->destroying)
        return TRUE;
    window->destroying = true;
    if (window->style & WS_VISIBLE) {
        SetWindowPosImpl(handle, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendDestroy(handle);
    FinishDestroy(handle);
    return TRUE;
}

} // namespace simdesk

using namespace simdesk;

// Checks the arguments, enters the window in the map, then sends its creation messages. Any of
// these can run program code that destroys the window, so from the first message on only the
// handle is kept and it is looked up after each step. The checks that fail early come before
// ResolveDefaults, so they use up neither a cascade step nor a window id.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (SimFailsHere("CreateWindowExA"))
        return nullptr;
    SimLog("CreateWindowExA(%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s)", Hex(exStyle).c_str(),
           Text(className).c_str(), Text(windowName).c_str(), Hex(style).c_str(),
           CoordText(x).c_str(), CoordText(y).c_str(), CoordText(width).c_str(),
           CoordText(height).c_str(), SimHandleName(parent).c_str(), HandleHex(menu).c_str(),
           HandleHex(instance).c_str(), HandleHex(param).c_str());
    const WindowClass* found = LookupClass(className, instance);
    if (found == nullptr)
        return Fail("no such class");
    WindowClass windowClass = *found;
    bool child = (style & WS_CHILD) != 0;
    if (child && parent == nullptr)
        return Fail("child without a parent");
    if (parent != nullptr && LookupWindow(parent) == nullptr)
        return Fail("parent is not a window");
    // The desktop can be the parent of a child window, but as the owner of a top-level window it
    // counts as none.
    if (parent == WindowHandle(0))
        parent = child ? parent : nullptr;

    ResolveDefaults(child, x, y, width, height);
    Desktop& desktop = State();
    auto created = std::make_unique<Window>();
    Window& window = *created;
    window.id = desktop.nextWindowId++;
    window.handle = WindowHandle(window.id);
    window.className = windowClass.name;
    window.instance = instance;
    // The one parent argument means two things: the parent of a child, or the owner of a top-level
    // window. At most one of the two fields is set.
    window.parent = child ? parent : nullptr;
    window.owner = child ? nullptr : parent;
    // The window becomes visible only after creation, through ShowWindow. The
    // system clips every top-level window against its siblings.
    window.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    if (!child)
        window.style |= WS_CLIPSIBLINGS;
    window.exStyle = exStyle;
    window.frameStyle = window.style;
    window.frameExStyle = exStyle;
    window.rect = {x, y, WrapAdd(x, width), WrapAdd(y, height)};
    window.proc = windowClass.proc;
    // For a child the menu argument carries the control's id, not a menu.
    window.controlId = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window.extra.assign(static_cast<size_t>(windowClass.wndExtra), 0);
    window.awareness = desktop.awareness;
    // Taken from the rectangle as asked for, before the tracking sizes below can change it.
    window.dpi = desktop.monitors[MonitorForRect(window.rect)].dpi;
    HWND handle = window.handle;
    // Entered before the first message, because Deliver and the window procedure reach the window
    // through its handle. The reference called window is valid only while this entry lives, so it
    // isn't used after this point.
    desktop.windows[window.id] = std::move(created);
    // Asked before anything else, so the window starts within its tracking sizes.
    if (TracksSize(style)) {
        HoldToTrackingSize(handle, &width, &height);
        Window* sized = LookupWindow(handle);
        if (sized == nullptr)
            return Fail("destroyed during WM_GETMINMAXINFO");
        // width and height may have been changed by the call above. The rectangle is rebuilt from
        // them, and the CREATESTRUCTA below reports the same held size.
        sized->rect = {x, y, WrapAdd(x, width), WrapAdd(y, height)};
    }

    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    // The style as the caller gave it, so the procedure can see WS_VISIBLE here although
    // window.style doesn't have it yet.
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);

    // A zero answer refuses the window. It then gets WM_NCDESTROY without a WM_DESTROY, since
    // WM_CREATE was never sent, and its entry is removed here instead of through
    // DestroyWindowImpl.
    if (!Deliver(handle, WM_NCCREATE, 0, createParam)) {
        if (LookupWindow(handle) != nullptr) {
            Deliver(handle, WM_NCDESTROY, 0, 0);
            Window* gone = LookupWindow(handle);
            if (gone != nullptr) {
                FreeWindowRegion(*gone);
                DropWindowState(handle);
                State().windows.erase(gone->id);
            }
        }
        return Fail("WM_NCCREATE refused");
    }
    if (LookupWindow(handle) == nullptr)
        return Fail("destroyed during WM_NCCREATE");
    // Only -1 refuses at this stage; 0 and other values let creation go on. The window now goes
    // through the full destruction, WM_DESTROY included.
    if (Deliver(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindowImpl(handle);
        return Fail("WM_CREATE refused");
    }
    if (LookupWindow(handle) == nullptr)
        return Fail("destroyed during WM_CREATE");
    SendSizeAndMove(handle);
    // Tests the caller's style, because WS_VISIBLE was taken out of the window's own. Unlike the
    // hide in DestroyWindowImpl, the call below leaves out SWP_NOACTIVATE, so showing a new window
    // may also activate it.
    if ((style & WS_VISIBLE) && LookupWindow(handle) != nullptr) {
        Deliver(handle, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPosImpl(handle, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    }
    // Handlers of the size, move and show messages may have destroyed the window, and the caller
    // must not get a dead handle.
    return LookupWindow(handle) != nullptr ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    // Logs the program's own call. Code in the simulator that must not add such a line calls
    // DestroyWindowImpl directly.
    SimLog("DestroyWindow(%s)", SimHandleName(window).c_str());
    return DestroyWindowImpl(window);
}

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The title is stored here and not in CreateWindowExA, so a procedure that handles
        // WM_NCCREATE without passing it on leaves the window without its text. A resource number
        // in place of a pointer is skipped, as it can't be read as a string.
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // A null pointer clears the text; building a std::string from null would be undefined.
        window->text = text != nullptr ? text : "";
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(*window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Leaves out the terminating zero, so a caller needs a buffer one byte larger to get the
        // whole text.
        return static_cast<LRESULT>(window->text.size());
    case WM_SETICON:
        return SetIcon(*window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
        return GetIcon(*window, wParam);
    case WM_CLOSE:
        // The window may be gone after this call, so the pointer looked up above must not be used
        // again.
        DestroyWindow(handle);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // The system holds a new size between the window's tracking sizes.
        WINDOWPOS* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // Changes cx and cy in the sender's own structure, which is how the held size gets back to
        // it. Moves without a new size are left alone.
        if (position != nullptr && !(position->flags & SWP_NOSIZE) && TracksSize(window->style))
            HoldToTrackingSize(handle, &position->cx, &position->cy);
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        ClientChanged(handle, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_ACTIVATE:
        FocusOnActivate(handle, wParam);
        return 0;
    default:
        return 0;
    }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    SimLog("CallWindowProcA(%s)", MessageText(window, message, wParam, lParam).c_str());
    if (proc == nullptr)
        return 0;
    // Calls the given procedure itself, not the one stored in the window, so a replacement
    // procedure can pass messages on to the one it replaced.
    return proc(window, message, wParam, lParam);
}

BOOL WINAPI IsWindow(HWND window) {
    SimLog("IsWindow(%s)", SimHandleName(window).c_str());
    return LookupWindow(window) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    SimLog("IsWindowVisible(%s)", SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    return window != nullptr && IsShown(*window);
}

HWND WINAPI GetParent(HWND handle) {
    SimLog("GetParent(%s)", SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return nullptr;
    // WS_CHILD is tested before WS_POPUP. A top-level window without WS_POPUP gives null even if
    // it has an owner.
    if (window->style & WS_CHILD)
        return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND WINAPI GetDesktopWindow() {
    SimLog("GetDesktopWindow()");
    return WindowHandle(0);
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (SimFailsHere("SetWindowTextA"))
        return FALSE;
    SimLog("SetWindowTextA(%s, %s)", SimHandleName(window).c_str(), Text(text).c_str());
    if (DestroyedWindowUsed(window, "SetWindowTextA"))
        return 0;
    if (LookupWindow(window) == nullptr)
        return FALSE;
    // Goes through the window's procedure instead of setting the text directly, so a procedure can
    // act on WM_SETTEXT or refuse it by answering 0.
    return Deliver(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
    SimLog("GetWindowTextA(%s, %d)", SimHandleName(window).c_str(), size);
    if (text == nullptr || size <= 0)
        return 0;
    // Leaves the caller an empty string if the handle is unknown or the procedure doesn't fill the
    // buffer.
    text[0] = '\0';
    if (LookupWindow(window) == nullptr)
        return 0;
    return static_cast<int>(
        Deliver(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (rect != nullptr)
        SimLog("InvalidateRect(%s, {%d, %d, %d, %d}, %d)", SimHandleName(handle).c_str(),
               rect->left, rect->top, rect->right, rect->bottom, erase);
    else
        SimLog("InvalidateRect(%s, null, %d)", SimHandleName(handle).c_str(), erase);
    if (handle == nullptr)
        return TRUE;
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return FALSE;
    // Only the number of calls is kept; the rectangle and the erase flag go no further than the
    // log. A null handle returns before this point and is counted for no window.
    ++window->invalidations;
    return TRUE;
}
