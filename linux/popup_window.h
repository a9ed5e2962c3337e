// SPDX-License-Identifier: Apache-2.0
// The popup window: created unmapped around the page, shown when the page
// has loaded or has a proper title, placed by the options, closed by the user,
// a timeout, a key or the page.
#pragma once

#include "linux/popup.h"
#include "rules/popup_name.h"

// Builds the window around popup->view and realizes it, still unmapped.
void CreatePopupWindow(Popup* popup);

// The page has finished loading, or reported a proper title: shows the
// popup unless "hidden" is "on" and no proper title has come.
void ShowPopupForPage(Popup* popup);

void SetPopupTitle(Popup* popup, const char* title);

// Where the shown popup stands, for a popup of the same id= that replaces
// it; false before it has been shown.
bool PopupPlace(Popup* popup, ReplacedPlace* place);

// Ends the main loop; the process exits with exitCode. The first close wins.
void ClosePopup(Popup* popup, int exitCode);
