// SPDX-License-Identifier: Apache-2.0
// The "timeout" option's time limit on Linux: it runs from the first show and
// is held while the pointer is over the popup or the user has given the popup
// the keyboard focus, going on with the time that was left (rules/countdown
// decides; this file follows the window's crossings, moves and focus and keeps
// its GLib timer).
#pragma once

#include "rules/countdown.h"

#include <glib.h>

struct Popup;

struct TimeLimit {
    Countdown countdown;
    guint source = 0;
};

// Starts the time limit, if there is one and it has not started: as the
// popup is first shown, or as the load deadline passes for a popup that
// stays hidden.
void StartTimeLimit(Popup* popup);

// Connects the pointer's crossings and moves and the focus changes of the
// popup's window.
void FollowUserForTimeLimit(Popup* popup);
