// The slide-in: the popup rises into the bottom-right corner of the work area,
// nine pixels per step, clipped at the work area's bottom edge until it stands whole.
#pragma once

#include "popup/slide_path.h"

// The slide-in's timer on the popup: identifier and period in milliseconds.
enum { SLIDE_TIMER_ID = 1, SLIDE_TIMER_PERIOD = SLIDE_PERIOD_MS };

// One step of the slide. Does nothing once the popup stands in its final place.
void SlideStep();
