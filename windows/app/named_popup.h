// SPDX-License-Identifier: Apache-2.0
// A popup with id=NAME on Windows. It takes the name before its window
// exists: when a popup of that name stands, it asks that one for its place
// over the name's pipe, and the old one lets the name go and stays until the
// new one is shown, then ends with 5. From then on a thread of its own serves
// the name's senders one at a time over the pipe: lines and the end for the
// page's input function, a close with a code, a popup that replaces it.
#pragma once

#include "platform/win32.h"
#include "rules/popup_name.h"

// The popup's window does, on its own thread, what a sender asked for.
const UINT NAME_CLOSE_MESSAGE = WM_APP + 0x19; // wParam: the exit code (5: replaced)
const UINT NAME_PLACE_MESSAGE = WM_APP + 0x1A; // lParam: the ReplacedPlace to fill

// False, with one line on standard error, when the name cannot be taken (no
// access list for the user, a holder that does not let it go).
bool TakePopupName(const char* name);

// Starts serving the name once the window exists.
void ServePopupName(HWND popup);

// Where the popup this one replaces stood; false when it replaces none, or
// one that was not shown yet.
bool ReplacedPlaceOf(ReplacedPlace* place);

// The replacing popup has been shown, or its page loaded while it stays
// hidden: the one it replaces can go.
void LetReplacedPopupGo();

// On the popup's thread: where it stands, for the popup that replaces it, and
// the name let go. False before it has been shown.
bool HandOverPlace(ReplacedPlace* place);
