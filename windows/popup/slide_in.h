// SPDX-License-Identifier: Apache-2.0
// The slide-in: the popup rises into a bottom corner of the work area (or
// drops into a top corner), nine pixels per step, clipped at the work area's
// edge until it stands whole. The corner is the "corner" option's, bottom-right
// without it.
#pragma once

#include "rules/popup_name.h"

#include "rules/slide_path.h"
#include "platform/win32.h"

// The slide's state: the offset still to go (it starts SLIDE_START_OFFSET
// short of the corner), the popup's outer size as the slide read it, the
// pixels per step, and whether the first step has run.
struct SlideState {
    DWORD offset = SLIDE_START_OFFSET;
    LONG width = 0;
    LONG height = 0;
    DWORD step = SLIDE_STEP_PIXELS;
    BOOL begun = FALSE;
};

// The slide-in's timer on the popup: identifier and period in milliseconds.
enum { SLIDE_TIMER_ID = 1, SLIDE_TIMER_PERIOD = SLIDE_PERIOD_MS };

// One step of the slide. Does nothing once the popup stands in its final place.
void SlideStep();

// Puts the popup where the slide would end: flush in the corner of the work
// area. For a popup that is given a corner but does not slide.
void PlaceInCorner();

// The popup's DPI changed: the offset left and the step are taken to the new DPI.
void RescaleSlide(UINT oldDpi, UINT newDpi);

// The popup changed size under the slide's region: the region is made again
// for the size it has now, at the current offset. Nothing moves.
void ReshapeSlideRegion();

// Where the shown popup stands, for a popup of the same id= that replaces it:
// a slide still on its way counts where it ends. False before it was shown.
bool PopupPlace(ReplacedPlace* place);

// A popup that replaces another stands where that one stood (on its corner
// when it belongs in one), holds its place in the stack, and does not slide.
void StandInReplacedPlace(const ReplacedPlace& place);
