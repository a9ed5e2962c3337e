#include "browser/page_handlers.h"

#include "app/app_state.h"
#include "browser/browser_host.h"
#include "popup/popup_window.h"
#include "popup/slide_in.h"
#include "text/bounded_text.h"
#include "text/launch_options.h"
#include "text/page_title.h"
#include "platform/win32.h"

namespace {

const int OPTION_SIZE = 256;

// Page events change nothing once the popup or the host window is gone.
bool WindowsExist() {
    return IsWindow(AppState.popupWindow) && IsWindow(g_browserHost.m_hWnd);
}

// A popup given a corner but no slide is placed in its corner as it is first
// shown, instead of where the centring put it; its time limit runs from then.
void ShowPopup() {
    const bool first = !AppState.shownOnce;
    AppState.shownOnce = TRUE;
    if (first && AppState.behaviour.cornerGiven && AppState.animateOption[0] == 0)
        PlaceInCorner();
    // With "activate" at "no" the popup shows without taking the focus.
    ShowWindow(AppState.popupWindow, AppState.behaviour.noActivate ? SW_SHOWNA : SW_SHOW);
    if (first)
        StartTimeLimit();
}

bool ScrollBarOptionIsNo() {
    char value[OPTION_SIZE] = {};
    GetLaunchOption("scrollbar", value, OPTION_SIZE);
    return IsOptionWord(value, "no");
}

} // namespace

// A proper title becomes the caption and shows the popup, whatever the
// "hidden" option says.
void PopupEventHandler::TitleChange(const char* title) {
    if (!WindowsExist())
        return;
    if (!IsProperTitle(title, AppState.firstArgument))
        return;
    // Cut, when it must be, at a whole character, as the title's own
    // conversion cuts: a lone lead byte would end the caption in half a
    // character.
    BoundedCopyWhole(AppState.captionText, title, sizeof AppState.captionText);
    SetWindowTextA(AppState.popupWindow, AppState.captionText);
    ShowWindow(g_browserHost.m_hWnd, SW_SHOW);
    g_browserHost.SetVisible(true);
    ShowPopup();
}

// Runs in full at every completion: one more slide step (empty once the slide
// is over) and the timer set again, which replaces the running one.
void PopupEventHandler::DocumentComplete(IDispatch*, VARIANT*) {
    if (!WindowsExist())
        return;
    if (AppState.animateOption[0] != 0) {
        SlideStep();
        SetTimer(AppState.popupWindow, SLIDE_TIMER_ID, SLIDE_TIMER_PERIOD, NULL);
    }
    if (ScrollBarOptionIsNo())
        g_browserHost.SetScrollBar(false);
    ShowWindow(g_browserHost.m_hWnd, SW_SHOW);
    if (IsOptionWord(AppState.hiddenOption, "on"))
        return;
    g_browserHost.SetVisible(true);
    ShowPopup();
}

// The events the popup does not react to.
void PopupEventHandler::CommandStateChange(LONG, LONG) {}
void PopupEventHandler::ProgressChange(LONG, LONG) {}
void PopupEventHandler::BeforeNavigate2(IDispatch*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                        VARIANT*, VARIANT_BOOL*) {}
void PopupEventHandler::StatusTextChange(const char*) {}
void PopupEventHandler::DownloadBegin() {}
void PopupEventHandler::DownloadComplete() {}
void PopupEventHandler::PropertyChange(BSTR) {}
void PopupEventHandler::NewWindow2(IDispatch**, VARIANT_BOOL*) {}
void PopupEventHandler::NavigateComplete2(IDispatch*, VARIANT*) {}
void PopupEventHandler::OnQuit() {}
void PopupEventHandler::OnVisible(LONG) {}
void PopupEventHandler::OnToolBar(LONG) {}
void PopupEventHandler::OnMenuBar(LONG) {}
void PopupEventHandler::OnStatusBar(LONG) {}
void PopupEventHandler::OnFullScreen(LONG) {}
void PopupEventHandler::OnTheaterMode(LONG) {}
