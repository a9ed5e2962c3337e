// What a page may make the program do beyond drawing itself: where its links
// and the windows it opens go, and that it starts no download.
//
// A web address goes to the default browser (with links=browser) only for a
// user's own click or key, once per press; everything else a page opens loads
// in the popup, and a page opens nothing at all without a user's gesture.
#pragma once

#include "linux/popup.h"

// Connects the view's navigation and new-window signals, counts the user's
// presses on it, and cancels every download the context starts.
void AddPagePolicy(Popup* popup, WebKitWebContext* context);
