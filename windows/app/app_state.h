// The program's one process-wide record.
#pragma once

#include "rules/launch_options.h"
#include "popup/time_limit.h"
#include "platform/win32.h"

struct DefaultIcon {
    HICON handle;
    BOOL loaded;
};

struct AppStateRecord {
    HWND popupWindow;
    BOOL closeRequested;
    char firstArgument[256];
    char documentPath[256];
    char className[100];
    char captionText[256];
    DWORD slideOffset;
    LONG slideWidth;
    LONG slideHeight;
    DefaultIcon defaultIcon;
    // The launch options, each read where the popup first needs it
    // (text/launch_options.h).
    LaunchOptions options;
    // The popup has been shown: the time limit runs from then on.
    BOOL shownOnce;
    // The exit code the page asked for when it closed the popup itself.
    BOOL exitCodeSet;
    int exitCode;
    // The monitor chosen for the popup by the "monitor" option, null for the
    // primary display; and the DPI its sizes are made for by the "scale"
    // option, 0 for sizes taken as they read.
    HMONITOR popupMonitor;
    UINT popupDpi;
    // Pixels per slide step; whether the slide's first step has run.
    DWORD slideStep;
    BOOL slideBegun;
    // The "region" option's width and height, once its region is set.
    LONG regionWidth;
    LONG regionHeight;
    // stack=yes: whether the place has been chosen, and the area the popup
    // slides into to end on the place it took (only when it found one).
    BOOL stackChosen;
    BOOL stackPlaced;
    SlideRect stackArea;
    TimeLimit limit;
};

// Zero everywhere except slideOffset, which starts at 100, and slideStep, 9.
extern AppStateRecord AppState;
