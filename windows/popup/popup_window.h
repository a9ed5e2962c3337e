// SPDX-License-Identifier: Apache-2.0
// The popup: the program's one top-level window, hosting the browser over its client area.
#pragma once

#include "popup/time_limit.h"
#include "platform/win32.h"

struct DefaultIcon {
    HICON handle = NULL;
    BOOL loaded = FALSE;
};

// The popup's own state: its window, what it shows, how it ends.
struct PopupState {
    HWND window = NULL;
    BOOL closeRequested = FALSE;
    // The DOCUMENT argument as given, and the document's path.
    char firstArgument[256] = {};
    char documentPath[256] = {};
    char className[100] = {};
    char captionText[256] = {};
    DefaultIcon defaultIcon;
    // The popup has been shown: the time limit runs from then on.
    BOOL shownOnce = FALSE;
    // The exit code the page asked for when it closed the popup itself.
    BOOL exitCodeSet = FALSE;
    int exitCode = 0;
    // The monitor chosen for the popup by the "monitor" option, null for the
    // primary display; and the DPI its sizes are made for by the "scale"
    // option, 0 for sizes taken as they read.
    HMONITOR monitor = NULL;
    UINT dpi = 0;
    // The "region" option's width and height, once its region is set.
    LONG regionWidth = 0;
    LONG regionHeight = 0;
    // A mistake in the options is told and the popup goes on; an option that
    // can never work as given stops it before it is made.
    bool optionsUsable = true;
    // The load deadline runs from the page's first Navigate to its first
    // DocumentComplete.
    bool loadDeadlineRunning = false;
    // A run that ended before its window was made, with this code (the line
    // that says why is written): an id= that cannot be taken.
    int endedWith = 0;
};

void RegisterPopupClass(HINSTANCE instance);

// Creates the popup hidden from the launch options, with the browser host as
// its child, and starts navigation. 1 when the popup and the host window exist.
// 0 also, before any window is made, when an option can never work as given
// (PopupOptionsUnusable; said on standard error).
int CreatePopupWindow(HINSTANCE instance, HICON icon);

// The options asked for something that can never work: a usage error.
bool PopupOptionsUnusable();

// Shows the popup: the one place that decides its first show, which puts a
// popup given a corner but no slide in its corner and starts its time limit.
// A page's proper title, its completion and the load deadline show it.
void ShowPopup();

// Centres window over another window. 0 when window is not a window.
int CenterWindow(HWND window, HWND over);

// Gives the browser host the popup's whole client area. 0 when either window is missing.
int FitHostToPopup();

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the popup to close, as a close by the user does: WM_CLOSE reaches it
// through its queue.
void ClosePopup();

// The page's window.external.close(code): the popup closes, and the process
// ends with the code of the first such call.
void ClosePopupForPage(int exitCode);

// With "escape" on, a key-down of Escape for the popup or any window inside
// it asks the popup to close. The message loop offers it every message.
void CloseOnEscape(const MSG* message);
