// SPDX-License-Identifier: Apache-2.0
#include "browser/page_handlers.h"

#include "app/app_state.h"
#include "app/main.h"
#include "app/named_popup.h"
#include "browser/browser_host.h"
#include "browser/page_boundary.h"
#include "browser/page_channel.h"
#include "popup/popup_accessibility.h"
#include "popup/popup_window.h"
#include "popup/slide_in.h"
#include "popup/time_limit.h"
#include "text/bounded_text.h"
#include "text/launch_options.h"
#include "rules/page_title.h"
#include "rules/web_address.h"
#include "platform/win32.h"

namespace {

// The longest address the system's browser takes, and its zero.
const int ADDRESS_SIZE = 2084;
// The longest period a window timer takes, in whole seconds.
const int LONGEST_TIMER_SECONDS = 0x7FFFFFFF / 1000;

// Page events change nothing once the popup or the host window is gone.
bool WindowsExist() {
    return IsWindow(AppState.popup.window) && IsWindow(g_browserHost.m_hWnd);
}

// The address in the ANSI code page, as the shell takes it, when it is a web
// address. One too long for the buffer is left to the control.
bool WebAddressOf(BSTR url, char* address, int size) {
    if (url == nullptr)
        return false;
    if (WideCharToMultiByte(CP_ACP, 0, url, -1, address, size, NULL, NULL) <= 0)
        return false;
    return IsWebAddress(address);
}

// The turn of the message loop in which a web address last went to the shell;
// none yet at the start.
unsigned long g_lastShellTurn = 0;
bool g_shellUsed = false;

// At most one address goes to the shell in one turn of the loop: a click that
// runs window.open twenty times opens the browser once.
void OpenInBrowserOncePerTurn(const char* address) {
    const unsigned long turn = g_browserHost.messageTurn;
    if (g_shellUsed && turn == g_lastShellTurn)
        return;
    g_shellUsed = true;
    g_lastShellTurn = turn;
    ShellOpen(NULL, address, "");
}

// Read afresh at every completion, as it always was.
// A web address goes to the browser (at most once a turn); false for one
// that is too long for the shell's buffer, which is left to the control.
bool OpenedInBrowser(BSTR url) {
    char address[ADDRESS_SIZE];
    if (!WebAddressOf(url, address, ADDRESS_SIZE))
        return false;
    OpenInBrowserOncePerTurn(address);
    return true;
}

bool ScrollBarOptionIsNo() {
    ReadCommandLineOption("scrollbar", &AppState.options);
    return AppState.options.noScrollBars;
}

// A completed page, or one the load deadline shows as it stands: one more
// slide step (empty once the slide is over) and the slide's timer set again,
// which replaces the running one; shown unless "hidden" waits for a title.
void ShowLoadedPage() {
    if (AppState.options.animate) {
        SlideStep();
        SetTimer(AppState.popup.window, SLIDE_TIMER_ID, SLIDE_TIMER_PERIOD, NULL);
    }
    if (ScrollBarOptionIsNo())
        g_browserHost.SetScrollBar(false);
    ShowWindow(g_browserHost.m_hWnd, SW_SHOW);
    if (AppState.options.hidden) {
        LetReplacedPopupGo();
        return;
    }
    g_browserHost.SetVisible(true);
    ShowPopup();
}

void EndLoadDeadline() {
    if (!AppState.popup.loadDeadlineRunning)
        return;
    AppState.popup.loadDeadlineRunning = false;
    KillTimer(AppState.popup.window, LOAD_DEADLINE_TIMER_ID);
}

} // namespace

// A proper title becomes the caption and shows the popup, whatever the
// "hidden" option says.
void PopupEventHandler::TitleChange(const char* title) {
    if (!WindowsExist())
        return;
    if (!IsProperTitle(title, AppState.popup.firstArgument))
        return;
    // Cut, when it must be, at a whole character, as the title's own
    // conversion cuts: a lone lead byte would end the caption in half a
    // character.
    BoundedCopyWhole(AppState.popup.captionText, title, sizeof AppState.popup.captionText);
    SetWindowTextA(AppState.popup.window, AppState.popup.captionText);
    RenamePopupForAccessibility();
    ShowWindow(g_browserHost.m_hWnd, SW_SHOW);
    g_browserHost.SetVisible(true);
    ShowPopup();
}

// Runs in full at every completion, a frame's too.
void PopupEventHandler::DocumentComplete(IDispatch*, VARIANT*) {
    EndLoadDeadline();
    if (!WindowsExist())
        return;
    ShowLoadedPage();
}

void StartLoadDeadline() {
    int seconds = AppState.options.behaviour.loadWaitSeconds;
    if (seconds > LONGEST_TIMER_SECONDS)
        seconds = LONGEST_TIMER_SECONDS;
    AppState.popup.loadDeadlineRunning = true;
    SetTimer(AppState.popup.window, LOAD_DEADLINE_TIMER_ID, static_cast<UINT>(seconds) * 1000u,
             NULL);
}

void PassLoadDeadline() {
    const bool running = AppState.popup.loadDeadlineRunning;
    EndLoadDeadline();
    if (!running || !WindowsExist())
        return;
    ShowLoadedPage();
    // A popup still hidden counts its time limit from now; a shown one
    // started it as it showed.
    StartTimeLimit();
}

// The rule decides (page_boundary.h): a frame loads only local content and
// about:blank, since the container offers window.external to every document;
// with "links" at "browser" a web address the top would go to opens in the
// system's browser instead; with form=json a get to the top page's own
// address is its answer (page_channel.h). An address too long for the
// shell is left to the control.
void PopupEventHandler::BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT*, VARIANT*,
                                        VARIANT* postData, VARIANT*, VARIANT_BOOL* cancel) {
    switch (DecideBeforeNavigate(dispatch, url, postData)) {
    case NAVIGATION_ALLOW:
        return;
    case NAVIGATION_REFUSE:
        *cancel = VARIANT_TRUE;
        return;
    case NAVIGATION_FORM_ANSWER:
        *cancel = VARIANT_TRUE;
        AnswerWithForm(url);
        return;
    case NAVIGATION_TO_BROWSER:
        if (V_VT(url) == VT_BSTR && OpenedInBrowser(V_BSTR(url)))
            *cancel = VARIANT_TRUE;
        return;
    }
}

// A window the page opens without the user's click or key press (a script's
// window.open as it loads, a storm of them) opens nothing at all, and no
// local window is opened for a page that is not the popup's own. One the
// user started is, for a web address with "links" at "browser", the system
// browser's instead: once for the click, however many the script asks for;
// otherwise the control opens it as it does.
void PopupEventHandler::NewWindow3(IDispatch**, VARIANT_BOOL* cancel, LONG flags, BSTR context,
                                   BSTR url) {
    switch (DecideNewWindow(flags, context, url)) {
    case NAVIGATION_ALLOW:
        return;
    case NAVIGATION_TO_BROWSER:
        if (OpenedInBrowser(url))
            *cancel = VARIANT_TRUE;
        return;
    default:
        *cancel = VARIANT_TRUE;
        return;
    }
}

// window.close() closes the popup as the user closes it, and the control's
// own closing, which would ask the user and then leave the popup without its
// page, never happens.
void PopupEventHandler::WindowClosing(VARIANT_BOOL, VARIANT_BOOL* cancel) {
    *cancel = VARIANT_TRUE;
    ClosePopup();
}
