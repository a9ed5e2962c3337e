// SPDX-License-Identifier: Apache-2.0
// Stacked toasts: the place a popup ending in a corner takes among the places
// other stacked popups already hold in that work area, so that toasts shown
// at the same time stand in a row instead of on top of each other. Both
// programs choose by this rule; each finds the places taken its own way.
#pragma once

#include "rules/slide_path.h"

// Pixels between two stacked toasts, at 96 DPI; the most places counted.
enum { STACK_GAP_PIXELS = 8, STACK_MOST_PLACES = 64 };

// The free place nearest the corner for a popup of outer size width x height:
// flush in the corner when that is free, else just beyond one of the places
// taken (above it for the bottom corners, below it for the top corners), gap
// pixels clear of every place taken. Places that lie outside the work area
// belong to another one and are not counted, nor any beyond the first
// STACK_MOST_PLACES. Gives false, and leaves place as
// it was, when no free place fits inside the work area: the corner is full.
bool FindStackPlace(const SlideRect& work, SlideCorner corner, int width, int height,
                    const SlideRect* taken, int takenCount, int gap, SlideRect* place);

// The area a popup slides into to end at place: the work area with its edge
// on the corner's side moved to the place's edge, so that the slide's path and
// clipping end there and the popup rises from behind the toast below it (or
// drops from behind the one above).
SlideRect StackSlideArea(const SlideRect& work, const SlideRect& place, SlideCorner corner);
