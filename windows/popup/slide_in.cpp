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
    if (!GetWindowRect(AppState.popupWindow, &outer))
        return;
    AppState.slideWidth = Sub32(outer.right, outer.left);
    AppState.slideHeight = Sub32(outer.bottom, outer.top);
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
    const LONG offset = static_cast<LONG>(AppState.slideOffset);
    const SlideRect part = SlideVisiblePart(AppState.slideWidth, AppState.slideHeight, offset,
                                            AppState.options.behaviour.corner);
    HRGN visible = CreateRectRgn(part.left, part.top, part.right, part.bottom);
    // The window owns the region from here on and frees the one it replaces.
    SetWindowRgn(AppState.popupWindow, visible, TRUE);
}

} // namespace

void SlideStep() {
    if (AppState.slideOffset == 0)
        return;
    AppState.slideOffset = NextSlideOffsetBy(AppState.slideOffset, AppState.slideStep);
    const bool first = !AppState.slideBegun;
    AppState.slideBegun = TRUE;
    ReadSlideSize();
    // Chosen before the first step, so that the place counts while it slides.
    if (first)
        ChooseStackPlace();
    SetSlideRegion();

    const LONG offset = static_cast<LONG>(AppState.slideOffset);
    const SlideCorner corner = AppState.options.behaviour.corner;
    const SlidePoint place =
        SlidePosition(WorkArea(), AppState.slideWidth, AppState.slideHeight, offset, corner);
    SetWindowPos(AppState.popupWindow, NULL, place.x, place.y, 0, 0, SLIDE_MOVE_FLAGS);
}

// Where the slide would end, at once: flush in the corner, whole.
void PlaceInCorner() {
    ReadSlideSize();
    ChooseStackPlace();
    const SlidePoint place = SlidePosition(WorkArea(), AppState.slideWidth, AppState.slideHeight, 0,
                                           AppState.options.behaviour.corner);
    SetWindowPos(AppState.popupWindow, NULL, place.x, place.y, 0, 0, CORNER_PLACE_FLAGS);
}

void RescaleSlide(UINT oldDpi, UINT newDpi) {
    const int offset = static_cast<int>(AppState.slideOffset);
    AppState.slideOffset = static_cast<DWORD>(RescaleForDpi(offset, oldDpi, newDpi));
    AppState.slideStep = static_cast<DWORD>(ScaleToDpi(SLIDE_STEP_PIXELS, newDpi));
}

void ReshapeSlideRegion() {
    ReadSlideSize();
    SetSlideRegion();
}
