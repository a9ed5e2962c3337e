// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's monitors and DPI, where a mistake would mislead the
// scenarios of the "scale" and "monitor" options: which monitor holds a point,
// which DPI calls each system has, what DPI and metrics each awareness sees,
// the frame at a window's DPI, and who is told of a DPI change.
#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds one text per WM_DPICHANGED, in order of arrival, written as "xDpi/yDpi
// left,top,right,bottom". All windows of the test class share it and the text does not name the
// window, so a test must know from its own steps which window was told.
std::vector<std::string> g_dpiMessages;

// Writes the rectangle out as text while the message is being handled, because lParam points at
// the sender's memory. It does not move the window to that rectangle, so a window keeps its old
// size after a DPI change; the sizes expected in the last test depend on this.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED) {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        g_dpiMessages.push_back(std::to_string(LOWORD(wParam)) + "/" +
                                std::to_string(HIWORD(wParam)) + " " + std::to_string(r->left) +
                                "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                                "," + std::to_string(r->bottom));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The BOOL calls report success as nonzero, while the HRESULT calls report it as S_OK, which is
// zero, so their results must be checked differently.
typedef BOOL(WINAPI* SetContextProc)(DPI_AWARENESS_CONTEXT);
typedef HRESULT(WINAPI* SetAwarenessProc)(PROCESS_DPI_AWARENESS);
typedef BOOL(WINAPI* SetAwareProc)();
typedef HRESULT(WINAPI* MonitorDpiProc)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// Gives null when the module does not offer the name, which depends on the simulated DPI level; a
// caller that calls the result at once needs a level that has it. The cast through void* avoids a
// direct cast between unrelated function types.
template <typename Proc> Proc Find(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The primary monitor of 1024 x 768 at 144 DPI, a second of 1280 x 1024 to
// its right at 192 DPI.
const std::vector<SimMonitor> MONITORS = {
    {{0, 0, 1024, 768}, {0, 0, 1024, 728}, 144},
    {{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}, 192},
};

class SimMonitorsTest : public ::testing::Test {
  protected:
    // Runs before each test. Tests that loop over rows call Reset again for each row, because a
    // declared awareness would otherwise carry over into the next one.
    void SetUp() override {
        SimResetKernel();
        Reset();
    }

    // A fresh desktop with the test's window class.
    static void Reset() {
        SimResetDesktop();
        g_dpiMessages.clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = SimModuleInstance();
        windowClass.lpszClassName = "MonitorTest";
        RegisterClassExA(&windowClass);
    }

    // The 300 x 200 is the outer size, frame included. The client sizes and the scaled rectangles
    // expected below are worked out from it.
    HWND Create(int x, int y) {
        return CreateWindowExA(0, "MonitorTest", "", WS_OVERLAPPEDWINDOW, x, y, 300, 200, NULL,
                               NULL, SimModuleInstance(), NULL);
    }

    static HMODULE User() { return GetModuleHandleA("USER32.DLL"); }

    // Must run while no awareness is declared yet, or the call fails. A failed ASSERT leaves only
    // this function, and the calling test goes on.
    static void DeclarePerMonitorV2() {
        SetContextProc set = Find<SetContextProc>(User(), "SetProcessDpiAwarenessContext");
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    }

    // The point must lie on a monitor, since MONITOR_DEFAULTTONULL gives no monitor otherwise, and
    // the DPI level must offer SHCORE.DLL. The library is loaded and freed within the call, so its
    // reference count ends as it began.
    static UINT MonitorDpiAt(POINT point) {
        HMODULE shcore = LoadLibraryA("SHCORE.DLL");
        MonitorDpiProc dpiOf = Find<MonitorDpiProc>(shcore, "GetDpiForMonitor");
        UINT x = 0;
        UINT y = 0;
        EXPECT_EQ(dpiOf(MonitorFromPoint(point, MONITOR_DEFAULTTONULL), MDT_EFFECTIVE_DPI, &x, &y),
                  S_OK);
        FreeLibrary(shcore);
        EXPECT_EQ(x, y);
        return x;
    }
};

TEST_F(SimMonitorsTest, MonitorOfAPointAndItsInformation) {
    SimSetMonitors(MONITORS);
    // Right and bottom edges are exclusive: x = 1023 is still on the primary, while x = 1024 is
    // the second's first column. The point (500, 900) is below the primary's 768 rows and left of
    // the second, so only the flag decides what it gives.
    const struct {
        const char* what;
        POINT point;
        DWORD flags;
        int monitor; // -1: none
    } rows[] = {
        {"on the primary", {0, 0}, MONITOR_DEFAULTTONULL, 0},
        {"the primary's last pixel", {1023, 767}, MONITOR_DEFAULTTONULL, 0},
        {"the second's first column", {1024, 0}, MONITOR_DEFAULTTONULL, 1},
        {"below the primary, beside the second: none", {500, 900}, MONITOR_DEFAULTTONULL, -1},
        {"below the primary: the primary by default", {500, 900}, MONITOR_DEFAULTTOPRIMARY, 0},
        {"far right: the nearest", {5000, 500}, MONITOR_DEFAULTTONEAREST, 1},
        {"left of the primary: the nearest", {-100, 100}, MONITOR_DEFAULTTONEAREST, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        HMONITOR monitor = MonitorFromPoint(row.point, row.flags);
        // Without a monitor there is no information to compare, so the row ends here.
        if (row.monitor < 0) {
            EXPECT_EQ(monitor, nullptr);
            continue;
        }
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
        // The row's number is an index into MONITORS, whose first entry is the primary.
        const SimMonitor& expected = MONITORS[static_cast<size_t>(row.monitor)];
        EXPECT_EQ(info.rcMonitor.left, expected.bounds.left);
        EXPECT_EQ(info.rcMonitor.bottom, expected.bounds.bottom);
        EXPECT_EQ(info.rcWork.bottom, expected.work.bottom);
        EXPECT_EQ(info.dwFlags, row.monitor == 0 ? static_cast<DWORD>(MONITORINFOF_PRIMARY) : 0u);
    }
    MONITORINFO wrongSize = {};
    // One byte short of the structure's size must be refused. The point below is on the primary,
    // so the handle is good and only the size can cause the failure.
    wrongSize.cbSize = sizeof wrongSize - 1;
    EXPECT_FALSE(GetMonitorInfoA(MonitorFromPoint({0, 0}, 0), &wrongSize));
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(0x1234), nullptr));

    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 1024) << "the desktop window covers the primary monitor";
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.bottom, 728) << "the primary work area";
    // This point is on the second monitor, so the cursor is not held to the primary's 1024
    // columns.
    SimSetCursorPos(1500, 300);
    POINT cursor = {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 1500);
}

