/*
 * Tests PopupWndProc and FitHostToPopup against the simulated desktop, judging them by return
 * values, AppState and the Win32 calls they log. The fixture resets the simulation, creates a real
 * simulated window and enters it in AppState; the tests then hand messages straight to
 * PopupWndProc.
 */
#include "app/app_state.h"
#include "popup/popup_window.h"

#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

namespace {

// The window's own procedure only forwards, so PopupWndProc runs just where a test calls it.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class PopupWindowProc : public ::testing::Test {
  protected:
    void SetUp() override {
        // AppState outlives each test, so it is saved before any change and put back in TearDown.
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
        AppState.popupWindow = popup;
        AppState.closeRequested = FALSE;
    }
    void TearDown() override { AppState = saved; }

    AppStateRecord saved;
    HWND popup = nullptr;
};

// The background is never erased: answered 1 without passing it on.
TEST_F(PopupWindowProc, EraseBackgroundIsAnsweredWithoutPainting) {
    // Taken after SetUp, so registering and creating the window do not count among the compared
    // calls.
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
    EXPECT_TRUE(AppState.closeRequested);
    // Asked after the comparison, so this query can't appear in the compared calls.
    EXPECT_TRUE(IsWindow(popup));
}

TEST_F(PopupWindowProc, FitHostNeedsThePopup) {
    // The window still exists; only its entry in the record is gone.
    AppState.popupWindow = NULL;
    EXPECT_EQ(FitHostToPopup(), 0);
}

} // namespace
