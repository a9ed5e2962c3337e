// SPDX-License-Identifier: Apache-2.0
// Position, size and visibility of the simulated desktop's windows.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"

#include <algorithm>
#include <cstring>

namespace simdesk {

namespace {

// Moving, sizing, showing and hiding all go through SetWindowPosImpl, which works on the Window
// record found for a handle. It lets the window edit the request in WM_WINDOWPOSCHANGING, stores
// the new rectangle, frame and visibility, settles activation, and then reports the outcome in
// WM_WINDOWPOSCHANGED. A message can run code that destroys the window, so a record pointer taken
// before a delivery is not used after it. The window-long calls reach the same records: a negative
// index selects a field, any other an offset into the extra bytes.
std::string InsertAfterText(HWND insertAfter) {
    if (insertAfter == HWND_TOPMOST)
        return "HWND_TOPMOST";
    if (insertAfter == HWND_NOTOPMOST)
        return "HWND_NOTOPMOST";
    if (insertAfter == HWND_BOTTOM)
        return "HWND_BOTTOM";
    return SimHandleName(insertAfter);
}

// With all five set, the window and its client area kept their place and size and the z-order was
// left alone. SetWindowPosImpl tests for the whole set, not for any one flag.
constexpr UINT kNoPositionChange =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | kNoClientSize | kNoClientMove;

// Compares extents only: (0, 0, 100, 50) and (20, 20, 120, 70) are the same size.
bool SameSize(const RECT& a, const RECT& b) {
    return WrapSub(a.right, a.left) == WrapSub(b.right, b.left) &&
           WrapSub(a.bottom, a.top) == WrapSub(b.bottom, b.top);
}

// The topmost style bit is the only trace of z-order kept here; any other insertAfter value
// changes nothing.
void ApplyZOrder(Window& window, HWND insertAfter, UINT flags) {
    if (flags & SWP_NOZORDER)
        return;
    if (insertAfter == HWND_TOPMOST)
        window.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST)
        window.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
}

bool IsOwnLongIndex(int index) {
    return index == GWL_STYLE || index == GWL_EXSTYLE || index == GWLP_ID ||
           index == GWLP_USERDATA || index == GWLP_WNDPROC || index == GWLP_HINSTANCE;
}

LONG_PTR ReadLong(const Window& window, int index) {
    switch (index) {
    case GWL_STYLE:
        // The cast through LONG keeps the sign: in a 64-bit build a style of 0x80000000 reads as
        // 0xFFFFFFFF80000000, the same value that a 32-bit read gives once widened.
        return static_cast<LONG_PTR>(static_cast<LONG>(window.style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window.exStyle));
    case GWLP_ID:
        return window.controlId;
    case GWLP_USERDATA:
        return window.userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window.proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window.instance);
    default:
        return 0;
    }
}

// Style changes keep the outer rectangle and the frame the window has: the new
// frame takes effect when the window is next sized, told its frame changed
// (SWP_FRAMECHANGED) or given a region, as in Windows.
void WriteLong(Window& window, int index, LONG_PTR value) {
    switch (index) {
    case GWL_STYLE:
        window.style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        window.exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_ID:
        window.controlId = value;
        break;
    case GWLP_USERDATA:
        window.userData = value;
        break;
    case GWLP_WNDPROC:
        window.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        window.instance = reinterpret_cast<HINSTANCE>(value);
        break;
    default:
        break;
    }
}

// The whole value must fit: with 8 extra bytes, a 4-byte value may start at 0 to 4 and an 8-byte
// one only at 0. The sign test must come first, because -4 cast to size_t plus a width of 4 wraps
// round to 0 and would pass.
bool ExtraInRange(const Window& window, int index, size_t width) {
    return index >= 0 && static_cast<size_t>(index) + width <= window.extra.size();
}

// Copies bytes because the index need not be aligned for T. The range is not checked here; callers
// must have been through WindowForLong.
template <typename T> T ReadExtra(const Window& window, int index) {
    T value = 0;
    memcpy(&value, window.extra.data() + index, sizeof value);
    return value;
}

