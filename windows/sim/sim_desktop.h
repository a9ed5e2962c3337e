// SPDX-License-Identifier: Apache-2.0
// Test-facing side of the simulated desktop's window manager: set the desktop
// up, script what happens on the virtual clock, and look inside.
#pragma once

#include "win32_system.h"

#include <functional>
#include <string>
#include <vector>

// Returns the window manager, message queue, clock, timers, message boxes,
// regions, faults and call log to their start state.
void SimResetDesktop();

// Stable printable names: "hwnd#3", "desktop", "hrgn#2", "null".
std::string SimHandleName(HWND window);
std::string SimRegionName(HRGN region);
// A message's name for the log: "WM_SIZE", a registered message's own name, or "0x0401".
std::string SimMessageName(UINT message);

// --- Configuration ---------------------------------------------------------
// The primary monitor's work area.
void SimSetWorkArea(const RECT& area);

// --- Monitors, the pointer and DPI ---------------------------------------------
// The desktop starts with one monitor of 1024 x 768 at 96 DPI, its work area
// 0, 0, 1024, 738, the pointer at 512, 384, and a DPI-unaware process on the
// newest system. Monitor rectangles are in the coordinates a per-monitor aware
// process sees; an unaware process sees the same rectangles (the system's
// stretching of unaware windows is not modelled), but every DPI it asks for
// is 96 and every metric the 96-DPI one.
struct SimMonitor {
    RECT bounds;
    RECT work;
    UINT dpi;
};
// Replaces the monitors; the first is the primary, and its top-left corner
// must be 0, 0. The desktop window covers it, and the system DPI (the one a
// system-aware process sees everywhere) becomes its DPI.
void SimSetMonitors(const std::vector<SimMonitor>& monitors);
std::vector<SimMonitor> SimGetMonitors();
// A monitor's DPI changed in the display settings: each top-level window of a
// per-monitor aware process on it is sent WM_DPICHANGED. The system DPI stays.
void SimSetMonitorDpi(size_t index, UINT dpi);
// Where the pointer is.
void SimSetCursorPos(LONG x, LONG y);
// The index of the monitor a window is on (the one it overlaps most, else the
// nearest), -1 for no window.
int SimWindowMonitor(HWND window);

// Which DPI calls the system offers, each newer level with all of the older ones.
enum SimDpiApi {
    SIM_DPI_API_NONE,    // none, and no stretching: every program sees the system DPI
    SIM_DPI_API_VISTA,   // USER32's SetProcessDPIAware (system awareness)
    SIM_DPI_API_WIN81,   // SHCORE.DLL: SetProcessDpiAwareness, GetDpiForMonitor
    SIM_DPI_API_WIN1607, // USER32's GetDpiForWindow and GetSystemMetricsForDpi
    SIM_DPI_API_WIN10,   // USER32's SetProcessDpiAwarenessContext, with per-monitor v2
};
void SimSetDpiApi(SimDpiApi level);
// When set, every call that declares an awareness fails, as it does when the
// awareness is already fixed (by a manifest, say).
void SimSetDpiAwarenessRefused(bool refused);

enum SimDpiAwareness {
    SIM_DPI_UNAWARE,
    SIM_DPI_SYSTEM_AWARE,
    SIM_DPI_PER_MONITOR_AWARE,
    SIM_DPI_PER_MONITOR_AWARE_V2,
};
SimDpiAwareness SimProcessDpiAwareness();
// Device contexts taken with GetDC and not yet released.
int SimLiveDeviceContexts();
// The longest virtual time a run may reach before it is ended as a runaway.
void SimSetTimeGuard(DWORD ms);

