// SPDX-License-Identifier: Apache-2.0
#include "popup/popup_window.h"

#include "app/app_state.h"
#include "app/process_objects.h"
#include "app/input_reader.h"
#include "app/named_popup.h"
#include "app/std_output.h"
#include "browser/browser_host.h"
#include "browser/page_boundary.h"
#include "browser/page_channel.h"
#include "browser/page_handlers.h"
#include "browser/page_input.h"
#include "popup/dpi_scaling.h"
#include "popup/popup_accessibility.h"
#include "popup/popup_monitor.h"
#include "popup/slide_in.h"
#include "popup/toast_stack.h"
#include "rules/exit_code.h"
#include "rules/wrapping_math.h"
#include "text/launch_options.h"
#include "platform/win32.h"

namespace {

const int DEFAULT_ICON_RESOURCE = 108;
const int DEFAULT_WIDTH = 510;
const int DEFAULT_HEIGHT = 430;

const DWORD POPUP_STYLE = WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
const DWORD POPUP_STYLE_NO_MAXIMIZE = POPUP_STYLE & ~static_cast<DWORD>(WS_MAXIMIZEBOX);
// Cleared when "resize" is "no": no sizing border, no maximize box.
const DWORD FIXED_SIZE_MASK = ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
// Cleared when "region" is "yes": no caption and no scroll bars.
const DWORD BARE_MASK = ~static_cast<DWORD>(WS_CAPTION | WS_VSCROLL | WS_HSCROLL);

const UINT CENTER_FLAGS = SWP_NOSIZE | SWP_NOZORDER;
const UINT RESIZE_FLAGS = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
const UINT FIT_FLAGS = SWP_NOZORDER | SWP_NOACTIVATE;
const UINT DPI_FLAGS = SWP_NOZORDER | SWP_NOACTIVATE;

// "animate", the behaviour options and the placement options come from one
// reading of the option string, where "animate" alone was read before: the
// newer options cost no call of their own, so a run without them makes
// exactly the calls it made. That reading fills the whole record again, from
// the same command line; it also tells the string's mistakes, and only a
// string with mistakes makes a call for it.
void ReadAnimateAndLater() {
    char options[OPTION_STRING_SIZE];
    const bool cut = ReadOptionString(options);
    ReadLaunchOptions(options, &AppState.options);
    AppState.popup.optionsUsable = TellOptionMistakes(options, cut, StdErrorLine);
}

// In the order the options are asked for, each a reading of the command line.
void ReadPopupOptions() {
    static const char* const kEachRead[] = {"nomaximize", "width",  "height", "resize",
                                            "topmost",    "hidden", "region"};
    for (const char* name : kEachRead)
        ReadCommandLineOption(name, &AppState.options);
    ReadAnimateAndLater();
}

// id=NAME is taken before the window is made. A popup that replaces one that
// was shown does not slide: it stands where that one stood.
bool TakeNameFromOptions() {
    const char* name = AppState.options.popupName;
    if (name[0] == 0)
        return true;
    if (!TakePopupName(name)) {
        AppState.popup.endedWith = EXIT_CODE_FAILURE;
        return false;
    }
    ReplacedPlace place;
    if (ReplacedPlaceOf(&place))
        AppState.slide.offset = 0;
    return true;
}

// "monitor=cursor" picks the monitor under the pointer; "scale=auto" makes
// the process DPI aware first (so that the pointer and the monitors are read
// in the same pixels) and then takes that monitor's DPI, the primary one's
// without the other option. Without them no call is made here.
void ChoosePlacement(const LaunchOptions& options) {
    if (options.scaleToDpi)
        DeclareDpiAwareness();
    if (options.behaviour.monitorAtCursor)
        AppState.popup.monitor = MonitorUnderCursor();
    if (!options.scaleToDpi)
        return;
    HMONITOR monitor = AppState.popup.monitor != NULL ? AppState.popup.monitor : PrimaryMonitor();
    const UINT dpi = MonitorDpi(monitor);
    AppState.popup.dpi = dpi;
    AppState.slide.offset = static_cast<DWORD>(ScaleToDpi(SLIDE_START_OFFSET, dpi));
    AppState.slide.step = static_cast<DWORD>(ScaleToDpi(SLIDE_STEP_PIXELS, dpi));
    g_browserHost.dpiAware = true;
}

// A size from the options or a default, in the popup's pixels.
int PopupPixels(int pixels) {
    if (AppState.popup.dpi == 0)
        return pixels;
    return ScaleToDpi(pixels, AppState.popup.dpi);
}

int VerticalScrollBarWidth() {
    if (AppState.popup.dpi != 0)
        return ScrollBarWidthAtDpi(AppState.popup.dpi);
    return GetSystemMetrics(SM_CXVSCROLL);
}

DWORD PopupExStyle(const LaunchOptions& options) {
    DWORD exStyle = options.topmost ? WS_EX_TOPMOST : 0;
    if (options.animate)
        exStyle |= WS_EX_TOOLWINDOW;
    return exStyle;
}

DWORD PopupStyle(const LaunchOptions& options) {
    return options.noMaximize ? POPUP_STYLE_NO_MAXIMIZE : POPUP_STYLE;
}

int SizeOrDefault(int size, int fallback) {
    return size > 0 ? size : fallback;
}

HICON ProgramIcon(HINSTANCE instance) {
    if (!AppState.popup.defaultIcon.loaded) {
        AppState.popup.defaultIcon.handle =
            LoadIconA(instance, MAKEINTRESOURCEA(DEFAULT_ICON_RESOURCE));
        AppState.popup.defaultIcon.loaded = TRUE;
    }
    return AppState.popup.defaultIcon.handle;
}

void SetPopupIcons(HWND popup, HICON icon) {
    SendMessageA(popup, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(popup, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void MaskStyle(HWND popup, DWORD mask) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(popup, GWL_STYLE));
    SetWindowLongA(popup, GWL_STYLE, static_cast<LONG>(style & mask));
}

// The window owns the region from here on; it is never deleted here.
void SetOptionRegion(HWND popup, BOOL redraw) {
    SetWindowRgn(popup,
                 CreateRectRgn(0, 0, PopupPixels(AppState.popup.regionWidth),
                               PopupPixels(AppState.popup.regionHeight)),
                 redraw);
}

// The width option sets the client width plus room for one vertical scroll
// bar; the height option sets the outer height. Both are taken as they read.
void ApplySizeOptions(HWND popup, const LaunchOptions& options) {
    RECT outer = {0, 0, 0, 0};
    RECT client = {0, 0, 0, 0};
    GetWindowRect(popup, &outer);
    GetClientRect(popup, &client);
    const int width = options.width;
    const int height = options.height;
    const int frameWidth = Sub32(Sub32(outer.right, outer.left), client.right);
    const int outerWidth = Add32(Add32(PopupPixels(width), frameWidth), VerticalScrollBarWidth());
    SetWindowPos(popup, NULL, 0, 0, outerWidth, PopupPixels(height), RESIZE_FLAGS);
    if (!options.region)
        return;
    MaskStyle(popup, BARE_MASK);
    AppState.popup.regionWidth = width;
    AppState.popup.regionHeight = height;
    SetOptionRegion(popup, FALSE);
}

// On a monitor of another DPI, or when its monitor's DPI changes, the popup
// takes the rectangle the system suggests and its region is made again at
// the new size. The move at creation onto the monitor whose DPI the sizes were
// made for needs nothing. Only a popup of the "scale" option is DPI aware.
LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    if (AppState.popup.dpi == 0 || suggested == NULL)
        return DefWindowProcA(window, WM_DPICHANGED, wParam, lParam);
    const UINT dpi = LOWORD(wParam);
    if (dpi == AppState.popup.dpi || dpi == 0)
        return 0;
    RescaleSlide(AppState.popup.dpi, dpi);
    AppState.popup.dpi = dpi;
    SetWindowPos(window, NULL, suggested->left, suggested->top,
                 Sub32(suggested->right, suggested->left), Sub32(suggested->bottom, suggested->top),
                 DPI_FLAGS);
    if (AppState.slide.begun)
        ReshapeSlideRegion();
    else if (AppState.popup.regionWidth != 0 || AppState.popup.regionHeight != 0)
        SetOptionRegion(window, TRUE);
    return 0;
}

LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProcA(window, WM_SIZE, wParam, lParam);
    FitHostToPopup();
    return result;
}

