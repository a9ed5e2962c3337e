// SPDX-License-Identifier: Apache-2.0
// Where a stacked toast ends among the places others already hold.
#include "rules/stack_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the search for a free place for a stacked toast and the slide that leads to it.
// FindStackPlace starts in the chosen corner and moves away from it, up from a bottom corner and
// down from a top one, past the places already taken. StackSlideArea then narrows the work area so
// that SlidePosition ends on the place found. Rectangles are left, top, right, bottom, with right
// and bottom just outside.
const SlideRect WORK = {0, 0, 1024, 738};

// One search in WORK. The place is compared only when found is true; the rows that fail leave it
// empty.
struct Row {
    const char* what;
    SlideCorner corner;
    int width;
    int height;
    // Places already held, in no required order. One that lies wholly outside the work area, or
    // doesn't overlap the popup's width, must not block.
    std::vector<SlideRect> taken;
    bool found;
    SlideRect place;
};

TEST(FindStackPlace, NearestFreePlaceInEachCorner) {
    // Each step leaves 8 pixels: above a toast whose top is 538 the bottom is 530 and the top 330,
    // then 322 and 122. A fourth would need a top of 114 - 200 = -86, outside the area. A gap
    // between two toasts needs the height plus 8 on both sides: 150 pixels are too few for a
    // height of 200, which needs 216, while 124 are enough for a height of 100, which needs 116.
    const Row rows[] = {
        {"empty corner: flush in it",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {},
         true,
         {724, 538, 1024, 738}},
        {"above the one in the corner, 8 apart",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{724, 538, 1024, 738}},
         true,
         {724, 330, 1024, 530}},
        {"third in the row",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{724, 538, 1024, 738}, {724, 330, 1024, 530}},
         true,
         {724, 122, 1024, 322}},
        {"a fourth does not fit: the corner is full",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{724, 538, 1024, 738}, {724, 330, 1024, 530}, {724, 122, 1024, 322}},
         false,
         {}},
        {"bottom-left rises too",
         SLIDE_BOTTOM_LEFT,
         300,
         200,
         {{0, 538, 300, 738}, {0, 330, 300, 530}},
         true,
         {0, 122, 300, 322}},
        {"top-right drops below",
         SLIDE_TOP_RIGHT,
         300,
         200,
         {{724, 0, 1024, 200}, {724, 208, 1024, 408}},
         true,
         {724, 416, 1024, 616}},
        {"top-left drops below",
         SLIDE_TOP_LEFT,
         300,
         200,
         {{0, 0, 300, 200}},
         true,
         {0, 208, 300, 408}},
        {"the place of one that closed is taken again, nearest first",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{724, 330, 1024, 530}},
         true,
         {724, 538, 1024, 738}},
        {"a gap too small is skipped",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{724, 600, 1024, 738}, {724, 300, 1024, 450}},
         true,
         {724, 92, 1024, 292}},
        {"a gap just big enough is used",
         SLIDE_BOTTOM_RIGHT,
         300,
         100,
         {{724, 638, 1024, 738}, {724, 414, 1024, 514}},
         true,
         {724, 530, 1024, 630}},
        {"the last place ends exactly on the far edge",
         SLIDE_TOP_RIGHT,
         300,
         200,
         {{724, 0, 1024, 200}, {724, 208, 1024, 408}, {724, 416, 1024, 530}},
         true,
         {724, 538, 1024, 738}},
        {"a wider toast above counts where it overlaps",
         SLIDE_BOTTOM_RIGHT,
         200,
         100,
         {{524, 538, 1024, 738}},
         true,
         {824, 430, 1024, 530}},
        {"a toast of the other side's corner does not block",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{0, 538, 300, 738}},
         true,
         {724, 538, 1024, 738}},
        {"a place on another monitor does not count",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{1748, 538, 2048, 738}},
         true,
         {724, 538, 1024, 738}},
        {"a toast flush against the next monitor's edge is that monitor's",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{1024, 538, 1324, 738}},
         true,
         {724, 538, 1024, 738}},
        {"one pixel over the edge it is this work area's: the popup goes above it",
         SLIDE_BOTTOM_RIGHT,
         300,
         200,
         {{1023, 538, 1323, 738}},
         true,
         {724, 330, 1024, 530}},
        {"taller than the work area: no place", SLIDE_BOTTOM_RIGHT, 300, 739, {}, false, {}},
        {"exactly the work area's height fits when empty",
         SLIDE_TOP_LEFT,
         300,
         738,
         {},
         true,
         {0, 0, 300, 738}},
        {"a zero size takes no place", SLIDE_BOTTOM_RIGHT, 0, 200, {}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Values no row expects, to show that a failed search leaves the caller's rectangle
        // untouched.
        SlideRect place = {-1, -1, -1, -1};
        const bool found =
            FindStackPlace(WORK, row.corner, row.width, row.height, row.taken.data(),
                           static_cast<int>(row.taken.size()), STACK_GAP_PIXELS, &place);
        // A wrong answer ends the whole test here, since the rectangle means nothing when found is
        // wrong; later rows then don't run.
        ASSERT_EQ(found, row.found);
        const SlideRect want = row.found ? row.place : SlideRect{-1, -1, -1, -1};
        EXPECT_EQ(place.left, want.left);
        EXPECT_EQ(place.top, want.top);
        EXPECT_EQ(place.right, want.right);
        EXPECT_EQ(place.bottom, want.bottom);
    }
}

