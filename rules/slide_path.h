// SPDX-License-Identifier: Apache-2.0
// The slide-in's path: where the popup stands at each step as it slides into
// a corner of the work area, and which part of it shows on the way. Both
// programs step through it the same way.
#pragma once

// The slide starts this many pixels short of its corner and closes in by
// SLIDE_STEP_PIXELS at every tick of SLIDE_PERIOD_MS milliseconds; the last
// step takes what is left.
enum { SLIDE_START_OFFSET = 100, SLIDE_STEP_PIXELS = 9, SLIDE_PERIOD_MS = 40 };

enum SlideCorner { SLIDE_BOTTOM_RIGHT, SLIDE_BOTTOM_LEFT, SLIDE_TOP_RIGHT, SLIDE_TOP_LEFT };

// Reads the "corner" option's words, without regard to ASCII case:
// bottom-right, bottom-left, top-right, top-left. Any other value leaves
// corner as it was and gives false.
bool ReadSlideCorner(const char* value, SlideCorner* corner);

struct SlideRect {
    int left;
    int top;
    int right;
    int bottom;
};

struct SlidePoint {
    int x;
    int y;
};

// The offset after one more step: 0 once less than one step and a pixel remain.
unsigned int NextSlideOffset(unsigned int offset);
// The same for steps of another size (the slide's pixels scaled to a DPI);
// a step of 0 counts as 1.
unsigned int NextSlideOffsetBy(unsigned int offset, unsigned int step);

// The popup's outer top-left corner on the screen when it stands offset pixels
// short of the corner of the work area: bottom corners rise from the work
// area's bottom edge, top corners drop from its top edge. Sums wrap as 32-bit
// arithmetic.
SlidePoint SlidePosition(const SlideRect& work, int width, int height, int offset,
                         SlideCorner corner);

// The part of a popup of outer size width x height that lies inside the work
// area at that offset, in the popup's own coordinates.
SlideRect SlideVisiblePart(int width, int height, int offset, SlideCorner corner);