// Any sender asking for the caption's length gets a notice and a reload of the
// page; the answer is always 0. The notice's modal loop keeps dispatching, so
// this may be re-entered before the refresh is asked for.
LRESULT OnGetTextLength() {
    MessageBoxA(NULL, "Trying to refresh", "!", MB_OK);
    g_browserHost.Refresh();
    return 0;
}

// Moves a window of outer rectangle r to the middle of o.
void MoveCentred(HWND window, const RECT& r, const RECT& o, UINT flags) {
    const int spareWidth = Sub32(Sub32(o.right, o.left), Sub32(r.right, r.left));
    const int spareHeight = Sub32(Sub32(o.bottom, o.top), Sub32(r.bottom, r.top));
    const int x = Add32(o.left, spareWidth / 2);
    const int y = Add32(o.top, spareHeight / 2);
    SetWindowPos(window, NULL, x, y, 0, 0, flags);
}

// Centres window over another window, moving it with the given flags.
int CenterWindowWith(HWND window, HWND over, UINT flags) {
    if (!IsWindow(window))
        return 0;
    RECT r = {0, 0, 0, 0};
    RECT o = {0, 0, 0, 0};
    GetWindowRect(window, &r);
    GetWindowRect(over, &o);
    MoveCentred(window, r, o, flags);
    return 1;
}

