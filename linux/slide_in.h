// SPDX-License-Identifier: Apache-2.0
// The slide-in on Linux: the popup moves into a corner of its monitor's work
// area along the shared path, shaped at every step to the part of it that
// lies inside the work area.
#pragma once

#include "linux/popup.h"
#include "rules/slide_path.h"

// Maps the popup with an empty shape where it will end (window managers keep
// a window's first position inside the work area), then slides it in from
// the start of the path.
void StartSlideIn(Popup* popup, const SlideRect& workArea);

// Where a slide still on its way ends: the popup's rectangle flush in its
// corner. False when no slide is on its way.
bool SlideEnd(SlideRect* end);
