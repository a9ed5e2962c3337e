// SPDX-License-Identifier: Apache-2.0
#include "app/app_state.h"
#include "browser/browser_host.h"
#include "popup/popup_window.h"

#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls PopupWndProc and FitHostToPopup directly and judges them by their results, by AppState and
// by the Win32 calls logged since a mark. The popup is a simulated window whose class uses a plain
// procedure, so PopupWndProc sees just the messages a test hands it. The code under test works on
// globals, AppState.popup and g_browserHost, which are filled in before the calls and put back
// afterwards.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class PopupWindowProc : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied before the first change, so TearDown can put the whole record back, whatever a
        // test did to it.
        saved = AppState;
        SimResetKernel();
        SimResetDesktop();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = SimModuleInstance();
        windowClass.lpszClassName = "PopupTest";
        RegisterClassExA(&windowClass);
        popup = CreateWindowExA(0, "PopupTest", "", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL,
                                NULL, SimModuleInstance(), NULL);
        AppState.popup.window = popup;
        // A request left set would make a test's first WM_CLOSE count as a later one, which posts
        // nothing.
        AppState.popup.closeRequested = FALSE;
    }
    void TearDown() override { AppState = saved; }

    AppStateRecord saved;
    HWND popup = nullptr;
};

// The background is never erased: answered 1 without passing it on.
TEST_F(PopupWindowProc, EraseBackgroundIsAnsweredWithoutPainting) {
    const size_t mark = SimCallMark();
    EXPECT_EQ(PopupWndProc(popup, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SimDiffCalls(SimCallsSince(mark), {}), "");
}

// A close request posts one quit and leaves the window alone; later ones post nothing.
TEST_F(PopupWindowProc, OnlyTheFirstCloseEndsTheLoop) {
    const size_t mark = SimCallMark();
    EXPECT_EQ(PopupWndProc(popup, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(PopupWndProc(popup, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(SimDiffCalls(SimCallsSince(mark), {"PostQuitMessage(0)"}), "");
    EXPECT_TRUE(AppState.popup.closeRequested);
    EXPECT_TRUE(IsWindow(popup));
}

// The host is given the popup's whole client area, and only when the popup is
// a window and the host has a window handle.
TEST_F(PopupWindowProc, FitHostToPopupNeedsBothWindows) {
    struct Row {
        const char* what;
        bool popupIsWindow;
        bool hostHasHandle;
        int result;
        size_t moves;
    };
    const Row rows[] = {
        {"both windows", true, true, 1, 1},
        {"the popup is gone", false, true, 0, 0},
        {"the host has no window yet", true, false, 0, 0},
    };
    // g_browserHost lies outside AppState, so TearDown does not bring it back; the test restores
    // it itself.
    const HWND savedHost = g_browserHost.m_hWnd;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts small and off the corner, at 5,6 and 10 by 10, so a match with the client area
        // must come from the move.
        HWND host = CreateWindowExA(0, "PopupTest", "", WS_CHILD, 5, 6, 10, 10, popup, NULL,
                                    SimModuleInstance(), NULL);
        // The window itself stays; only the recorded handle is taken away.
        AppState.popup.window = row.popupIsWindow ? popup : NULL;
        g_browserHost.m_hWnd = row.hostHasHandle ? host : NULL;
        const size_t mark = SimCallMark();
        EXPECT_EQ(FitHostToPopup(), row.result);
        EXPECT_EQ(SimCallsSince(mark, {"SetWindowPos"}).size(), row.moves);
        if (row.result == 1) {
            SimWindowInfo outer = {};
            SimWindowInfo inner = {};
            ASSERT_TRUE(SimGetWindowInfo(popup, &outer));
            ASSERT_TRUE(SimGetWindowInfo(host, &inner));
            // Compared in screen coordinates, since a child's window rectangle is given that way.
            EXPECT_EQ(RectText(inner.windowRect), RectText(outer.clientScreen));
        }
    }
    g_browserHost.m_hWnd = savedHost;
}

} // namespace