// 0 when window is not a window or the monitor cannot be read; nothing moves then.
int CenterWindowOnMonitorWith(HWND window, HMONITOR monitor, UINT flags) {
    if (!IsWindow(window))
        return 0;
    RECT r = {0, 0, 0, 0};
    GetWindowRect(window, &r);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return 0;
    MoveCentred(window, r, info.rcMonitor, flags);
    return 1;
}

// On the monitor that "monitor" chose, else over the desktop window.
void CenterPopup(HWND popup, UINT flags) {
    if (AppState.popup.monitor != NULL &&
        CenterWindowOnMonitorWith(popup, AppState.popup.monitor, flags))
        return;
    CenterWindowWith(popup, GetDesktopWindow(), flags);
}

// With "activate" at "no" the popup is moved without being activated too.
UINT PlacementFlags(UINT flags) {
    return AppState.options.behaviour.noActivate ? flags | SWP_NOACTIVATE : flags;
}

// Once the popup has been activated (a click into it, say), the control may
// take the focus as it always does.
LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != WA_INACTIVE)
        g_browserHost.holdUiActivation = false;
    FollowActivationForTimeLimit(wParam);
    return DefWindowProcA(window, WM_ACTIVATE, wParam, lParam);
}

// The slide steps at every tick, whatever the timer; only the time limit's
// own tick, once the limit has been started, closes the popup instead, and
// the load deadline's shows a page that has not completed.
LRESULT OnTimer(HWND window, WPARAM id) {
    if (id == LOAD_DEADLINE_TIMER_ID) {
        PassLoadDeadline();
        return 0;
    }
    if (id == TIME_LIMIT_TIMER_ID && AppState.options.behaviour.timeoutSeconds > 0) {
        KillTimer(window, TIME_LIMIT_TIMER_ID);
        ClosePopup();
        return 0;
    }
    SlideStep();
    return 0;
}

// The first close request ends the message loop; the window itself stays.
LRESULT OnClose() {
    if (!AppState.popup.closeRequested)
        PostQuitMessage(0);
    WithdrawStackPlace();
    AppState.popup.closeRequested = TRUE;
    return 0;
}

// window.external answers only the popup's own local page: not a web page a
// link without "links" at "browser" has led the popup to.
bool PageIsOwnLocalPage() {
    return TopShowsOwnPage();
}

} // namespace

void RegisterPopupClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PopupWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = NULL;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = AppState.popup.className;
    windowClass.hIconSm = NULL;
    RegisterClassExA(&windowClass);
}

bool PopupOptionsUnusable() {
    return !AppState.popup.optionsUsable;
}

