// SPDX-License-Identifier: Apache-2.0
// Stacked toasts: with stack=yes a popup that ends in a corner takes the free
// place nearest it among the places other stacked popups of this session have
// published, and publishes its own on its window, so that one still sliding
// counts where it will end.
#pragma once

#include "rules/slide_path.h"
#include "platform/win32.h"

// stack=yes: whether the place has been chosen, and the area the popup
// slides into to end on the place it took (only when it found one).
struct StackState {
    BOOL chosen = FALSE;
    BOOL placed = FALSE;
    SlideRect area = {0, 0, 0, 0};
};

// The mutex of the session under which a place is chosen and published.
extern const char STACK_MUTEX_NAME[];
// The window properties that hold a published place: its top-left corner and
// its size, each as two 16-bit numbers.
extern const char STACK_PLACE_PROPERTY[];
extern const char STACK_SIZE_PROPERTY[];

// Chooses the place once, for the popup's outer size as the slide has read
// it. Does nothing without stack=yes.
void ChooseStackPlace();

// With a place taken, the area the popup slides into to end on it, which
// stays put; false without one (the work area as read at each step holds).
bool StackedSlideArea(SlideRect* area);

// The popup is closing: its place is free again.
void WithdrawStackPlace();

// stack=yes, for a popup that replaces another: takes the place that one
// held (or where it stood) without choosing.
void TakeStackPlace(const SlideRect& place);

// The place this popup holds in the stack; false when it holds none.
bool HeldStackPlace(SlideRect* place);
