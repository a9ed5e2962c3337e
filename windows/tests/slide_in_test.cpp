// SPDX-License-Identifier: Apache-2.0
#include "app/app_state.h"
#include "popup/popup_window.h"
#include "popup/slide_in.h"

#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const RECT WORK_AREA = {0, 0, 1024, 728};

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// A plain top-level window standing in for the popup, and AppState pointed at it.
class SlideInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = AppState;
        ResetDesktop();
    }
    void TearDown() override { AppState = saved; }

    void ResetDesktop() {
        SimResetKernel();
        SimResetDesktop();
        SimSetWorkArea(WORK_AREA);
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = SimModuleInstance();
        windowClass.lpszClassName = "SlideTest";
        RegisterClassExA(&windowClass);
    }

    HWND MakeWindow(int x, int y, int width, int height) {
        return CreateWindowExA(0, "SlideTest", "", WS_OVERLAPPEDWINDOW, x, y, width, height, NULL,
                               NULL, SimModuleInstance(), NULL);
    }
    HWND MakePopup(int width, int height, DWORD offset) {
        HWND popup = MakeWindow(100, 100, width, height);
        AppState.popup.window = popup;
        AppState.slide.offset = offset;
        AppState.slide.width = 0;
        AppState.slide.height = 0;
        return popup;
    }
    SimWindowInfo Info(HWND window) {
        SimWindowInfo info = {};
        EXPECT_TRUE(SimGetWindowInfo(window, &info));
        return info;
    }

    AppStateRecord saved;
};

// One step from a given offset: the offset falls by 9, or to 0 from 9 and
// below; the region and the position both use the new offset.
TEST_F(SlideInTest, OneStepFromEachOffset) {
    struct Row {
        DWORD before;
        DWORD after;
    };
    const Row rows[] = {
        {100, 91},          // the first step of a run
        {19, 10},           // the last step that subtracts
        {11, 2},   {10, 1}, // 10 is not less than 10: still a step of 9
        {9, 0},             // below 10 the popup goes straight to its place
        {1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("offset " + std::to_string(row.before));
        ResetDesktop();
        HWND popup = MakePopup(320, 200, row.before);
        SlideStep();
        EXPECT_EQ(AppState.slide.offset, row.after);
        SimWindowInfo info = Info(popup);
        const LONG top = WORK_AREA.bottom - 200 + static_cast<LONG>(row.after);
        EXPECT_EQ(RectText(info.windowRect),
                  RectText({WORK_AREA.right - 320, top, WORK_AREA.right, top + 200}));
        EXPECT_NE(info.region, nullptr);
        EXPECT_EQ(RectText(info.regionBox), RectText({0, 0, 320, 200 - (LONG)row.after}));
        EXPECT_EQ(SimProgramRegionCount(), 0u) << "the region was handed to the window";
    }
}

// At offset 0 the slide is over: nothing is created, moved or asked for.
TEST_F(SlideInTest, FinishedSlideTouchesNothing) {
    HWND popup = MakePopup(320, 200, 0);
    const RECT before = Info(popup).windowRect;
    const size_t mark = SimCallMark();
    SlideStep();
    EXPECT_EQ(AppState.slide.offset, 0u);
    EXPECT_EQ(RectText(Info(popup).windowRect), RectText(before));
    EXPECT_EQ(Info(popup).region, nullptr);
    EXPECT_EQ(SimDiffCalls(SimCallsSince(mark), {}), "");
}

// The whole run from 100: twelve steps change the popup, the thirteenth none;
// each region replaces the last, and the popup ends whole in the corner.
TEST_F(SlideInTest, WholeSlideEndsFlushInTheCorner) {
    HWND popup = MakePopup(300, 250, 100);
    int steps = 0;
    while (AppState.slide.offset != 0) {
        SlideStep();
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    SlideStep();
    SimWindowInfo info = Info(popup);
    EXPECT_EQ(RectText(info.windowRect), RectText({724, 478, 1024, 728}));
    EXPECT_EQ(RectText(info.regionBox), RectText({0, 0, 300, 250}));
    EXPECT_EQ(SimLiveRegionCount(), 1u) << "every replaced region was freed by the window";
    EXPECT_EQ(SimProgramRegionCount(), 0u);
}

// The slide uses the popup's outer size as it is at each step: a region set
// earlier does not shrink it, and a popup resized during the slide still ends
// flush in the corner.
TEST_F(SlideInTest, UsesTheOuterSizeAtEachStep) {
    HWND popup = MakePopup(300, 250, 100);
    SetWindowRgn(popup, CreateRectRgn(0, 0, 120, 80), FALSE);
    SlideStep();
    EXPECT_EQ(AppState.slide.width, 300);
    EXPECT_EQ(AppState.slide.height, 250);
    EXPECT_EQ(RectText(Info(popup).regionBox), RectText({0, 0, 300, 250 - 91}));

    SetWindowPos(popup, NULL, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    while (AppState.slide.offset != 0)
        SlideStep();
    EXPECT_EQ(RectText(Info(popup).windowRect), RectText({624, 428, 1024, 728}));
    EXPECT_EQ(RectText(Info(popup).regionBox), RectText({0, 0, 400, 300}));
}

// Centring: halves truncate toward zero, so a window 5 pixels wider than the
// one it is centred over stands 2 pixels left of it, not 3.
TEST_F(SlideInTest, CenterWindowOverAnother) {
    struct Row {
        const char* what;
        RECT over;
        int width;
        int height;
        LONG x;
        LONG y;
    };
    const Row rows[] = {
        {"smaller, even difference", {100, 50, 500, 350}, 300, 200, 150, 100},
        {"smaller, odd difference", {100, 50, 500, 350}, 301, 201, 149, 99},
        {"larger by 5", {100, 50, 500, 350}, 405, 305, 98, 48},
        {"larger by 6", {0, 0, 400, 300}, 406, 306, -3, -3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND over = MakeWindow(row.over.left, row.over.top, row.over.right - row.over.left,
                               row.over.bottom - row.over.top);
        HWND window = MakeWindow(7, 9, row.width, row.height);
        EXPECT_EQ(CenterWindow(window, over), 1);
        EXPECT_EQ(RectText(Info(window).windowRect),
                  RectText({row.x, row.y, row.x + row.width, row.y + row.height}));
    }
}

TEST_F(SlideInTest, CenterWindowOverTheDesktopAndNotAWindow) {
    HWND window = MakeWindow(7, 9, 510, 430);
    EXPECT_EQ(CenterWindow(window, GetDesktopWindow()), 1);
    EXPECT_EQ(RectText(Info(window).windowRect), RectText({257, 169, 767, 599}));

    const size_t mark = SimCallMark();
    EXPECT_EQ(CenterWindow(NULL, GetDesktopWindow()), 0);
    EXPECT_EQ(SimCallsSince(mark, {"SetWindowPos", "GetWindowRect"}).size(), 0u);
}

} // namespace
