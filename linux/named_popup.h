// SPDX-License-Identifier: Apache-2.0
// A popup with id=NAME. It takes the name before its window exists: when a
// popup of that name stands, it asks that one for its place and takes the
// name over, and the old one goes once the new one is shown (ending with 5).
// From then on a thread of its own serves the name's senders, one at a time:
// lines and the end for the page's input function, a close with a code, and
// a popup that replaces it. Senders that come before the window and the page
// wait on the socket.
#pragma once

#include "linux/popup.h"
#include "rules/popup_name.h"

// Does nothing without id=. False, with one line on standard error, when the
// name cannot be taken (no private runtime folder, a holder that does not
// answer): the program then ends with 1.
bool TakePopupName(Popup* popup);

// Starts serving the name, once the window and the page's input exist.
void ServePopupName(Popup* popup);

// Where the popup this one replaces stood; false when it replaces none, or
// one that was not shown yet.
bool ReplacedPlaceOf(ReplacedPlace* place);

// The replacing popup has had its first show (or its page loaded while it
// stays hidden): the one it replaces can go.
void LetReplacedPopupGo();
