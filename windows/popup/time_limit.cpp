#include "popup/time_limit.h"

#include "app/app_state.h"
#include "platform/win32.h"

namespace {

// The longest period a window timer takes, in milliseconds.
const unsigned long long LONGEST_TIMER_MS = 0x7FFFFFFF;

// A time limit longer than a timer can wait is held to the longest wait.
void SetLimitTimer() {
    unsigned long long ms = AppState.limitLeftMs;
    if (ms > LONGEST_TIMER_MS)
        ms = LONGEST_TIMER_MS;
    if (ms == 0)
        ms = 1;
    SetTimer(AppState.popupWindow, TIME_LIMIT_TIMER_ID, static_cast<UINT>(ms), NULL);
}

bool ShouldHold() {
    return AppState.pointerOver || (AppState.popupActive && !AppState.activeByShow);
}

void Hold() {
    KillTimer(AppState.popupWindow, TIME_LIMIT_TIMER_ID);
    const DWORD elapsed = GetTickCount() - AppState.limitSince;
    AppState.limitLeftMs = elapsed < AppState.limitLeftMs ? AppState.limitLeftMs - elapsed : 0;
    AppState.limitHeld = TRUE;
}

void GoOn() {
    AppState.limitSince = GetTickCount();
    SetLimitTimer();
    AppState.limitHeld = FALSE;
}

void FollowHold() {
    if (!AppState.limitStarted)
        return;
    const bool hold = ShouldHold();
    if (hold == (AppState.limitHeld != FALSE))
        return;
    if (hold)
        Hold();
    else
        GoOn();
}

bool IsPopupOrInside(HWND window) {
    HWND popup = AppState.popupWindow;
    return window != NULL && (window == popup || IsChild(popup, window));
}

// One leave notice at a time, for the window the pointer was last seen over;
// a notice from a window left earlier is stale.
void PointerSeenOver(HWND window, bool nonClient, POINT at) {
    if (!AppState.pointerMoved && at.x == AppState.restPoint.x && at.y == AppState.restPoint.y)
        return;
    AppState.pointerMoved = TRUE;
    if (AppState.leaveTracked != window) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = nonClient ? TME_LEAVE | TME_NONCLIENT : TME_LEAVE;
        track.hwndTrack = window;
        if (TrackMouseEvent(&track))
            AppState.leaveTracked = window;
    }
    AppState.pointerOver = TRUE;
    FollowHold();
}

void PointerLeft(HWND window) {
    if (window != AppState.leaveTracked)
        return;
    AppState.leaveTracked = NULL;
    AppState.pointerOver = FALSE;
    FollowHold();
}

} // namespace

void StartTimeLimit() {
    const int seconds = AppState.behaviour.timeoutSeconds;
    if (seconds <= 0)
        return;
    AppState.limitStarted = TRUE;
    AppState.limitLeftMs = static_cast<unsigned long long>(seconds) * 1000u;
    AppState.activeByShow = AppState.popupActive;
    if (!GetCursorPos(&AppState.restPoint))
        AppState.pointerMoved = TRUE;
    GoOn();
}

void FollowPointerForTimeLimit(const MSG* message) {
    if (!AppState.limitStarted || message == NULL)
        return;
    switch (message->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (IsPopupOrInside(message->hwnd))
            PointerSeenOver(message->hwnd, message->message == WM_NCMOUSEMOVE, message->pt);
        return;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
        PointerLeft(message->hwnd);
        return;
    default:
        return;
    }
}

void FollowActivationForTimeLimit(WPARAM wParam) {
    AppState.popupActive = LOWORD(wParam) != WA_INACTIVE;
    if (!AppState.popupActive)
        AppState.activeByShow = FALSE;
    FollowHold();
}
