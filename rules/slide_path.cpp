// SPDX-License-Identifier: Apache-2.0
#include "rules/slide_path.h"

#include "rules/wrapping_math.h"
#include "rules/option_string.h"

namespace {

bool IsTopCorner(SlideCorner corner) {
    return corner == SLIDE_TOP_RIGHT || corner == SLIDE_TOP_LEFT;
}

bool IsLeftCorner(SlideCorner corner) {
    return corner == SLIDE_BOTTOM_LEFT || corner == SLIDE_TOP_LEFT;
}

} // namespace

// corner is written only on a match, so after false it still holds what the caller put there.
bool ReadSlideCorner(const char* value, SlideCorner* corner) {
    static const struct {
        const char* word;
        SlideCorner corner;
    } words[] = {
        {"bottom-right", SLIDE_BOTTOM_RIGHT},
        {"bottom-left", SLIDE_BOTTOM_LEFT},
        {"top-right", SLIDE_TOP_RIGHT},
        {"top-left", SLIDE_TOP_LEFT},
    };
    for (const auto& entry : words) {
        if (IsOptionWord(value, entry.word)) {
            *corner = entry.corner;
            return true;
        }
    }
    return false;
}

unsigned int NextSlideOffset(unsigned int offset) {
    return NextSlideOffsetBy(offset, SLIDE_STEP_PIXELS);
}

unsigned int NextSlideOffsetBy(unsigned int offset, unsigned int step) {
    // Every step closes in, so that a slide always ends.
    if (step == 0)
        step = 1;
    // Also guards the unsigned subtraction, which would wrap: offset 5 with step 8 ends at 0.
    if (offset <= step)
        return 0;
    return offset - step;
}

// offset is the distance still to go, and 0 is the resting place. With a work bottom of 1000 and a
// height of 100, offset 30 puts y at 930 and offset 0 at 900; top corners start above the work
// area instead.
SlidePoint SlidePosition(const SlideRect& work, int width, int height, int offset,
                         SlideCorner corner) {
    SlidePoint point;
    point.x = IsLeftCorner(corner) ? work.left : Sub32(work.right, width);
    if (IsTopCorner(corner))
        point.y = Sub32(work.top, offset);
    else
        point.y = Add32(Sub32(work.bottom, height), offset);
    return point;
}

// In the popup's own coordinates: at height 100 and offset 30, a top corner shows rows 30 to 100
// and a bottom corner rows 0 to 70.
SlideRect SlideVisiblePart(int width, int height, int offset, SlideCorner corner) {
    if (IsTopCorner(corner))
        return {0, offset, width, height};
    return {0, 0, width, Sub32(height, offset)};
}
