// SPDX-License-Identifier: Apache-2.0
// The popup's reactions to page events: the page title becomes the caption,
// a completed document starts the slide-in and shows the popup, the page's
// window.close() closes the popup, and with "links" at "browser" web
// addresses the page follows go to the shell instead.
#pragma once

#include "browser/event_handler.h"

// The other events keep the base's empty handling. NewWindow2 among them
// carries no address, so it cannot tell a web window from a local one:
// NewWindow3 decides.
class PopupEventHandler : public IBrowserEventHandler {
  public:
    // Made at start-up with the other process-wide objects, not kept as
    // initialised data.
    PopupEventHandler() {}
    void BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags,
                         VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                         VARIANT_BOOL* cancel) override;
    void TitleChange(const char* title) override;
    void DocumentComplete(IDispatch* dispatch, VARIANT* address) override;
    void WindowClosing(VARIANT_BOOL isChildWindow, VARIANT_BOOL* cancel) override;
    void NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, LONG flags, BSTR urlContext,
                    BSTR url) override;
};

// The program's one handler, handed to the browser host when the popup is created.
extern PopupEventHandler g_popupEventHandler;

// The load deadline's timer on the popup; the slide's is 1, the time limit's 2.
enum { LOAD_DEADLINE_TIMER_ID = 3 };

// Started as the page is asked for: a page whose load never completes (a
// picture from a server that never answers) would keep the popup hidden for
// ever. The first DocumentComplete ends it.
void StartLoadDeadline();

// The deadline's tick: the page is shown as it stands, as a completed one is;
// a popup that "hidden" keeps back for a proper title stays hidden, and its
// time limit counts from now.
void PassLoadDeadline();
