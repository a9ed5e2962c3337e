// What the program does with the browser control's events: one operation per
// event of DWebBrowserEvents2, in the order of the table the event sink
// keeps, and after those eighteen the two events that came later. A plain interface without
// reference counting; the sink never owns its handler, so the destructor is protected and not part
// of the table.
#pragma once

#include "platform/win32.h"

class IBrowserEventHandler {
  public:
    virtual void CommandStateChange(LONG command, LONG enable) = 0;
    virtual void ProgressChange(LONG progress, LONG progressMax) = 0;
    // The browser object that navigates (the control itself, or a frame's),
    // the event's other arguments as the variants they refer to, and the
    // flag that cancels the navigation. Never null.
    virtual void BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags,
                                 VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                                 VARIANT_BOOL* cancel) = 0;
    // Receives null: the status text is not passed on.
    virtual void StatusTextChange(const char* text) = 0;
    virtual void DownloadBegin() = 0;
    virtual void DownloadComplete() = 0;
    // The page title in the ANSI code page, at most 511 bytes, never null.
    virtual void TitleChange(const char* title) = 0;
    // Never called.
    virtual void PropertyChange(BSTR property) = 0;
    // Where a new window's browser may be handed back, and the flag that
    // cancels the new window. Never null.
    virtual void NewWindow2(IDispatch** dispatch, VARIANT_BOOL* cancel) = 0;
    // These receive null, null.
    virtual void NavigateComplete2(IDispatch* dispatch, VARIANT* address) = 0;
    virtual void DocumentComplete(IDispatch* dispatch, VARIANT* address) = 0;
    virtual void OnQuit() = 0;
    // These receive 0 in place of the event's value.
    virtual void OnVisible(LONG visible) = 0;
    virtual void OnToolBar(LONG toolBar) = 0;
    virtual void OnMenuBar(LONG menuBar) = 0;
    virtual void OnStatusBar(LONG statusBar) = 0;
    virtual void OnFullScreen(LONG fullScreen) = 0;
    virtual void OnTheaterMode(LONG theaterMode) = 0;
    // The page asks to close its window (window.close()): the closing is the
    // control's own unless cancel is set. isChildWindow as the event gives it.
    virtual void WindowClosing(VARIANT_BOOL isChildWindow, VARIANT_BOOL* cancel) = 0;
    // NewWindow2 with the new window's address: url, and the page that asks
    // for it, urlContext (either may be null).
    virtual void NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, LONG flags, BSTR urlContext,
                            BSTR url) = 0;

  protected:
    ~IBrowserEventHandler() = default;
};
