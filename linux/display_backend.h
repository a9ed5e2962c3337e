// SPDX-License-Identifier: Apache-2.0
// Which kind of window the popup becomes, chosen as GTK opens its display:
// under a Wayland session a popup that is to stand in a corner is a layer
// surface where the compositor offers the layer shell, an X11 window through
// Xwayland where it does not, and an ordinary Wayland window where neither
// is there; every other popup is an ordinary window of the session's kind.
#pragma once

#include "linux/popup.h"

// Opens GTK's display for the popup and sets popup->surface. A user's own
// GDK_BACKEND stands. False when no display could be opened.
bool OpenPopupDisplay(Popup* popup);

// Says on standard error that no display could be opened, naming the
// displays the environment gave, or that it gave none.
void ReportNoDisplay();
