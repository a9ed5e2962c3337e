// The "timeout" option's time limit on Linux: it runs from the first show and
// is held while the pointer is over the popup or the user has given the popup
// the keyboard focus, going on with the time that was left.
#pragma once

#include <glib.h>

struct Popup;

struct TimeLimit {
    bool started;
    bool held;
    guint source;
    // Microseconds left when it last went on, and the monotonic time then.
    gint64 leftUs;
    gint64 since;
    bool pointerOver;
    bool focused;
    // The focus the window manager gives the popup as it maps it is the
    // popup's own doing and does not hold the limit: only a focus that comes
    // after it was once lost does (with activate=no, any focus does).
    bool focusCounts;
    // Where the pointer rested when the limit started: a popup that appears
    // under a pointer that has not moved is not being read by it.
    double restX;
    double restY;
};

// Called once, as the popup is first shown.
void StartTimeLimit(Popup* popup);

// Connects the pointer's crossings and the focus changes of the popup's window.
void FollowUserForTimeLimit(Popup* popup);