template <typename T> void WriteExtra(Window& window, int index, T value) {
    memcpy(window.extra.data() + index, &value, sizeof value);
}

// The common gate of the four window-long calls; on null they return 0. An index beyond the extra
// bytes also raises a Fault, while an unknown negative index just fails.
Window* WindowForLong(HWND handle, int index, size_t width, const char* call) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return nullptr;
    if (index >= 0 && !ExtraInRange(*window, index, width)) {
        Fault(std::string(call) + " index " + std::to_string(index) + " outside the " +
              std::to_string(window->extra.size()) + " extra bytes of " + SimHandleName(handle));
        return nullptr;
    }
    if (index < 0 && !IsOwnLongIndex(index))
        return nullptr;
    return window;
}

// A 32-bit read or write cannot carry a 64-bit pointer; Windows refuses it.
bool RefusedPointerIndex(int index, const char* call, HWND handle) {
    // Where LONG_PTR is no wider than LONG, as in a 32-bit build, a pointer fits and nothing is
    // refused.
    if (sizeof(LONG_PTR) == sizeof(LONG))
        return false;
    if (index != GWLP_WNDPROC && index != GWLP_HINSTANCE)
        return false;
    Fault(std::string(call) + " of a pointer index on " + SimHandleName(handle));
    return true;
}

} // namespace

// WS_OVERLAPPED is zero and cannot be tested for, so an overlapped window is recognised by having
// neither WS_POPUP nor WS_CHILD.
bool TracksSize(DWORD style) {
    return (style & WS_THICKFRAME) != 0 || (style & (WS_POPUP | WS_CHILD)) == 0;
}

// The defaults the window may change: a window with a caption or a frame may
// not be tracked smaller than the system's minimum; one without may shrink to
// its frame alone.
void HoldToTrackingSize(HWND handle, int* width, int* height) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return;
    const UINT dpi = FrameDpi(*window);
    RECT insets = FrameInsets(window->style, window->exStyle, dpi);
    const RECT& screen = State().monitors.front().bounds;
    MINMAXINFO info = {};
    // A maximised window's frame lies just outside the screen, so the size grows by the insets and
    // the position moves back by them. With insets of 8 on a screen 1920 wide, that is a width of
    // 1936 at x = -8.
    info.ptMaxSize = {screen.right - screen.left + insets.left + insets.right,
                      screen.bottom - screen.top + insets.top + insets.bottom};
    info.ptMaxPosition = {-insets.left, -insets.top};
    // WS_CAPTION consists of WS_BORDER and WS_DLGFRAME, and either bit alone is enough to take
    // this branch.
    if (window->style & (WS_THICKFRAME | WS_CAPTION))
        info.ptMinTrackSize = {ScaleForDpi(kMinTrackWidth, dpi), ScaleForDpi(kMinTrackHeight, dpi)};
    else
        info.ptMinTrackSize = {insets.left + insets.right, insets.top + insets.bottom};
    info.ptMaxTrackSize = {kMaxTrackWidth, kMaxTrackHeight};
    // The window may overwrite the limits in info before they are applied. The maximum is applied
    // first and the minimum last, so the minimum wins if the two conflict.
    Deliver(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    *width = std::max<int>(std::min<int>(*width, info.ptMaxTrackSize.x), info.ptMinTrackSize.x);
    *height = std::max<int>(std::min<int>(*height, info.ptMaxTrackSize.y), info.ptMinTrackSize.y);
}

