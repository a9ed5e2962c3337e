// SPDX-License-Identifier: Apache-2.0
// Activation and the keyboard focus on the simulated desktop. One window is
// active at a time: the top-level window the user works in. Windows activates
// a top-level window when it is shown or moved without SWP_NOACTIVATE, and
// when the focus is set into it; the window that loses activation and the one
// that gains it each get WM_ACTIVATE, and DefWindowProcA gives a window that
// becomes active the focus unless the focus is already inside it. The
// non-client and application messages that accompany activation on Windows
// (WM_NCACTIVATE, WM_ACTIVATEAPP) are not modelled: the program reads none.
#include "desktop_state.h"

#include "call_log.h"

namespace simdesk {

namespace {

bool IsTopLevel(const Window& window) {
    return window.id != 0 && (window.style & WS_CHILD) == 0;
}

LPARAM HandleParam(HWND window) {
    return reinterpret_cast<LPARAM>(window);
}

} // namespace

HWND TopLevelOf(HWND handle) {
    Window* window = LookupWindow(handle);
    while (window != nullptr && (window->style & WS_CHILD) != 0 && window->parent != nullptr)
        window = LookupWindow(window->parent);
    return window != nullptr ? window->handle : nullptr;
}

bool IsWithinWindow(HWND handle, HWND ancestor) {
    for (Window* current = LookupWindow(handle); current != nullptr;
         current = LookupWindow(current->parent)) {
        if (current->handle == ancestor)
            return true;
    }
    return false;
}

void ActivateWindow(HWND handle, WORD how) {
    Window* window = LookupWindow(handle);
    Desktop& desktop = State();
    if (window == nullptr || !IsTopLevel(*window) || desktop.active == handle)
        return;
    HWND previous = desktop.active;
    desktop.active = handle;
    if (LookupWindow(previous) != nullptr)
        Deliver(previous, WM_ACTIVATE, WA_INACTIVE, HandleParam(handle));
    // The window may have been deactivated again meanwhile.
    if (desktop.active == handle)
        Deliver(handle, WM_ACTIVATE, how, HandleParam(previous));
}

void DeactivateWindow(HWND handle) {
    Desktop& desktop = State();
    if (desktop.active != handle || handle == nullptr)
        return;
    desktop.active = nullptr;
    if (IsWithinWindow(desktop.focus, handle))
        desktop.focus = nullptr;
    Deliver(handle, WM_ACTIVATE, WA_INACTIVE, 0);
}

HWND SetFocusImpl(HWND handle) {
    if (handle != nullptr && LookupWindow(handle) == nullptr)
        return nullptr;
    Desktop& desktop = State();
    HWND previous = desktop.focus;
    // The focus goes only into the active window: its top-level window is
    // activated first.
    if (handle != nullptr)
        ActivateWindow(TopLevelOf(handle), WA_ACTIVE);
    if (LookupWindow(handle) == nullptr && handle != nullptr)
        return nullptr;
    HWND before = desktop.focus;
    if (before == handle)
        return previous;
    if (LookupWindow(before) != nullptr)
        Deliver(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    desktop.focus = handle;
    if (LookupWindow(handle) != nullptr)
        Deliver(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
    return previous;
}

void ActivateOnShowOrMove(HWND handle, UINT flags) {
    Window* window = LookupWindow(handle);
    if (window == nullptr || !IsTopLevel(*window))
        return;
    if ((window->style & WS_VISIBLE) == 0) {
        DeactivateWindow(handle);
        return;
    }
    if ((flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) == 0)
        ActivateWindow(handle, WA_ACTIVE);
}

void FocusOnActivate(HWND handle, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE || State().active != handle)
        return;
    if (!IsWithinWindow(State().focus, handle))
        SetFocusImpl(handle);
}

} // namespace simdesk

using namespace simdesk;

HWND WINAPI SetFocus(HWND handle) {
    SimLog("SetFocus(%s)", SimHandleName(handle).c_str());
    return SetFocusImpl(handle);
}

HWND WINAPI GetFocus() {
    SimLog("GetFocus()");
    return State().focus;
}

BOOL WINAPI IsChild(HWND parent, HWND handle) {
    SimLog("IsChild(%s, %s)", SimHandleName(parent).c_str(), SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    if (window == nullptr || LookupWindow(parent) == nullptr || handle == parent)
        return FALSE;
    // Only the chain of child windows counts; an owned window is no child.
    while (window != nullptr && (window->style & WS_CHILD) != 0) {
        if (window->parent == parent)
            return TRUE;
        window = LookupWindow(window->parent);
    }
    return FALSE;
}

HWND SimActiveWindow() {
    return State().active;
}

HWND SimFocusWindow() {
    return State().focus;
}

void SimClickWindow(HWND handle) {
    SimLog("SimClickWindow(%s)", SimHandleName(handle).c_str());
    if (LookupWindow(handle) == nullptr) {
        Fault("a click on " + SimHandleName(handle) + ", which is no window");
        return;
    }
    ActivateWindow(TopLevelOf(handle), WA_CLICKACTIVE);
    PostMessageA(handle, WM_LBUTTONDOWN, 1, 0);
    PostMessageA(handle, WM_LBUTTONUP, 0, 0);
}
