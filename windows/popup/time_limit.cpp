// SPDX-License-Identifier: Apache-2.0
#include "popup/time_limit.h"

#include "app/app_state.h"
#include "platform/win32.h"

namespace {

// The longest period a window timer takes, in milliseconds.
const unsigned long long LONGEST_TIMER_MS = 0x7FFFFFFF;

// A time limit longer than a timer can wait is held to the longest wait.
void SetLimitTimer(unsigned long long ms) {
    if (ms > LONGEST_TIMER_MS)
        ms = LONGEST_TIMER_MS;
    if (ms == 0)
        ms = 1;
    SetTimer(AppState.popup.window, TIME_LIMIT_TIMER_ID, static_cast<UINT>(ms), NULL);
}

// Carries a change of the countdown out on the timer: no timer while it is
// held, one for the time left once it goes on.
void FollowHold(bool wasHeld, CountdownClock now) {
    Countdown& countdown = AppState.limit.countdown;
    if (countdown.Held() == wasHeld)
        return;
    if (countdown.Held()) {
        KillTimer(AppState.popup.window, TIME_LIMIT_TIMER_ID);
        return;
    }
    SetLimitTimer(countdown.LeftMs(now));
}

bool IsPopupOrInside(HWND window) {
    HWND popup = AppState.popup.window;
    return window != NULL && (window == popup || IsChild(popup, window));
}

// One leave notice at a time, for the window the pointer was last seen over;
// a notice from a window left earlier is stale. A move the countdown takes
// for a pointer at rest asks for none.
void PointerSeenOver(HWND window, bool nonClient, POINT at) {
    TimeLimit& limit = AppState.limit;
    const bool wasHeld = limit.countdown.Held();
    const CountdownClock now = GetTickCount();
    limit.countdown.PointerOver(now, at.x, at.y);
    FollowHold(wasHeld, now);
    if (!limit.countdown.PointerHolds() || limit.leaveTracked == window)
        return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof track;
    track.dwFlags = nonClient ? TME_LEAVE | TME_NONCLIENT : TME_LEAVE;
    track.hwndTrack = window;
    if (TrackMouseEvent(&track))
        limit.leaveTracked = window;
}

void PointerLeft(HWND window) {
    TimeLimit& limit = AppState.limit;
    if (window != limit.leaveTracked)
        return;
    limit.leaveTracked = NULL;
    const bool wasHeld = limit.countdown.Held();
    const CountdownClock now = GetTickCount();
    limit.countdown.PointerOut(now);
    FollowHold(wasHeld, now);
}

} // namespace

void StartTimeLimit() {
    const int seconds = AppState.options.behaviour.timeoutSeconds;
    TimeLimit& limit = AppState.limit;
    if (seconds <= 0 || limit.countdown.Started())
        return;
    POINT rest = {};
    if (GetCursorPos(&rest))
        limit.countdown.RestAt(rest.x, rest.y);
    const unsigned long long left = static_cast<unsigned long long>(seconds) * 1000u;
    // The activation comes with the show itself: the popup has it now if it
    // took it at all, and that never holds it; no pointer is followed before.
    limit.countdown.Start(GetTickCount(), left, false);
    SetLimitTimer(left);
}

void FollowPointerForTimeLimit(const MSG* message) {
    if (!AppState.limit.countdown.Started() || message == NULL)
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

// Before the start the countdown only notes the focus: no clock is read.
void FollowActivationForTimeLimit(WPARAM wParam) {
    Countdown& countdown = AppState.limit.countdown;
    const bool wasHeld = countdown.Held();
    const CountdownClock now = countdown.Started() ? GetTickCount() : 0;
    if (LOWORD(wParam) != WA_INACTIVE)
        countdown.FocusIn(now);
    else
        countdown.FocusOut(now);
    FollowHold(wasHeld, now);
}
