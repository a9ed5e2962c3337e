// SPDX-License-Identifier: Apache-2.0
#include "popup/slide_in.h"

#include "app/app_state.h"
#include "popup/dpi_scaling.h"
#include "popup/popup_monitor.h"
#include "popup/toast_stack.h"
#include "rules/slide_path.h"
#include "rules/wrapping_math.h"
#include "platform/win32.h"

namespace {

const UINT SLIDE_MOVE_FLAGS = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
const UINT CORNER_PLACE_FLAGS = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

// The slide works with the popup's outer size as the system has it now, not as
// it was asked for: the system may have held the popup to its minimum tracking
// size, and a popup with a sizing border may have been resized since creation.
// The window rectangle is unaffected by a window region, so a region set for
// the "region" option or by an earlier step does not shrink it. When the popup
// cannot be read, the last known size stays.
void ReadSlideSize() {
    RECT outer = {0, 0, 0, 0};
    if (!GetWindowRect(AppState.popup.window, &outer))
        return;
    AppState.slide.width = Sub32(outer.right, outer.left);
    AppState.slide.height = Sub32(outer.bottom, outer.top);
}

// With a stacked place taken, the area that ends on it, which stays put.
SlideRect WorkArea() {
    SlideRect stacked;
    if (StackedSlideArea(&stacked))
        return stacked;
    RECT work = {0, 0, 0, 0};
    ReadPopupWorkArea(&work);
    return {work.left, work.top, work.right, work.bottom};
}

// The part of the popup inside the work area at the current offset.
void SetSlideRegion() {
    const LONG offset = static_cast<LONG>(AppState.slide.offset);
    const SlideRect part = SlideVisiblePart(AppState.slide.width, AppState.slide.height, offset,
                                            AppState.options.behaviour.corner);
    HRGN visible = CreateRectRgn(part.left, part.top, part.right, part.bottom);
    // The window owns the region from here on and frees the one it replaces.
    SetWindowRgn(AppState.popup.window, visible, TRUE);
}

} // namespace

void SlideStep() {
    if (AppState.slide.offset == 0)
        return;
    AppState.slide.offset = NextSlideOffsetBy(AppState.slide.offset, AppState.slide.step);
    const bool first = !AppState.slide.begun;
    AppState.slide.begun = TRUE;
    ReadSlideSize();
    // Chosen before the first step, so that the place counts while it slides.
    if (first)
        ChooseStackPlace();
    SetSlideRegion();

    const LONG offset = static_cast<LONG>(AppState.slide.offset);
    const SlideCorner corner = AppState.options.behaviour.corner;
    const SlidePoint place =
        SlidePosition(WorkArea(), AppState.slide.width, AppState.slide.height, offset, corner);
    SetWindowPos(AppState.popup.window, NULL, place.x, place.y, 0, 0, SLIDE_MOVE_FLAGS);
}

// Where the slide would end, at once: flush in the corner, whole.
void PlaceInCorner() {
    ReadSlideSize();
    ChooseStackPlace();
    const SlidePoint place = SlidePosition(WorkArea(), AppState.slide.width, AppState.slide.height,
                                           0, AppState.options.behaviour.corner);
    SetWindowPos(AppState.popup.window, NULL, place.x, place.y, 0, 0, CORNER_PLACE_FLAGS);
}

bool PopupPlace(ReplacedPlace* place) {
    RECT outer = {0, 0, 0, 0};
    if (!AppState.popup.shownOnce || !GetWindowRect(AppState.popup.window, &outer))
        return false;
    place->outer = {outer.left, outer.top, outer.right, outer.bottom};
    if (AppState.options.animate && AppState.slide.offset != 0) {
        ReadSlideSize();
        const SlidePoint end = SlidePosition(WorkArea(), AppState.slide.width, AppState.slide.height,
                                             0, AppState.options.behaviour.corner);
        place->outer = {end.x, end.y, end.x + AppState.slide.width, end.y + AppState.slide.height};
    }
    place->stacked = HeldStackPlace(&place->stackPlace);
    return true;
}

void StandInReplacedPlace(const ReplacedPlace& place) {
    ReadSlideSize();
    const bool inCorner = AppState.options.animate || AppState.options.behaviour.cornerGiven;
    const SlideRect rect = ReplacementRect(place.outer, AppState.slide.width, AppState.slide.height,
                                           inCorner, AppState.options.behaviour.corner);
    SetWindowPos(AppState.popup.window, NULL, rect.left, rect.top, 0, 0, CORNER_PLACE_FLAGS);
    TakeStackPlace(place.stacked ? place.stackPlace : place.outer);
}

void RescaleSlide(UINT oldDpi, UINT newDpi) {
    const int offset = static_cast<int>(AppState.slide.offset);
    AppState.slide.offset = static_cast<DWORD>(RescaleForDpi(offset, oldDpi, newDpi));
    AppState.slide.step = static_cast<DWORD>(ScaleToDpi(SLIDE_STEP_PIXELS, newDpi));
}

void ReshapeSlideRegion() {
    ReadSlideSize();
    SetSlideRegion();
}
