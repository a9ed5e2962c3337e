// SPDX-License-Identifier: Apache-2.0
// Internal state of the simulated window manager, shared by its source files.
#pragma once

#include "sim_desktop.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Coordinates reach the simulator from the program as any 32-bit numbers;
// edges are computed as the 32-bit arithmetic of the real system computes them,
// wrapping instead of overflowing.
inline LONG WrapAdd(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}

inline LONG WrapSub(LONG a, LONG b) {
    return static_cast<LONG>(static_cast<DWORD>(a) - static_cast<DWORD>(b));
}

namespace simdesk {

// Flags the window manager adds to a WINDOWPOS when the client area did not move
// or change size; DefWindowProcA reads them to decide on WM_MOVE and WM_SIZE.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr UINT kBaseDpi = 96;

// The tracking sizes the system offers in WM_GETMINMAXINFO for a window with a
// caption or a frame: the smallest leaves room for the caption's buttons, the
// largest is the screen with some room for the frame.
constexpr int kMinTrackWidth = 112;
constexpr int kMinTrackHeight = 27;
constexpr int kMaxTrackWidth = kScreenWidth + 12;
constexpr int kMaxTrackHeight = kScreenHeight + 12;

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;
    HICON iconSmall = nullptr;
};

struct Window {
    int id = 0;
    HWND handle = nullptr;
    std::string className;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr; // WS_CHILD windows only
    HWND owner = nullptr;  // top-level windows only
    DWORD style = 0;
    DWORD exStyle = 0;
    // The styles the non-client area was last computed for. Windows keeps the
    // frame it computed until the window is sized, told its frame changed, or given
    // a region; a style written with SetWindowLongA alone does not move it.
    DWORD frameStyle = 0;
    DWORD frameExStyle = 0;
    RECT rect = {}; // screen coordinates, or parent-client coordinates for a child
    std::string text;
    HICON iconSmall = nullptr;
    HICON iconBig = nullptr;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR controlId = 0;
    HRGN region = nullptr;
    std::vector<unsigned char> extra;
    bool destroying = false;
    int invalidations = 0;
    // The process's DPI awareness when the window was made, and, for a
    // per-monitor aware top-level window, the DPI of the monitor it is on.
    SimDpiAwareness awareness = SIM_DPI_UNAWARE;
    UINT dpi = kBaseDpi;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    DWORD due = 0;
    unsigned long sequence = 0;
};

struct Action {
    DWORD at = 0;
    unsigned long sequence = 0;
    std::function<void()> run;
};

enum class RegionState { Program, Window, Freed };

struct Region {
    int id = 0;
    RECT box = {};
    RegionState state = RegionState::Program;
    HWND owner = nullptr;
};

struct Desktop {
    bool keysDown[256] = {}; // virtual keys held, for GetKeyState
    std::vector<WindowClass> classes;
    std::map<int, std::unique_ptr<Window>> windows; // by id; 0 is the desktop
    int nextWindowId = 1;
    int cascadeIndex = 0;
    std::map<std::string, UINT> atoms; // lower-case name -> atom
    std::map<UINT, std::string> atomNames;
    UINT nextAtom = 0xC000;
    HWND focus = nullptr;
    HWND active = nullptr; // the active top-level window
    // The primary monitor first.
    std::vector<SimMonitor> monitors = {
        {{0, 0, kScreenWidth, kScreenHeight}, {0, 0, 1024, 738}, kBaseDpi}};
    POINT cursor = {512, 384};
    SimDpiApi dpiApi = SIM_DPI_API_WIN10;
    bool awarenessRefused = false;
    SimDpiAwareness awareness = SIM_DPI_UNAWARE;
    UINT systemDpi = kBaseDpi;
    int liveDeviceContexts = 0;

    std::vector<MSG> queue;
    bool quitPending = false;
    int quitCode = -1;
    bool ranDry = false;
    bool guardTripped = false;
    DWORD now = 0;
    DWORD guard = 10 * 60 * 1000;
    std::vector<Timer> timers;
    unsigned long timerSequence = 0;
    UINT_PTR nextThreadTimerId = 1;
    std::vector<Action> actions;
    unsigned long actionSequence = 0;

    std::vector<SimMessageBoxRecord> boxes;
    std::vector<size_t> openBoxes; // indexes into boxes, innermost last
    int boxPolicyAfter = -1;
    int boxPolicyResult = IDOK;

