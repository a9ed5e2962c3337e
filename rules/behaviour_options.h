// SPDX-License-Identifier: Apache-2.0
// The options that change how the popup behaves rather than how it looks:
// focus, a time limit, Escape, the corner it ends in, the monitor it shows on
// and where links go; part of the launch options' record (launch_options.h),
// read by its rules. Each is off unless its value reads as the option expects.
#pragma once

#include "rules/slide_path.h"

// Seconds a popup waits for its page to finish loading before it shows all
// the same, unless "loadwait" says otherwise.
enum { LOAD_WAIT_SECONDS = 5 };

struct BehaviourOptions {
    // activate=no: shown without taking the focus or the foreground.
    bool noActivate = false;
    // timeout=N with N a number of 1 or more: seconds from the first show to
    // the close; 0 without a time limit.
    int timeoutSeconds = 0;
    // escape=yes: Escape closes the popup.
    bool escapeCloses = false;
    // corner=one of the corner words: where the popup ends; bottom-right
    // when the option is absent or not a corner word.
    bool cornerGiven = false;
    SlideCorner corner = SLIDE_BOTTOM_RIGHT;
    // links=browser: web addresses the page follows go to the default browser.
    bool linksToBrowser = false;
    // monitor=cursor: centred on, or sliding into, the monitor that holds the
    // pointer when the popup is created, instead of the primary one.
    bool monitorAtCursor = false;
    // stack=yes: a popup that ends in a corner takes the free place nearest
    // it among the other stacked popups there.
    bool stack = false;
    // loadwait=N with N a number of 1 or more: seconds from the page's
    // request to the show of a page whose load has not completed (a picture
    // from a server that never answers); LOAD_WAIT_SECONDS otherwise.
    int loadWaitSeconds = LOAD_WAIT_SECONDS;
    // announce=no: a toast appears without telling a screen reader.
    bool quiet = false;
};
