// SPDX-License-Identifier: Apache-2.0
// What the program does with the browser control's events: one operation per
// event of DWebBrowserEvents2, in the order of the table the event sink
// keeps, and after those eighteen the two events that came later. Each does
// nothing unless a handler overrides it, so a handler names only the events
// it reacts to. A plain base without reference counting; the sink never owns
// its handler, so the destructor is protected and not part of the table.
#pragma once

#include "platform/win32.h"

class IBrowserEventHandler {
  public:
    virtual void CommandStateChange(LONG /*command*/, LONG /*enable*/) {}
    virtual void ProgressChange(LONG /*progress*/, LONG /*progressMax*/) {}
    // The browser object that navigates (the control itself, or a frame's),
    // the event's other arguments as the variants they refer to, and the
    // flag that cancels the navigation. Never null.
    virtual void BeforeNavigate2(IDispatch* /*dispatch*/, VARIANT* /*url*/, VARIANT* /*flags*/,
                                 VARIANT* /*targetFrameName*/, VARIANT* /*postData*/,
                                 VARIANT* /*headers*/, VARIANT_BOOL* /*cancel*/) {}
    // Receives null: the status text is not passed on.
    virtual void StatusTextChange(const char* /*text*/) {}
    virtual void DownloadBegin() {}
    virtual void DownloadComplete() {}
    // The page title in the ANSI code page, at most 511 bytes, never null.
    virtual void TitleChange(const char* /*title*/) {}
    // Never called.
    virtual void PropertyChange(BSTR /*property*/) {}
    // Where a new window's browser may be handed back, and the flag that
    // cancels the new window. Never null.
    virtual void NewWindow2(IDispatch** /*dispatch*/, VARIANT_BOOL* /*cancel*/) {}
    // These receive null, null.
    virtual void NavigateComplete2(IDispatch* /*dispatch*/, VARIANT* /*address*/) {}
    virtual void DocumentComplete(IDispatch* /*dispatch*/, VARIANT* /*address*/) {}
    virtual void OnQuit() {}
    // These receive 0 in place of the event's value.
    virtual void OnVisible(LONG /*visible*/) {}
    virtual void OnToolBar(LONG /*toolBar*/) {}
    virtual void OnMenuBar(LONG /*menuBar*/) {}
    virtual void OnStatusBar(LONG /*statusBar*/) {}
    virtual void OnFullScreen(LONG /*fullScreen*/) {}
    virtual void OnTheaterMode(LONG /*theaterMode*/) {}
    // The page asks to close its window (window.close()): the closing is the
    // control's own unless cancel is set. isChildWindow as the event gives it.
    virtual void WindowClosing(VARIANT_BOOL /*isChildWindow*/, VARIANT_BOOL* /*cancel*/) {}
    // NewWindow2 with the new window's address: url, and the page that asks
    // for it, urlContext (either may be null).
    virtual void NewWindow3(IDispatch** /*dispatch*/, VARIANT_BOOL* /*cancel*/, LONG /*flags*/,
                            BSTR /*urlContext*/, BSTR /*url*/) {}

  protected:
    ~IBrowserEventHandler() = default;
};
