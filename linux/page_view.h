// SPDX-License-Identifier: Apache-2.0
// The page: a WebKit web view with ephemeral website data, the page-facing
// options, and the script bridge behind window.external.close.
#pragma once

#include "linux/popup.h"

// Creates popup->view and starts loading the document into it.
void CreatePageView(Popup* popup);

// Loads the page again from the document, not from any cache.
void ReloadPage(Popup* popup);