BOOL SetWindowPosImpl(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* window = LookupWindow(handle);
    if (window == nullptr || window->id == 0)
        return FALSE;
    // A negative size from the caller becomes 0, so the window ends up empty, not inside out.
    WINDOWPOS position = {handle, insertAfter, x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy, flags};
    // The caller's numbers are ignored under these flags and replaced by the current ones. The new
    // rectangle can then be built from position in every case, and the zeros that ShowWindow
    // passes do not move or shrink the window.
    if (flags & SWP_NOMOVE) {
        position.x = window->rect.left;
        position.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = WrapSub(window->rect.right, window->rect.left);
        position.cy = WrapSub(window->rect.bottom, window->rect.top);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        Deliver(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        // The handler may have destroyed the window, which makes the earlier pointer stale.
        window = LookupWindow(handle);
        if (window == nullptr)
            return FALSE;
    }
    // The old geometry must be taken before rect and the frame styles are overwritten; the flags
    // sent with WM_WINDOWPOSCHANGED come from comparing it with the new.
    RECT oldRect = window->rect;
    RECT oldClient = ClientSize(*window);
    POINT oldOrigin = ClientOrigin(*window);
    RECT newRect = {position.x, position.y, WrapAdd(position.x, position.cx),
                    WrapAdd(position.y, position.cy)};
    window->rect = newRect;
    // WriteLong leaves these two fields alone, so a style changed earlier reaches the frame here.
    if (!SameSize(oldRect, newRect) || (position.flags & SWP_FRAMECHANGED)) {
        window->frameStyle = window->style;
        window->frameExStyle = window->exStyle;
    }
    ApplyZOrder(*window, position.hwndInsertAfter, position.flags);
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    // If both flags are given, showing wins.
    if (position.flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    else if (position.flags & SWP_HIDEWINDOW)
        window->style &= ~static_cast<DWORD>(WS_VISIBLE);

    // From here on the flags tell what happened, not only what was asked: a move to the place the
    // window already has gains SWP_NOMOVE.
    if (oldRect.left == newRect.left && oldRect.top == newRect.top)
        position.flags |= SWP_NOMOVE;
    if (SameSize(oldRect, newRect))
        position.flags |= SWP_NOSIZE;
    RECT newClient = ClientSize(*window);
    POINT newOrigin = ClientOrigin(*window);
    // Compared separately from the outer rectangle, since a new frame can change the client area
    // while the window keeps its size.
    if (newClient.right == oldClient.right && newClient.bottom == oldClient.bottom)
        position.flags |= kNoClientSize;
    if (newOrigin.x == oldOrigin.x && newOrigin.y == oldOrigin.y)
        position.flags |= kNoClientMove;

    // Settled before activation, whose messages may run handlers that change the style again.
    bool visibilityChanged = wasVisible != ((window->style & WS_VISIBLE) != 0);
    ActivateOnShowOrMove(handle, position.flags);
    window = LookupWindow(handle);
    if (window == nullptr)
        return FALSE;
    // Showing a visible window without moving it ends here with no WM_WINDOWPOSCHANGED, though it
    // may have been activated above. A call without SWP_NOZORDER always counts as a change,
    // whatever insertAfter says.
    bool unchanged = (position.flags & kNoPositionChange) == kNoPositionChange &&
                     !(position.flags & SWP_FRAMECHANGED);
    if (unchanged && !visibilityChanged)
        return TRUE;
    Deliver(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (!(position.flags & SWP_NOMOVE) || !(position.flags & SWP_NOSIZE))
        FollowMonitorDpi(handle);
    return TRUE;
}

} // namespace simdesk

using namespace simdesk;

// The result is whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND handle, int command) {
    SimLog("ShowWindow(%s, %d)", SimHandleName(handle).c_str(), command);
    if (DestroyedWindowUsed(handle, "ShowWindow"))
        return 0;
    Window* window = LookupWindow(handle);
    if (window == nullptr || window->id == 0)
        return FALSE;
    BOOL wasVisible = (window->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    // A window already in the wanted state gets no messages, so SW_SHOW on a visible window does
    // not activate it.
    if (show == (wasVisible != FALSE))
        return wasVisible;
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    // SWP_NOACTIVATE does not keep a hidden window active: ActivateOnShowOrMove looks at
    // visibility before the flags and deactivates it.
    if (command == SW_HIDE || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE ||
        command == SW_SHOWMINNOACTIVE || (window->style & WS_CHILD))
        flags |= SWP_NOACTIVATE;
    // Sent before the style bit changes, so the handler still sees the old visibility. If it
    // destroys the window, SetWindowPosImpl finds nothing to change.
    Deliver(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    SetWindowPosImpl(handle, nullptr, 0, 0, 0, 0, flags);
    return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (SimFailsHere("SetWindowPos"))
        return FALSE;
    SimLog("SetWindowPos(%s, %s, %d, %d, %d, %d, %s)", SimHandleName(window).c_str(),
           InsertAfterText(insertAfter).c_str(), x, y, cx, cy, PositionFlagsText(flags).c_str());
    if (DestroyedWindowUsed(window, "SetWindowPos"))
        return 0;
    return SetWindowPosImpl(window, insertAfter, x, y, cx, cy, flags);
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    if (SimFailsHere("MoveWindow"))
        return FALSE;
    SimLog("MoveWindow(%s, %d, %d, %d, %d, %d)", SimHandleName(window).c_str(), x, y, width, height,
           repaint);
    // Moving a window this way neither activates nor reorders it.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return SetWindowPosImpl(window, nullptr, x, y, width, height, flags);
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    SimLog("GetWindowRect(%s)", SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = ScreenRect(*window);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    SimLog("GetClientRect(%s)", SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = ClientSize(*window);
    return TRUE;
}

LONG WINAPI GetWindowLongA(HWND handle, int index) {
    SimLog("GetWindowLongA(%s, %d)", SimHandleName(handle).c_str(), index);
    Window* window = WindowForLong(handle, index, sizeof(LONG), "GetWindowLongA");
    if (window == nullptr || RefusedPointerIndex(index, "GetWindowLongA", handle))
        return 0;
    if (index >= 0)
        return ReadExtra<LONG>(*window, index);
    // Only the low 32 bits are returned: user data of 0x100000002 reads as 2.
    return static_cast<LONG>(ReadLong(*window, index));
}

LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    SimLog("SetWindowLongA(%s, %d, %s)", SimHandleName(handle).c_str(), index,
           Hex(static_cast<DWORD>(value)).c_str());
    Window* window = WindowForLong(handle, index, sizeof(LONG), "SetWindowLongA");
    if (window == nullptr || RefusedPointerIndex(index, "SetWindowLongA", handle))
        return 0;
    if (index >= 0) {
        LONG previous = ReadExtra<LONG>(*window, index);
        WriteExtra<LONG>(*window, index, value);
        return previous;
    }
    LONG previous = static_cast<LONG>(ReadLong(*window, index));
    // The value is widened with its sign, so writing -1 to the user data sets all bits of a 64-bit
    // field.
    WriteLong(*window, index, value);
    return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
    SimLog("GetWindowLongPtrA(%s, %d)", SimHandleName(handle).c_str(), index);
    // The width checked is that of LONG_PTR. In a 64-bit build with 12 extra bytes, index 8 is out
    // of range here but valid for GetWindowLongA.
    Window* window = WindowForLong(handle, index, sizeof(LONG_PTR), "GetWindowLongPtrA");
    if (window == nullptr)
        return 0;
    if (index >= 0)
        return ReadExtra<LONG_PTR>(*window, index);
    return ReadLong(*window, index);
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    SimLog("SetWindowLongPtrA(%s, %d, %s)", SimHandleName(handle).c_str(), index,
           Hex(static_cast<ULONG_PTR>(value)).c_str());
    // Pointer indices are accepted here, so a 64-bit build replaces a window procedure through
    // this call.
    Window* window = WindowForLong(handle, index, sizeof(LONG_PTR), "SetWindowLongPtrA");
    if (window == nullptr)
        return 0;
    if (index >= 0) {
        LONG_PTR previous = ReadExtra<LONG_PTR>(*window, index);
        WriteExtra<LONG_PTR>(*window, index, value);
        return previous;
    }
    // A previous value of 0 is returned just like a failure, so the result alone does not tell
    // them apart.
    LONG_PTR previous = ReadLong(*window, index);
    WriteLong(*window, index, value);
    return previous;
}