    std::vector<Region> regions;

    SimCommonControlsRecord commonControls = {};
    std::vector<std::string> faults;
};

Desktop& State();
void Fault(const std::string& text);

// Handles.
HWND WindowHandle(int id);
Window* LookupWindow(HWND window);
// A handle of a window that existed and has been destroyed. Windows may give
// its value to a new window, so changing a window through it is a fault:
// records one and gives true.
bool DestroyedWindowUsed(HWND window, const char* call);
HRGN RegionHandle(int id);
Region* LookupRegion(HGDIOBJ object);
// True when the value lies in the range of region handles, freed or not.
bool IsRegionHandle(HGDIOBJ object);

// Geometry.
RECT FrameInsets(DWORD style, DWORD exStyle, UINT dpi);
// The DPI the window's frame is drawn for, and the insets of the frame it has now.
UINT FrameDpi(const Window& window);
RECT WindowFrame(const Window& window);
RECT ScreenRect(const Window& window);
RECT ClientSize(const Window& window);
POINT ClientOrigin(const Window& window); // in the coordinates of window.rect
bool IsShown(const Window& window);
// Whether the system holds the window's size between its tracking sizes: a
// window with a sizing border, or an overlapped one (neither child nor popup).
bool TracksSize(DWORD style);
// Asks the window for its tracking sizes (WM_GETMINMAXINFO) and holds the
// size between them.
void HoldToTrackingSize(HWND window, int* width, int* height);

// Metrics and DPI (sim/dpi.cpp).
// A size metric as it is at 96 DPI, scaled to dpi as the system rounds it.
int MetricForDpi(int index, UINT dpi);
int ScaleForDpi(int value, UINT dpi);
// The DPI the process's calls see for metrics: 96 for an unaware process,
// else the system DPI.
UINT ProcessMetricsDpi();
// What GetDpiForWindow gives: by the window's awareness, its top-level
// window's monitor DPI, the system DPI or 96.
UINT WindowDpi(const Window& window);
// The index of the monitor with the largest part of the rectangle, else the
// nearest one.
size_t MonitorForRect(const RECT& rect);
// A per-monitor aware top-level window that now stands on a monitor of another
// DPI takes that DPI and is sent WM_DPICHANGED.
void FollowMonitorDpi(HWND window);
// Monitor handles (sim/monitors.cpp): null for a value that names no monitor.
const SimMonitor* LookupMonitor(HMONITOR monitor);
std::string MonitorName(HMONITOR monitor);

// Delivery to a window procedure, logged as Message(...).
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetWindowPosImpl(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL DestroyWindowImpl(HWND window);
void DropWindowState(HWND window); // timers, queued messages, focus, activation
void FreeWindowRegion(Window& window);

// Activation and focus (windows_activation.cpp).
HWND TopLevelOf(HWND window);
bool IsWithinWindow(HWND window, HWND ancestor);
void ActivateWindow(HWND window, WORD how);
void DeactivateWindow(HWND window);
HWND SetFocusImpl(HWND window);
// What SetWindowPos does to activation: a visible top-level window shown or
// moved without SWP_NOACTIVATE becomes active; one that is hidden stops being so.
void ActivateOnShowOrMove(HWND window, UINT flags);
// What DefWindowProcA does with WM_ACTIVATE: the focus into the window.
void FocusOnActivate(HWND window, WPARAM wParam);

// Formatting helpers for the log.
std::string Text(LPCSTR text); // quoted, or null / #atom
std::string Hex(ULONG_PTR value);
std::string HandleHex(const void* handle);
// "hwnd#1, WM_SIZE, 0x0, 300x200": a message as the log shows it.
std::string MessageText(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::string PositionFlagsText(UINT flags);

// Atoms shared by classes and registered messages.
UINT AddAtom(const std::string& name);
UINT FindAtom(const std::string& name);
std::string Lower(const std::string& text);

// The message source of GetMessageA and modal loops.
enum class Fetch {
    Message,     // msg holds a message to dispatch
    Quit,        // the run is over (quit, ran dry or time guard); msg is WM_QUIT
    Interrupted, // a scripted action made stop() true; msg is untouched
};
Fetch NextMessage(MSG* msg, const std::function<bool()>& stop);
// DispatchMessageA without its log line, for the modal loops.
LRESULT DispatchImpl(const MSG* msg);

} // namespace simdesk
