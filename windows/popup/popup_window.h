// The popup: the program's one top-level window, hosting the browser over its client area.
#pragma once

#include "popup/time_limit.h"
#include "platform/win32.h"

void RegisterPopupClass(HINSTANCE instance);

// Creates the popup hidden from the launch options, with the browser host as
// its child, and starts navigation. 1 when the popup and the host window exist.
// 0 also, before any window is made, when an option can never work as given
// (PopupOptionsUnusable; said on standard error).
int CreatePopupWindow(HINSTANCE instance, HICON icon);

// The options asked for something that can never work: a usage error.
bool PopupOptionsUnusable();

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