TEST(FindStackPlace, WorkAreaAwayFromTheOriginAndOtherGaps) {
    // Lies left of the origin and starts at 40, so right-hand places are reckoned from an edge at
    // 0 and left ones come out negative.
    const SlideRect work = {-1280, 40, 0, 1024};
    const SlideRect taken[] = {{-400, 824, 0, 1024}};
    SlideRect place = {};
    // With a gap of 12 the bottom is 824 - 12 = 812 and the top 812 - 200 = 612, so the gap comes
    // from the argument and not from STACK_GAP_PIXELS.
    ASSERT_TRUE(FindStackPlace(work, SLIDE_BOTTOM_RIGHT, 400, 200, taken, 1, 12, &place));
    EXPECT_EQ(place.top, 612);
    EXPECT_EQ(place.left, -400);
    // A gap of 0 makes them flush.
    ASSERT_TRUE(FindStackPlace(work, SLIDE_BOTTOM_RIGHT, 400, 200, taken, 1, 0, &place));
    EXPECT_EQ(place.bottom, 824);
    // A negative gap, which would let toasts overlap, is refused although there is room.
    EXPECT_FALSE(FindStackPlace(work, SLIDE_BOTTOM_RIGHT, 400, 200, taken, 1, -1, &place));
}

TEST(StackSlideArea, EdgeMovedToThePlace) {
    // For a bottom corner only the bottom edge moves, to the place's own bottom; for a top corner
    // only the top edge does. The slide thus starts from the toast's place instead of the screen's
    // edge.
    const SlideRect bottom = StackSlideArea(WORK, {724, 330, 1024, 530}, SLIDE_BOTTOM_RIGHT);
    EXPECT_EQ(bottom.bottom, 530);
    EXPECT_EQ(bottom.top, 0);
    const SlideRect top = StackSlideArea(WORK, {0, 208, 300, 408}, SLIDE_TOP_LEFT);
    EXPECT_EQ(top.top, 208);
    EXPECT_EQ(top.bottom, 738);
    // The slide then ends on the place itself.
    const SlidePoint end = SlidePosition(bottom, 300, 200, 0, SLIDE_BOTTOM_RIGHT);
    // At offset 0 the popup sits flush in the narrowed area: x is 1024 - 300 = 724 and y is 530 -
    // 200 = 330, the left and top of the place.
    EXPECT_EQ(end.x, 724);
    EXPECT_EQ(end.y, 330);
}

} // namespace
