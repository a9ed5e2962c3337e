// The popup's reactions to page events: the page title becomes the caption,
// a completed document starts the slide-in and shows the popup, the page's
// window.close() closes the popup, and with "links" at "browser" web
// addresses the page follows go to the shell instead.
#pragma once

#include "browser/event_handler.h"

class PopupEventHandler : public IBrowserEventHandler {
  public:
    void CommandStateChange(LONG command, LONG enable) override;
    void ProgressChange(LONG progress, LONG progressMax) override;
    void BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags,
                         VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                         VARIANT_BOOL* cancel) override;
    void StatusTextChange(const char* text) override;
    void DownloadBegin() override;
    void DownloadComplete() override;
    void TitleChange(const char* title) override;
    void PropertyChange(BSTR property) override;
    void NewWindow2(IDispatch** dispatch, VARIANT_BOOL* cancel) override;
    void NavigateComplete2(IDispatch* dispatch, VARIANT* address) override;
    void DocumentComplete(IDispatch* dispatch, VARIANT* address) override;
    void OnQuit() override;
    void OnVisible(LONG visible) override;
    void OnToolBar(LONG toolBar) override;
    void OnMenuBar(LONG menuBar) override;
    void OnStatusBar(LONG statusBar) override;
    void OnFullScreen(LONG fullScreen) override;
    void OnTheaterMode(LONG theaterMode) override;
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
