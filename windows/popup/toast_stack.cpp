// SPDX-License-Identifier: Apache-2.0
#include "popup/toast_stack.h"

#include "app/app_state.h"
#include "popup/dpi_scaling.h"
#include "popup/popup_monitor.h"
#include "rules/stack_place.h"
#include "rules/wrapping_math.h"
#include "platform/win32.h"

const char STACK_MUTEX_NAME[] = "Local\\CorvaleToastStack";
const char STACK_PLACE_PROPERTY[] = "CorvaleStackPlace";
const char STACK_SIZE_PROPERTY[] = "CorvaleStackSize";

namespace {

// Choosing takes a few calls; a holder that keeps the mutex longer has hung,
// and the popup then ends in the corner as it would without the option.
const DWORD STACK_LOCK_WAIT_MS = 2000;
// A bound on the walk over the desktop's windows, whatever the system gives.
const int MOST_WINDOWS_WALKED = 4096;

HANDLE PackPair(int low, int high) {
    const DWORD packed = MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high));
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(packed));
}

int LowOf(HANDLE value) {
    return static_cast<SHORT>(LOWORD(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(value))));
}

int HighOf(HANDLE value) {
    return static_cast<SHORT>(HIWORD(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(value))));
}

// A size is never 0 x 0, so an absent size property marks a window that has
// published nothing.
bool ReadPublishedPlace(HWND window, SlideRect* place) {
    HANDLE size = GetPropA(window, STACK_SIZE_PROPERTY);
    if (size == NULL)
        return false;
    HANDLE corner = GetPropA(window, STACK_PLACE_PROPERTY);
    const int left = LowOf(corner);
    const int top = HighOf(corner);
    *place = {left, top, Add32(left, LowOf(size)), Add32(top, HighOf(size))};
    return true;
}

int ReadPlacesTaken(SlideRect* taken) {
    int count = 0;
    HWND other = NULL;
    for (int walked = 0; walked < MOST_WINDOWS_WALKED && count < STACK_MOST_PLACES; ++walked) {
        other = FindWindowExA(NULL, other, AppState.popup.className, NULL);
        if (other == NULL)
            break;
        if (other != AppState.popup.window && ReadPublishedPlace(other, &taken[count]))
            ++count;
    }
    return count;
}

void PublishPlace(const SlideRect& place) {
    HWND popup = AppState.popup.window;
    SetPropA(popup, STACK_PLACE_PROPERTY, PackPair(place.left, place.top));
    SetPropA(popup, STACK_SIZE_PROPERTY,
             PackPair(Sub32(place.right, place.left), Sub32(place.bottom, place.top)));
}

int StackGap() {
    if (AppState.popup.dpi == 0)
        return STACK_GAP_PIXELS;
    return ScaleToDpi(STACK_GAP_PIXELS, AppState.popup.dpi);
}

// The work area, as the stack's rules take it.
SlideRect StackWorkArea() {
    RECT area = {0, 0, 0, 0};
    ReadPopupWorkArea(&area);
    return {area.left, area.top, area.right, area.bottom};
}

// The place is this popup's: published for the others, and the area its
// slide ends in.
void HoldPlace(const SlideRect& work, const SlideRect& place) {
    PublishPlace(place);
    AppState.stack.area = StackSlideArea(work, place, AppState.options.behaviour.corner);
    AppState.stack.placed = TRUE;
}

// Under the mutex: read what the others hold, take the free place, publish it.
void TakeFreePlace() {
    const SlideRect work = StackWorkArea();
    SlideRect taken[STACK_MOST_PLACES];
    const int count = ReadPlacesTaken(taken);
    SlideRect place;
    const SlideCorner corner = AppState.options.behaviour.corner;
    if (!FindStackPlace(work, corner, AppState.slide.width, AppState.slide.height, taken, count,
                        StackGap(), &place))
        return;
    HoldPlace(work, place);
}

} // namespace

// An abandoned mutex is owned all the same: its holder ended, and what it
// published went with its window.
void ChooseStackPlace() {
    if (!AppState.options.behaviour.stack || AppState.stack.chosen)
        return;
    AppState.stack.chosen = TRUE;
    HANDLE lock = CreateMutexA(NULL, FALSE, STACK_MUTEX_NAME);
    if (lock == NULL)
        return;
    const DWORD waited = WaitForSingleObject(lock, STACK_LOCK_WAIT_MS);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        TakeFreePlace();
        ReleaseMutex(lock);
    }
    CloseHandle(lock);
}

bool StackedSlideArea(SlideRect* area) {
    if (!AppState.stack.placed)
        return false;
    *area = AppState.stack.area;
    return true;
}

void TakeStackPlace(const SlideRect& place) {
    if (!AppState.options.behaviour.stack)
        return;
    AppState.stack.chosen = TRUE;
    HoldPlace(StackWorkArea(), place);
}

bool HeldStackPlace(SlideRect* place) {
    return AppState.stack.placed && ReadPublishedPlace(AppState.popup.window, place);
}

void WithdrawStackPlace() {
    if (!AppState.stack.placed)
        return;
    AppState.stack.placed = FALSE;
    RemovePropA(AppState.popup.window, STACK_SIZE_PROPERTY);
    RemovePropA(AppState.popup.window, STACK_PLACE_PROPERTY);
}