int CreatePopupWindow(HINSTANCE instance, HICON icon) {
    HICON programIcon = ProgramIcon(instance);
    ReadPopupOptions();
    if (!AppState.popup.optionsUsable)
        return 0;
    const LaunchOptions& options = AppState.options;
    ChoosePlacement(options);
    if (!TakeNameFromOptions())
        return 0;

    const int width = PopupPixels(SizeOrDefault(options.width, DEFAULT_WIDTH));
    const int height = PopupPixels(SizeOrDefault(options.height, DEFAULT_HEIGHT));
    HWND popup =
        CreateWindowExA(PopupExStyle(options), AppState.popup.className, "", PopupStyle(options),
                        CW_USEDEFAULT, CW_USEDEFAULT, width, height, NULL, NULL, instance, NULL);
    AppState.popup.window = popup;
    if (popup == NULL)
        return 0;

    CenterPopup(popup, PlacementFlags(CENTER_FLAGS));
    SetPopupIcons(popup, icon != NULL ? icon : programIcon);

    g_browserHost.eventHandler = &g_popupEventHandler;
    g_browserHost.holdUiActivation = AppState.options.behaviour.noActivate;
    g_pageExternal.SetCloseAction(ClosePopupForPage);
    // A script error is said on standard error, never in a dialog over the popup.
    SetScriptErrorReport(StdErrorLine);
    g_pageExternal.SetPageCheck(PageIsOwnLocalPage);
    g_pageExternal.SetPrintAction(PrintForPage);
    g_browserHost.pageExternal = &g_pageExternal;
    if (!g_browserHost.Create(popup))
        return 0;

    if (options.fixedSize)
        MaskStyle(popup, FIXED_SIZE_MASK);
    if (options.widthGiven && options.heightGiven)
        ApplySizeOptions(popup, options);

    FitHostToPopup();
    // Hidden before the page is asked for, not after: a control that has the
    // page at hand may fire the whole load from inside Navigate, and what the
    // page's events show must stay shown.
    ShowWindow(popup, SW_HIDE);
    StartLoadDeadline();
    g_browserHost.Navigate(AppState.popup.documentPath, false);
    return 1;
}

// A popup given a corner but no slide is placed in its corner as it is first
// shown, instead of where the centring put it; its time limit runs from then.
void ShowPopup() {
    const bool first = !AppState.popup.shownOnce;
    AppState.popup.shownOnce = TRUE;
    ReplacedPlace replaced;
    const bool replacing = first && ReplacedPlaceOf(&replaced);
    if (replacing)
        StandInReplacedPlace(replaced);
    else if (first && AppState.options.behaviour.cornerGiven && !AppState.options.animate)
        PlaceInCorner();
    // A screen reader that looks at the window as it appears finds its role.
    if (first)
        DescribePopupForAccessibility();
    // With "activate" at "no" the popup shows without taking the focus.
    ShowWindow(AppState.popup.window, AppState.options.behaviour.noActivate ? SW_SHOWNA : SW_SHOW);
    if (first) {
        StartTimeLimit();
        AlertShownPopup();
    }
    LetReplacedPopupGo();
}

int CenterWindow(HWND window, HWND over) {
    return CenterWindowWith(window, over, CENTER_FLAGS);
}

int FitHostToPopup() {
    HWND host = g_browserHost.m_hWnd;
    if (!IsWindow(AppState.popup.window) || host == NULL)
        return 0;
    RECT client = {0, 0, 0, 0};
    GetClientRect(AppState.popup.window, &client);
    SetWindowPos(host, NULL, 0, 0, Sub32(client.right, client.left),
                 Sub32(client.bottom, client.top), FIT_FLAGS);
    return 1;
}

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        return OnSize(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength();
    case WM_CLOSE:
        return OnClose();
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        return OnTimer(window, wParam);
    case WM_ACTIVATE:
        return OnActivate(window, wParam, lParam);
    case WM_DPICHANGED:
        return OnDpiChanged(window, wParam, lParam);
    case INPUT_LINES_MESSAGE:
        DeliverInputLines();
        return 0;
    case NAME_CLOSE_MESSAGE:
        ClosePopupForPage(static_cast<int>(wParam));
        return 0;
    case NAME_PLACE_MESSAGE:
        return HandOverPlace(reinterpret_cast<ReplacedPlace*>(lParam)) ? 1 : 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ClosePopup() {
    PostMessageA(AppState.popup.window, WM_CLOSE, 0, 0);
}

// Caught in the loop, before the control is offered the message: Escape in
// the page closes the popup too, whatever the page makes of the key.
void CloseOnEscape(const MSG* message) {
    if (!AppState.options.behaviour.escapeCloses || message == NULL)
        return;
    if (message->message != WM_KEYDOWN || message->wParam != VK_ESCAPE)
        return;
    HWND popup = AppState.popup.window;
    if (message->hwnd != popup && !IsChild(popup, message->hwnd))
        return;
    ClosePopup();
}

void ClosePopupForPage(int exitCode) {
    if (!AppState.popup.exitCodeSet) {
        AppState.popup.exitCode = exitCode;
        AppState.popup.exitCodeSet = TRUE;
    }
    ClosePopup();
}
