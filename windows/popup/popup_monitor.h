// SPDX-License-Identifier: Apache-2.0
// The monitor the popup goes to: the primary display's by default, or, with
// the "monitor" option, the one that holds the mouse pointer when the popup
// is made.
#pragma once

#include "platform/win32.h"

// The monitor under the mouse pointer, or the nearest one.
HMONITOR MonitorUnderCursor();

// The primary monitor: the one that holds the screen's origin.
HMONITOR PrimaryMonitor();

// The work area the popup slides into: that of AppState.popup.monitor when the
// option chose one (and it can still be read), else the primary display's.
void ReadPopupWorkArea(RECT* work);
