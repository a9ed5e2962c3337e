// SPDX-License-Identifier: Apache-2.0
// What the popup tells assistive technology through GTK's accessibility
// objects (and so over AT-SPI): its window's role, named by its caption, and
// for a toast one announcement of what it says as it first appears. The page
// itself is WebKit's own accessible document inside the window.
#pragma once

#include "linux/popup.h"

// Gives the window its role; called as the window is made.
void SetPopupRole(Popup* popup);

// Called once, at the first show: a toast (without announce=no) reads its
// page's visible text and announces it with the caption.
void AnnounceShownPopup(Popup* popup);
