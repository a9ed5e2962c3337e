// SPDX-License-Identifier: Apache-2.0
// What a page may make the program do beyond drawing itself: where its links
// and the windows it opens go, and that it starts no download.
//
// Every navigation, new window and response is one decision of the shared
// navigation rule (rules/page_navigation.h): this file gathers its facts from
// WebKit and carries the answer out. A web address goes to the default
// browser (with links=browser) only for a user's own click or key, once per
// press; a window the page opens loads in the popup, and a page opens nothing
// at all without a user's gesture.
#pragma once

#include "linux/popup.h"

// Connects the view's one decision handler and its new-window signal, keeps
// the record of whether the top shows the popup's own page, counts the
// user's presses on the view, and cancels every download the context starts.
void AddPagePolicy(Popup* popup, WebKitWebContext* context);

// The program itself is about to load this address into the top: its
// document at start, or the page again on a reload it asks for.
void ExpectProgramLoad(const char* uri);

// The popup's own page asked for a window with this address (its
// window.open, a click on one of its links): a window that WebKit then asks
// for with this address, within a second, has the page as its opener.
void NoteOpenedAddress(const char* address);

// The top shows the popup's own page: the only one whose calls count.
bool ShowsOwnPage(const Popup* popup);