// --- The virtual clock and scripted actions ----------------------------------
// Milliseconds of virtual time since the last reset.
DWORD SimNow();
// Runs the action when the message loop (or a modal loop) reaches virtual time ms.
void SimAt(DWORD ms, std::function<void()> action);
// Sends WM_CLOSE at ms to the window, or to the first window of the class.
void SimCloseAt(DWORD ms, HWND window);
void SimCloseClassAt(DWORD ms, const std::string& className);
// Sends or posts a message at ms.
void SimSendAt(DWORD ms, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SimPostAt(DWORD ms, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Pending scripted actions, not yet run.
size_t SimPendingActions();

// How the last run of GetMessageA ended other than by WM_QUIT.
bool SimRanDry();
bool SimTimeGuardTripped();
// The exit code of the last PostQuitMessage, -1 if none was posted.
int SimQuitCode();
// Runs GetMessageA / TranslateMessage / DispatchMessageA until GetMessageA gives 0.
void SimRunMessageLoop();

// --- Message boxes -----------------------------------------------------------
struct SimMessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    DWORD openedAt;
    DWORD closedAt;
    int result; // 0 while the box is up, or when a quit or the end of the run closed it
    bool open;
};
// Dismisses the innermost open box with the given result; a fault when none is up.
void SimDismissMessageBox(int result);
void SimDismissMessageBoxAt(DWORD ms, int result);
// Every box opened from now on is dismissed afterMs later with the result;
// afterMs < 0 turns the policy off (boxes then wait for the script).
void SimSetMessageBoxPolicy(int afterMs, int result);
bool SimMessageBoxUp();
// Text of the innermost open box, empty when none is up.
std::string SimMessageBoxText();
const std::vector<SimMessageBoxRecord>& SimMessageBoxes();

// --- Windows -----------------------------------------------------------------
struct SimWindowInfo {
    HWND handle;
    std::string name; // "hwnd#n"
    std::string className;
    HWND parent; // the parent of a child, the owner of a top-level window
    DWORD style;
    DWORD exStyle;
    RECT windowRect;   // outer rectangle, screen coordinates
    RECT clientRect;   // 0, 0, width, height
    RECT clientScreen; // the client area in screen coordinates
    bool visible;      // shown on screen: WS_VISIBLE here and on every parent
    std::string caption;
    HICON iconSmall;
    HICON iconBig;
    HRGN region;
    RECT regionBox; // window coordinates; empty without a region
    LONG_PTR id;
    int invalidations;
    UINT dpi; // what GetDpiForWindow gives for the window
};
// Every window but the desktop, in creation order.
std::vector<SimWindowInfo> SimWindows();
bool SimGetWindowInfo(HWND window, SimWindowInfo* info);
// The first live window of the class (case-insensitive), null if none.
HWND SimFindWindow(const std::string& className);
size_t SimWindowCount();

// --- Activation and focus ----------------------------------------------------
// The active top-level window and the window with the keyboard focus, read
// without a call of the program's.
HWND SimActiveWindow();
HWND SimFocusWindow();
// What a click into the window does before the window sees it: its top-level
// window is activated (WM_ACTIVATE with WA_CLICKACTIVE), then a button press
// and release are posted to it.
void SimClickWindow(HWND window);
// A key held down (or let go) as GetKeyState reports it: Ctrl for a shortcut.
void SimSetKeyDown(int key, bool down);

// --- Timers ------------------------------------------------------------------
// A timer is due its period after it was set or last came; its WM_TIMER comes
// at the first tick of the system clock (64 a second, 15.625 ms apart) at or
// after that, when no other message is waiting. A 40 ms timer set at 0 comes
// at 46, 93, 140...: every third tick.
struct SimTimerInfo {
    HWND window;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    DWORD due;
};
std::vector<SimTimerInfo> SimTimers();

// --- Regions -----------------------------------------------------------------
// Regions not yet freed, whoever owns them.
size_t SimLiveRegionCount();
// Live regions that no window owns: the program's to delete.
size_t SimProgramRegionCount();

// --- Other recorded state ----------------------------------------------------
struct SimCommonControlsRecord {
    bool called;
    DWORD size;
    DWORD classes;
};
SimCommonControlsRecord SimCommonControls();

// Misuse of the simulated API that real Windows would punish or hide:
// a freed handle used, a window's region deleted, a run that never ended...
const std::vector<std::string>& SimFaults();
void SimClearFaults();
