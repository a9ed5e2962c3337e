// SPDX-License-Identifier: Apache-2.0
// Stacked toasts on X11: with stack=yes a popup that ends in a corner takes
// the free place nearest it among the places other stacked popups on the
// display have published (an X property on their windows), and publishes its
// own, choosing while it owns a selection that every stacked popup asks for.
// Without an X11 display (Wayland) a client cannot see other clients'
// surfaces, and the popup ends in its corner as it would without the option.
#pragma once

#include "linux/popup.h"
#include "rules/slide_path.h"

// The area the popup slides into (or is placed in the corner of): the work
// area, or the part of it that ends on the place taken.
SlideRect StackedArea(Popup* popup, const SlideRect& work);

// The popup stands in the place of one it replaces, and takes the place that
// one held in the stack (or where it stood), without choosing.
void TakeStackPlace(Popup* popup, const SlideRect& place);

// The place the popup holds in the stack; false when it holds none.
bool HeldStackPlace(Popup* popup, SlideRect* place);

// The popup is closing: its place is free again.
void WithdrawStackPlace(Popup* popup);