TEST_F(SimMonitorsTest, EachSystemOffersItsOwnDpiCalls) {
    // The forWindow column stands for two calls, GetDpiForWindow and GetSystemMetricsForDpi, which
    // appear at the same level.
    const struct {
        SimDpiApi level;
        bool context, setAware, forWindow, shcore;
    } rows[] = {
        {SIM_DPI_API_NONE, false, false, false, false},
        {SIM_DPI_API_VISTA, false, true, false, false},
        {SIM_DPI_API_WIN81, false, true, false, true},
        {SIM_DPI_API_WIN1607, false, true, true, true},
        {SIM_DPI_API_WIN10, true, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level);
        Reset();
        SimSetDpiApi(row.level);
        EXPECT_EQ(GetProcAddress(User(), "SetProcessDpiAwarenessContext") != nullptr, row.context);
        EXPECT_EQ(GetProcAddress(User(), "SetProcessDPIAware") != nullptr, row.setAware);
        EXPECT_EQ(GetProcAddress(User(), "GetDpiForWindow") != nullptr, row.forWindow);
        EXPECT_EQ(GetProcAddress(User(), "GetSystemMetricsForDpi") != nullptr, row.forWindow);
        HMODULE shcore = LoadLibraryA("SHCORE.DLL");
        EXPECT_EQ(shcore != nullptr, row.shcore);
        if (shcore != nullptr) {
            EXPECT_NE(GetProcAddress(shcore, "GetDpiForMonitor"), nullptr);
            // The lower-case name without its extension must find the same module.
            // GetModuleHandleA adds no reference, so the single FreeLibrary balances the load.
            EXPECT_EQ(GetModuleHandleA("shcore"), shcore);
            EXPECT_TRUE(FreeLibrary(shcore));
        }
        // Holds for each level, whether the library was loaded and freed or never loaded.
        EXPECT_EQ(SimShcoreReferences(), 0);
        EXPECT_EQ(GetProcAddress(shcore, "GetDpiForMonitor"), nullptr) << "freed";
    }
}

