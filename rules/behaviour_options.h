// The options that change how the popup behaves rather than how it looks:
// focus, a time limit, Escape, the corner it ends in, the monitor it shows on
// and where links go. Both
// programs read them from the option string by the same rules; each is off
// unless its value reads as the option expects.
#pragma once

#include "rules/slide_path.h"

struct BehaviourOptions {
    // activate=no: shown without taking the focus or the foreground.
    bool noActivate;
    // timeout=N with N a number of 1 or more: seconds from the first show to
    // the close; 0 without a time limit.
    int timeoutSeconds;
    // escape=yes: Escape closes the popup.
    bool escapeCloses;
    // corner=one of the corner words: where the popup ends; bottom-right
    // when the option is absent or not a corner word.
    bool cornerGiven;
    SlideCorner corner;
    // links=browser: web addresses the page follows go to the default browser.
    bool linksToBrowser;
    // monitor=cursor: centred on, or sliding into, the monitor that holds the
    // pointer when the popup is created, instead of the primary one.
    bool monitorAtCursor;
    // stack=yes: a popup that ends in a corner takes the free place nearest
    // it among the other stacked popups there.
    bool stack;
};

// Reads the options from the option string (a null string reads as the empty
// one). Names and words as everywhere: without regard to ASCII case.
void ReadBehaviourOptions(const char* options, BehaviourOptions* out);
