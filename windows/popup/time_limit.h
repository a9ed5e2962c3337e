// SPDX-License-Identifier: Apache-2.0
// The "timeout" option's time limit: it runs from the first show, and it is
// held while the pointer is over the popup or the user has given the popup
// the keyboard focus, going on with the time that was left (rules/countdown
// decides; this file follows the popup's messages and keeps its timer).
#pragma once

#include "rules/countdown.h"
#include "platform/win32.h"

// The time limit's timer on the popup; the slide's is 1.
enum { TIME_LIMIT_TIMER_ID = 2 };

struct TimeLimit {
    Countdown countdown;
    // The window whose leave notice has been asked for: the one the pointer
    // was last seen over.
    HWND leaveTracked = NULL;
};

// Starts the time limit, if there is one and it has not started: as the
// popup is first shown, or as the load deadline passes for a popup that
// stays hidden.
void StartTimeLimit();

// The message loop offers every message: the pointer's moves over the popup
// or a window inside it, and its leave notices, hold the limit and let it go
// on. Nothing is called before the limit has started.
void FollowPointerForTimeLimit(const MSG* message);

// WM_ACTIVATE of the popup. The activation the popup took itself when it was
// shown does not hold the limit (or a popup shown with the focus would never
// close); one that comes afterwards, a click into it or a switch back to it,
// does.
void FollowActivationForTimeLimit(WPARAM wParam);
