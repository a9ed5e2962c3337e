// SPDX-License-Identifier: Apache-2.0
// Where the page's reach ends, as the control tells it: the facts of each
// navigation and new window the control asks about, for the shared rule
// (rules/page_navigation.h) to decide, and the program's record of whether
// the top shows the popup's own page. The control's events say neither
// whether a navigation is a form's nor whether the user started it (only
// NewWindow3 does), so a load without post data is an untold get.
#pragma once

#include "rules/page_navigation.h"
#include "platform/win32.h"

// The program is about to load its document itself (at start): the top's
// next BeforeNavigate2 is that load.
void ExpectDocumentLoad();

// BeforeNavigate2: browser is the control itself or a frame's browser
// object, url and postData the event's (references to) variants. An allowed
// navigation of the top keeps the record of ShowsOwnPageAfter.
NavigationAnswer DecideBeforeNavigate(IDispatch* browser, const VARIANT* url,
                                      const VARIANT* postData);

// NewWindow3: its flags, the page that asks (urlContext) and the address.
NavigationAnswer DecideNewWindow(LONG flags, BSTR urlContext, BSTR url);

// The top shows the popup's own page now: the record says so and the
// control's own address is local to the document.
bool TopShowsOwnPage();

// NewWindow3's flags say that a click or a key press of the user's, or the
// user's own "open in new window", started the window.
bool IsUserStartedWindow(LONG flags);
