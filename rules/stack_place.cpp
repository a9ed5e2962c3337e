// SPDX-License-Identifier: Apache-2.0
#include "rules/stack_place.h"

#include "rules/wrapping_math.h"

namespace {

// Picks where a new popup stands among those already placed, working along the vertical only,
// since every candidate shares the corner's x. FindStackPlace copies the taken places that overlap
// the work area, then offers Consider the corner itself and the spot just beyond each copy.
// Consider keeps the nearest candidate that IsFree accepts, and StackSlideArea then trims the work
// area to suit the chosen place.
bool IsTop(SlideCorner corner) {
    return corner == SLIDE_TOP_RIGHT || corner == SLIDE_TOP_LEFT;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap; a place
// exactly gap pixels away therefore counts as free.
bool Overlaps(const SlideRect& a, const SlideRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

SlideRect Inflated(const SlideRect& rect, int by) {
    return {Sub32(rect.left, by), Sub32(rect.top, by), Add32(rect.right, by),
            Add32(rect.bottom, by)};
}

// Holds a reference and a pointer, not copies: the work area and the taken array must outlive it.
struct Candidate {
    const SlideRect& work;
    SlideCorner corner;
    int width;
    int height;
    const SlideRect* taken;
    int takenCount;
    int gap;
};

SlideRect PlaceAtTop(const Candidate& c, int top) {
    const SlidePoint corner = SlidePosition(c.work, c.width, c.height, 0, c.corner);
    return {corner.x, top, Add32(corner.x, c.width), Add32(top, c.height)};
}

bool InsideWorkArea(const SlideRect& work, const SlideRect& rect) {
    return rect.top >= work.top && rect.bottom <= work.bottom;
}

bool IsFree(const Candidate& c, const SlideRect& rect) {
    if (!InsideWorkArea(c.work, rect))
        return false;
    for (int i = 0; i < c.takenCount; ++i) {
        if (Overlaps(rect, Inflated(c.taken[i], c.gap)))
            return false;
    }
    return true;
}

// How far a place's top stands from the corner's edge: smaller is nearer.
long long DistanceFromCorner(const Candidate& c, int top) {
    // Widened to 64 bits so that neither this subtraction nor the next can overflow an int.
    const long long cornerTop =
        IsTop(c.corner) ? c.work.top : static_cast<long long>(c.work.bottom) - c.height;
    const long long distance = static_cast<long long>(top) - cornerTop;
    return distance < 0 ? -distance : distance;
}

// The top of the place just beyond a taken one, on the side away from the corner.
int TopBeyond(const Candidate& c, const SlideRect& taken) {
    if (IsTop(c.corner))
        return Add32(taken.bottom, c.gap);
    // With a taken top of 900, a gap of 8 and a height of 100 this gives 792, whose bottom, 892,
    // just touches the inflated place.
    return Sub32(Sub32(taken.top, c.gap), c.height);
}

void Consider(const Candidate& c, int top, bool* found, int* bestTop) {
    if (!IsFree(c, PlaceAtTop(c, top)))
        return;
    // On a tie the earlier candidate stays. bestTop means nothing until found is set, hence the
    // order of the test.
    if (*found && DistanceFromCorner(c, top) >= DistanceFromCorner(c, *bestTop))
        return;
    *found = true;
    *bestTop = top;
}

} // namespace

bool FindStackPlace(const SlideRect& work, SlideCorner corner, int width, int height,
                    const SlideRect* taken, int takenCount, int gap, SlideRect* place) {
    if (width <= 0 || height <= 0 || gap < 0 || takenCount < 0)
        return false;
    if (static_cast<long long>(height) > static_cast<long long>(work.bottom) - work.top)
        return false;
    if (taken == nullptr)
        takenCount = 0;
    // Only the places in this work area count: a toast on another monitor
    // neither blocks a place here nor makes one.
    SlideRect inside[STACK_MOST_PLACES];
    int count = 0;
    // The limit counts the places kept, so those outside the work area use up no room in the
    // array.
    for (int i = 0; i < takenCount && count < STACK_MOST_PLACES; ++i) {
        if (Overlaps(taken[i], work))
            inside[count++] = taken[i];
    }
    const Candidate c = {work, corner, width, height, inside, count, gap};
    bool found = false;
    int bestTop = 0;
    Consider(c, SlidePosition(work, width, height, 0, corner).y, &found, &bestTop);
    // A spot beyond one place may be blocked by another, so each is checked against all of them.
    for (int i = 0; i < count; ++i)
        Consider(c, TopBeyond(c, inside[i]), &found, &bestTop);
    if (!found)
        return false;
    *place = PlaceAtTop(c, bestTop);
    return true;
}

// With a work area from 0 to 1000 and a place from 792 to 892 in a bottom corner, the area ends at
// 892, so a popup 100 high comes to rest at 792.
SlideRect StackSlideArea(const SlideRect& work, const SlideRect& place, SlideCorner corner) {
    SlideRect area = work;
    if (IsTop(corner))
        area.top = place.top;
    else
        area.bottom = place.bottom;
    return area;
}