// An awareness is declared once; the calls after it fail as on the system.
TEST_F(SimMonitorsTest, AwarenessIsDeclaredOnce) {
    SetAwareProc setAware = Find<SetAwareProc>(User(), "SetProcessDPIAware");
    EXPECT_TRUE(setAware());
    EXPECT_EQ(SimProcessDpiAwareness(), SIM_DPI_SYSTEM_AWARE);
    SetContextProc setContext = Find<SetContextProc>(User(), "SetProcessDpiAwarenessContext");
    EXPECT_FALSE(setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    HMODULE shcore = LoadLibraryA("SHCORE.DLL");
    SetAwarenessProc setAwareness = Find<SetAwarenessProc>(shcore, "SetProcessDpiAwareness");
    EXPECT_EQ(setAwareness(PROCESS_PER_MONITOR_DPI_AWARE), E_ACCESSDENIED);
    FreeLibrary(shcore);
    EXPECT_EQ(SimProcessDpiAwareness(), SIM_DPI_SYSTEM_AWARE);

    Reset();
    // Here the declaration fails although it is the first since the reset, and the process stays
    // unaware.
    SimSetDpiAwarenessRefused(true);
    EXPECT_FALSE(setAware());
    EXPECT_EQ(SimProcessDpiAwareness(), SIM_DPI_UNAWARE);
}

// What each awareness sees on a primary monitor of 144 DPI beside one of 192.
TEST_F(SimMonitorsTest, DpiAndMetricsByAwareness) {
    // Metrics grow with the DPI and round to the nearest: a scroll bar of 17 at 96 DPI is 25.5, so
    // 26, at 144. The side frame is 4, 6 or 8 pixels at 96, 144 or 192 DPI, so the client width is
    // 300 - 8 = 292, 300 - 12 = 288 or 300 - 16 = 284.
    const struct {
        const char* what;
        void (*declare)();
        UINT primaryDpi, secondDpi, screenDpi;
        int scrollBar;
        LONG clientWidth, clientHeight; // of a 300 x 200 overlapped window on the second
    } rows[] = {
        {"unaware: 96 everywhere", [] {}, 96, 96, 96, 17, 292, 173},
        {"system aware: the system DPI everywhere",
         [] { Find<SetAwareProc>(User(), "SetProcessDPIAware")(); }, 144, 144, 144, 26, 288, 159},
        {"per-monitor v2: each monitor's own, the frame at the window's", DeclarePerMonitorV2, 144,
         192, 144, 26, 284, 146},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        SimSetMonitors(MONITORS);
        row.declare();
        EXPECT_EQ(MonitorDpiAt({10, 10}), row.primaryDpi);
        EXPECT_EQ(MonitorDpiAt({1100, 10}), row.secondDpi);
        HDC screen = GetDC(NULL);
        EXPECT_EQ(static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX)), row.screenDpi);
        ReleaseDC(NULL, screen);
        EXPECT_EQ(SimLiveDeviceContexts(), 0);
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), row.scrollBar);
        typedef int(WINAPI * MetricsProc)(int, UINT);
        // The DPI is passed in, so the answer is the same for each awareness: 17 * 192 / 96 = 34.
        EXPECT_EQ(Find<MetricsProc>(User(), "GetSystemMetricsForDpi")(SM_CXVSCROLL, 192), 34);

        HWND window = Create(1100, 10);
        RECT client = {};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, row.clientWidth);
        EXPECT_EQ(client.bottom, row.clientHeight);
        typedef UINT(WINAPI * WindowDpiProc)(HWND);
        EXPECT_EQ(Find<WindowDpiProc>(User(), "GetDpiForWindow")(window), row.secondDpi);
    }
}

// A per-monitor aware top-level window is told when it moves onto a monitor of
// another DPI and when its monitor's DPI changes, with a rectangle of its
// size scaled and its corner kept; an unaware one never is.
TEST_F(SimMonitorsTest, DpiChangesAreSentToPerMonitorWindows) {
    SimSetMonitors(MONITORS);
    // Created before the declaration, this window stays unaware; the next one, created after it,
    // is per-monitor aware. Swapping these lines would change what the test shows.
    HWND unaware = Create(100, 100);
    DeclarePerMonitorV2();
    HWND aware = Create(100, 100);
    // Both windows make the same move onto the second monitor, yet one message is expected: the
    // aware window's. Its right edge is 1100 + 400 = 1500 and its bottom 50 + 267 = 317.
    SetWindowPos(aware, NULL, 1100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(unaware, NULL, 1100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Made on the primary at 144 DPI: 300 x 200 becomes 400 x 267 at 192.
    EXPECT_EQ(g_dpiMessages, std::vector<std::string>{"192/192 1100,50,1500,317"});

    g_dpiMessages.clear();
    SetWindowPos(aware, NULL, 1200, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(g_dpiMessages.empty()) << "a move on the same monitor";

    SimSetMonitorDpi(0, 96);
    EXPECT_TRUE(g_dpiMessages.empty()) << "the other monitor changed";
    // The window is still 300 x 200, so going from 192 to 96 DPI halves it to 150 x 100, giving
    // 1200 + 150 = 1350 and 60 + 100 = 160. The unaware window is on this monitor too and adds no
    // entry.
    SimSetMonitorDpi(1, 96);
    EXPECT_EQ(g_dpiMessages, std::vector<std::string>{"96/96 1200,60,1350,160"})
        << "the window kept its size at 192 DPI";
    EXPECT_EQ(SimWindowMonitor(aware), 1);
}

} // namespace
