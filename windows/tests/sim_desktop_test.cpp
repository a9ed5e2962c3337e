// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's own rules, where a mistake would mislead every test
// built on top of it.
#include "call_log.h"
#include "sim_desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handle is a made-up number. Registration in SetUp and creation in Create must pass the same
// one, because class names are looked up per instance.
HINSTANCE TestInstance() {
    return reinterpret_cast<HINSTANCE>(0x400000);
}

// Each test's window procedure does what the current test asks of it.
struct ProcScript {
    // ScriptedProc returns this unchanged from WM_CREATE, so 0 lets creation go on and -1 makes
    // CreateWindowExA destroy the window and return null.
    LRESULT createResult = 0;
    // FALSE makes ScriptedProc refuse WM_NCCREATE. With TRUE the message still goes on to
    // DefWindowProcA, whose own result then counts.
    BOOL ncCreateResult = TRUE;
    bool quitOnClose = false;
    // Simulated times in milliseconds, one for each WM_TIMER that reaches ScriptedProc. A timer
    // with its own procedure leaves nothing here.
    std::vector<DWORD> tickTimes;
    // Runs ahead of the switch, so it also sees messages sent while a window is being created. A
    // hook may re-enter the simulation, for example to open a message box from inside a timer
    // tick.
    std::function<void(HWND, UINT)> onMessage;
};
// A window procedure gets no context argument from its caller, so the script has to be global. A
// setting meant to affect creation must be in place before Create is called.
ProcScript g_script;

// Runs the hook first, then the scripted answers, and hands whatever is left to DefWindowProcA.
// WM_CREATE and WM_TIMER stop here, while a WM_NCCREATE that is not refused falls through, because
// the default procedure stores the window text on that message.
LRESULT CALLBACK ScriptedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calling an empty std::function would throw, and most tests set no hook.
    if (g_script.onMessage)
        g_script.onMessage(window, message);
    switch (message) {
    case WM_NCCREATE:
        if (!g_script.ncCreateResult)
            return FALSE;
        break;
    case WM_CREATE:
        return g_script.createResult;
    case WM_TIMER:
        g_script.tickTimes.push_back(SimNow());
        return 0;
    case WM_CLOSE:
        // Returning here keeps WM_CLOSE from DefWindowProcA, which would destroy the window. The
        // test's loop then ends through the posted WM_QUIT while the window still exists.
        if (g_script.quitOnClose) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts on an empty desktop with the class TestWindow registered and a default script.
// Window numbering restarts as well, which is why expected messages can name hwnd#1, hwnd#2 and so
// on in order of creation.
class SimDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset has to come before the registration, since registering a name a second time
        // for one instance fails. It also allows a test to call SetUp again in mid-body.
        SimResetDesktop();
        g_script = ProcScript();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ScriptedProc;
        // Sixteen bytes hold two 8-byte values, at offsets 0 and 8. The window data test depends
        // on offset 8 being the last one that fits.
        windowClass.cbWndExtra = 16;
        windowClass.hInstance = TestInstance();
        windowClass.lpszClassName = "TestWindow";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    // The defaults place the window at 10,20 with 300 x 200, so its outer rectangle is 10,20 to
    // 310,220, and many expected values are worked out from that. For a style without WS_CHILD,
    // the parent argument becomes the owner instead.
    HWND Create(DWORD style, DWORD exStyle = 0, int x = 10, int y = 20, int width = 300,
                int height = 200, HWND parent = nullptr) {
        return CreateWindowExA(exStyle, "TestWindow", "", style, x, y, width, height, parent,
                               nullptr, TestInstance(), nullptr);
    }

    // The messages the window procedures received since the mark, without the
    // "Message(" wrapper.
    static std::vector<std::string> MessagesSince(size_t mark) {
        std::vector<std::string> messages;
        // "Message(" is 8 characters and the closing bracket 1, hence the start at 8 and the
        // length less 9. "Message(hwnd#1, WM_SIZE, 0x0, 300x200)" becomes "hwnd#1, WM_SIZE, 0x0,
        // 300x200".
        for (const std::string& line : SimCallsSince(mark, {"Message("}))
            messages.push_back(line.substr(8, line.size() - 9));
        return messages;
    }

    // Spells a handle as the log spells a wParam or lParam: uppercase hexadecimal without padding.
    // The first argument of a logged message is written as hwnd#N instead, so the two forms can
    // stand in one line.
    static std::string HexOf(HWND window) {
        char text[32];
        snprintf(text, sizeof text, "0x%llX",
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
        return text;
    }
};

// Every row has the same outer rectangle, so the client size shows what the frame took.
// WS_OVERLAPPEDWINDOW loses a 4-pixel frame on each side and a 19-pixel caption: 300 - 8 = 292 and
// 200 - 8 - 19 = 173. The tool window's caption takes 15, giving 177, and a scroll bar takes 17
// from its own axis.
TEST_F(SimDesktopTest, ClientRectangleFollowsTheFrameStyles) {
    struct Row {
        const char* rule;
        DWORD style;
        DWORD exStyle;
        LONG clientWidth;
        LONG clientHeight;
    };
    const Row rows[] = {
        {"popup: no frame", WS_POPUP, 0, 300, 200},
        {"border alone: 1 each side", WS_POPUP | WS_BORDER, 0, 298, 198},
        {"dialog frame: 3 each side", WS_POPUP | WS_DLGFRAME, 0, 294, 194},
        {"caption without thick frame: dialog frame and caption", WS_CAPTION, 0, 294, 175},
        {"overlapped window: thick frame and caption", WS_OVERLAPPEDWINDOW, 0, 292, 173},
        {"tool window: small caption", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, 292, 177},
        {"scroll bars take their width", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 283, 183},
        {"client edge: 2 each side", WS_POPUP, WS_EX_CLIENTEDGE, 296, 196},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        HWND window = Create(row.style, row.exStyle);
        ASSERT_NE(window, nullptr);
        RECT client = {};
        RECT outer = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        ASSERT_TRUE(GetWindowRect(window, &outer));
        // The client rectangle is relative to itself and starts at 0,0, whereas the outer one is
        // in screen coordinates and must not depend on the style.
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, row.clientWidth);
        EXPECT_EQ(client.bottom, row.clientHeight);
        EXPECT_EQ(outer.left, 10);
        EXPECT_EQ(outer.top, 20);
        EXPECT_EQ(outer.right, 310);
        EXPECT_EQ(outer.bottom, 220);
        DestroyWindow(window);
    }
}

// A style written with SetWindowLongA keeps the frame the window has; the new
// frame is computed when the window is next sized, told its frame changed, or
// given a region (as Windows and Wine do).
TEST_F(SimDesktopTest, StyleChangeTakesEffectWhenTheFrameIsRecomputed) {
    // Each row applies one call after the style has been written. The first three must leave the
    // old client area of 275 x 173, and the last three must bring in the new frame.
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // window reaches them as an argument.
        void (*recompute)(HWND);
        LONG clientWidth;
        LONG clientHeight;
    };
    const Row rows[] = {
        {"style written, nothing else", [](HWND) {}, 292 - 17, 173},
        {"moved only", [](HWND w) { SetWindowPos(w, NULL, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         292 - 17, 173},
        {"shown", [](HWND w) { ShowWindow(w, SW_SHOW); }, 292 - 17, 173},
        {"frame changed",
         [](HWND w) {
             // With NOSIZE and NOMOVE set, SWP_FRAMECHANGED is all that asks for a new frame. The
             // outer rectangle stays 300 x 200 and the client grows to 292 x 192.
             SetWindowPos(w, NULL, 0, 0, 0, 0,
                          SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
         },
         292, 192},
        {"sized", [](HWND w) { SetWindowPos(w, NULL, 0, 0, 310, 200, SWP_NOMOVE | SWP_NOZORDER); },
         302, 192},
        {"given a region", [](HWND w) { SetWindowRgn(w, CreateRectRgn(0, 0, 300, 200), FALSE); },
         292, 192},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND window = Create(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
        RECT client = {};
        GetClientRect(window, &client);
        // Checks the starting point, where the vertical scroll bar takes 17 of the 292 client
        // pixels. Without this, a row that expects no change could pass on a wrong initial frame.
        EXPECT_EQ(client.right, 292 - 17);
        EXPECT_EQ(client.bottom, 173);

        // The mask clears bits 20 to 23, which hold the caption and both scroll bar styles.
        // WS_THICKFRAME survives, so the recomputed frame is 4 pixels a side: 300 - 8 = 292 wide
        // and 200 - 8 = 192 high.
        SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & 0xFF0FFFFF);
        row.recompute(window);
        RECT outer = {};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        // Holds for the sized row too, because that row changes the width to 310 and keeps the
        // height at 200.
        EXPECT_EQ(outer.bottom - outer.top, 200) << "the outer rectangle stays";
        EXPECT_EQ(client.right, row.clientWidth);
        EXPECT_EQ(client.bottom, row.clientHeight);
    }
}

// A child is positioned relative to its parent's client area, yet GetWindowRect answers in screen
// coordinates. The parent's position, frame and caption must all be added.
TEST_F(SimDesktopTest, ChildRectanglesAreReportedInScreenCoordinates) {
    HWND parent = Create(WS_OVERLAPPEDWINDOW);
    HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 5, 6, 50, 40, parent);
    ASSERT_NE(child, nullptr);
    RECT outer = {};
    GetWindowRect(child, &outer);
    // Parent's client origin: 10 + 4, 20 + 4 + 19.
    EXPECT_EQ(outer.left, 14 + 5);
    EXPECT_EQ(outer.top, 43 + 6);
    // The child's right edge is 5 + 50 = 55 in the parent's client area and its bottom edge 6 + 40
    // = 46, before the parent's origin is added.
    EXPECT_EQ(outer.right, 14 + 55);
    EXPECT_EQ(outer.bottom, 43 + 46);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_FALSE(IsWindowVisible(child)) << "a child is shown only when its parent is";
    // Only the parent is touched here. The child already carries WS_VISIBLE, so its reported
    // visibility changes with the parent's state and not with its own style.
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
}

// Pins the full message sequence of creating a visible popup. WM_GETMINMAXINFO does not appear
// because this style is neither overlapped nor has a sizing border, and WM_SIZE and WM_MOVE come
// before the window is shown.
TEST_F(SimDesktopTest, CreationSendsItsMessagesInWindowsOrder) {
    size_t mark = SimCallMark();
    HWND window = Create(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    std::vector<std::string> expected = {
        "hwnd#1, WM_NCCREATE, 0x0, {\"\" 10,20 300x200}",
        "hwnd#1, WM_CREATE, 0x0, {\"\" 10,20 300x200}",
        "hwnd#1, WM_SIZE, 0x0, 300x200",
        "hwnd#1, WM_MOVE, 0x0, (10,20)",
        "hwnd#1, WM_SHOWWINDOW, 0x1, 0x0",
        "hwnd#1, WM_WINDOWPOSCHANGING, 0x0, {10,20 300x200 NOSIZE|NOMOVE|NOZORDER|SHOWWINDOW}",
        // A top-level window created visible is shown as ShowWindow shows it: activated.
        "hwnd#1, WM_ACTIVATE, 0x1, 0x0",
        "hwnd#1, WM_SETFOCUS, 0x0, 0x0",
        "hwnd#1, WM_WINDOWPOSCHANGED, 0x0, "
        "{10,20 300x200 NOSIZE|NOMOVE|NOZORDER|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE}",
    };
    // SimDiffCalls gives an empty string when both lists agree. Comparing with "" therefore puts
    // the difference itself into the failure output.
    EXPECT_EQ(SimDiffCalls(MessagesSince(mark), expected), "");
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(SimDesktopTest, CreationFailures) {
    // The script stays in force until replaced, so it is reset after each refusal. Otherwise the
    // later failures could come from the script and not from the bad parent or class name.
    g_script.createResult = -1;
    EXPECT_EQ(Create(WS_POPUP), nullptr) << "WM_CREATE -1 destroys the window";
    g_script = ProcScript();
    g_script.ncCreateResult = FALSE;
    EXPECT_EQ(Create(WS_POPUP), nullptr) << "WM_NCCREATE FALSE aborts creation";
    g_script = ProcScript();
    // A number that no Create call returned stands for an invalid parent. The line after it covers
    // the other case, a child with no parent at all.
    HWND notAWindow = reinterpret_cast<HWND>(0x12345);
    EXPECT_EQ(Create(WS_CHILD, 0, 0, 0, 1, 1, notAWindow), nullptr);
    EXPECT_EQ(Create(WS_CHILD, 0, 0, 0, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              TestInstance(), nullptr),
              nullptr);
    // Windows refused during WM_NCCREATE or WM_CREATE already had a handle when they got the
    // message. The zero count shows that they were removed again and not just left unreturned.
    EXPECT_EQ(SimWindowCount(), 0u);
}

// Default positions step by 26 for each window, so the first is at 26,26 and the second starts at
// 52. An explicit size is kept even when the position is defaulted.
TEST_F(SimDesktopTest, DefaultPositionAndSize) {
    HWND window = Create(WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, CW_USEDEFAULT, 510, 430);
    RECT outer = {};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 26);
    EXPECT_EQ(outer.top, 26);
    EXPECT_EQ(outer.right - outer.left, 510);
    // CW_USEDEFAULT as the width brings in the default height as well, so the 0 passed for the
    // height is ignored and the window becomes 640 x 480.
    HWND second = Create(WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    GetWindowRect(second, &outer);
    EXPECT_EQ(outer.left, 52) << "the cascade steps on";
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(outer.bottom - outer.top, 480);
}

// Windows holds a window with a sizing border, or an overlapped one, between
// the tracking sizes it answers to WM_GETMINMAXINFO: at creation, asked
// before WM_NCCREATE, and at every SetWindowPos that sends
// WM_WINDOWPOSCHANGING. Every top-level window clips its siblings.
TEST_F(SimDesktopTest, TrackingSizesAndTopLevelStyles) {
    // Each axis is held separately between a minimum of 112 x 27 and a maximum of 1036 x 780. A
    // request for 20 x 5 comes out as 112 x 27 and 5000 x 5000 as 1036 x 780, while 300 x 200 lies
    // inside and stays.
    struct Row {
        const char* rule;
        DWORD style;
        int width, height;
        int createdWidth, createdHeight;
    };
    const Row rows[] = {
        {"overlapped, too small", WS_OVERLAPPEDWINDOW, 20, 5, 112, 27},
        {"overlapped, too large", WS_OVERLAPPEDWINDOW, 5000, 5000, 1036, 780},
        {"overlapped, in range", WS_OVERLAPPEDWINDOW, 300, 200, 300, 200},
        {"a popup with a sizing border", WS_POPUP | WS_THICKFRAME, 20, 5, 112, 27},
        {"a popup without one is not held", WS_POPUP, 20, 5, 20, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        HWND window = Create(row.style, 0, 10, 20, row.width, row.height);
        ASSERT_NE(window, nullptr);
        SimWindowInfo info = {};
        ASSERT_TRUE(SimGetWindowInfo(window, &info));
        EXPECT_EQ(info.windowRect.right - info.windowRect.left, row.createdWidth);
        EXPECT_EQ(info.windowRect.bottom - info.windowRect.top, row.createdHeight);
        // No row asks for WS_CLIPSIBLINGS, so finding the bit shows that creation added it.
        EXPECT_EQ(info.style & WS_CLIPSIBLINGS, static_cast<DWORD>(WS_CLIPSIBLINGS));
    }

    size_t mark = SimCallMark();
    HWND window = Create(WS_OVERLAPPEDWINDOW);
    // The five rows above left their windows standing as hwnd#1 to hwnd#5. Adding or removing a
    // row changes the number expected here and in the next check.
    EXPECT_EQ(MessagesSince(mark).at(0), "hwnd#6, WM_GETMINMAXINFO, 0x0, minmax");
    // The 20 characters cover the handle and the message name including its comma, which leaves
    // the creation details out of the comparison.
    EXPECT_EQ(MessagesSince(mark).at(1).substr(0, 20), "hwnd#6, WM_NCCREATE,");
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    RECT outer = {};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 112) << "SetWindowPos is held too";
    EXPECT_EQ(outer.bottom - outer.top, 27);
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 10) << "without WM_WINDOWPOSCHANGING nothing holds it";

    // At 5 x 5 this child is far below the minimum. It keeps its size because it is neither
    // overlapped nor has a sizing border.
    HWND child = Create(WS_CHILD, 0, 0, 0, 5, 5, window);
    SimWindowInfo info = {};
    ASSERT_TRUE(SimGetWindowInfo(child, &info));
    EXPECT_EQ(info.style & WS_CLIPSIBLINGS, 0u) << "a child clips its siblings only when asked";
    EXPECT_EQ(info.windowRect.right - info.windowRect.left, 5);
}

TEST_F(SimDesktopTest, SetWindowPosMessagesFollowTheFlags) {
    // The popup has no frame, so client and outer sizes agree and WM_SIZE reports the size that
    // was asked for. Where NOSIZE or NOMOVE is set, the zeros passed are ignored and the message
    // shows the current values. The changed message also gains NOCLIENTSIZE or NOCLIENTMOVE for
    // whatever stayed the same.
    struct Row {
        const char* rule;
        int x, y, cx, cy;
        UINT flags;
        std::vector<std::string> messages;
    };
    // The window starts at 10,20, 300 x 200, without a frame.
    const Row rows[] = {
        {"move: changing, changed, WM_MOVE",
         30,
         40,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING, 0x0, {30,40 300x200 NOSIZE|NOZORDER}",
          "WM_WINDOWPOSCHANGED, 0x0, {30,40 300x200 NOSIZE|NOZORDER|NOCLIENTSIZE}",
          "WM_MOVE, 0x0, (30,40)"}},
        {"size: changing, changed, WM_SIZE with the client size",
         0,
         0,
         400,
         100,
         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
         {"WM_WINDOWPOSCHANGING, 0x0, {10,20 400x100 NOMOVE|NOZORDER|NOACTIVATE}",
          "WM_WINDOWPOSCHANGED, 0x0, {10,20 400x100 NOMOVE|NOZORDER|NOACTIVATE|NOCLIENTMOVE}",
          "WM_SIZE, 0x0, 400x100"}},
        {"move and size: WM_MOVE before WM_SIZE",
         1,
         2,
         3,
         4,
         SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING, 0x0, {1,2 3x4 NOZORDER}",
          "WM_WINDOWPOSCHANGED, 0x0, {1,2 3x4 NOZORDER}", "WM_MOVE, 0x0, (1,2)",
          "WM_SIZE, 0x0, 3x4"}},
        {"NOSENDCHANGING suppresses the changing message",
         30,
         40,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING,
         {"WM_WINDOWPOSCHANGED, 0x0, "
          "{30,40 300x200 NOSIZE|NOZORDER|NOACTIVATE|NOSENDCHANGING|NOCLIENTSIZE}",
          "WM_MOVE, 0x0, (30,40)"}},
        {"no change: only the changing message",
         10,
         20,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER,
         {"WM_WINDOWPOSCHANGING, 0x0, {10,20 300x200 NOSIZE|NOZORDER}"}},
        {"show: changed without WM_MOVE or WM_SIZE",
         0,
         0,
         0,
         0,
         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW,
         {"WM_WINDOWPOSCHANGING, 0x0, {10,20 300x200 NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW}",
          "WM_WINDOWPOSCHANGED, 0x0, "
          "{10,20 300x200 NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW|NOCLIENTSIZE|"
          "NOCLIENTMOVE}"}},
        {"show without NOACTIVATE: activated and given the focus before the changed message",
         0,
         0,
         0,
         0,
         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW,
         {"WM_WINDOWPOSCHANGING, 0x0, {10,20 300x200 NOSIZE|NOMOVE|NOZORDER|SHOWWINDOW}",
          "WM_ACTIVATE, 0x1, 0x0", "WM_SETFOCUS, 0x0, 0x0",
          "WM_WINDOWPOSCHANGED, 0x0, "
          "{10,20 300x200 NOSIZE|NOMOVE|NOZORDER|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE}"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        // A new window for each row restores the starting rectangle and the hidden state. The mark
        // is taken after Create, which keeps the creation messages out of the comparison.
        HWND window = Create(WS_POPUP);
        size_t mark = SimCallMark();
        EXPECT_TRUE(SetWindowPos(window, nullptr, row.x, row.y, row.cx, row.cy, row.flags));
        std::vector<std::string> expected;
        // Handle numbers go on rising from row to row, so the table leaves the handle out and it
        // is put in front here.
        for (const std::string& message : row.messages)
            expected.push_back(SimHandleName(window) + ", " + message);
        EXPECT_EQ(SimDiffCalls(MessagesSince(mark), expected), "");
        if (row.flags & SWP_SHOWWINDOW)
            EXPECT_TRUE(IsWindowVisible(window));
        DestroyWindow(window);
    }
}

// The result of ShowWindow is the earlier visibility and not success. The first SW_SHOW therefore
// returns FALSE although it works, and the SW_HIDE that follows returns TRUE.
TEST_F(SimDesktopTest, ShowWindowReturnsPreviousVisibility) {
    HWND window = Create(WS_POPUP);
    size_t mark = SimCallMark();
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
    EXPECT_TRUE(MessagesSince(mark).empty()) << "hiding a hidden window sends nothing";
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(MessagesSince(mark)[0], "hwnd#1, WM_SHOWWINDOW, 0x1, 0x0");
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
}

// Runs one window through registration, text, icons, extra bytes and subclassing. The steps build
// on each other: the text set early is measured again at the end, and the extra bytes belong to
// the class copied from TestWindow.
TEST_F(SimDesktopTest, ClassesWindowDataAndDefaultProcedure) {
    WNDCLASSEXA duplicate = {};
    duplicate.cbSize = sizeof duplicate;
    duplicate.lpfnWndProc = DefWindowProcA;
    duplicate.hInstance = TestInstance();
    duplicate.lpszClassName = "TESTWINDOW";
    EXPECT_EQ(RegisterClassExA(&duplicate), 0) << "names are case-insensitive per instance";
    // Only the instance differs from the refused attempt, so this success shows that the instance
    // is part of the key.
    duplicate.hInstance = reinterpret_cast<HINSTANCE>(0x500000);
    EXPECT_NE(RegisterClassExA(&duplicate), 0) << "another instance may use the name";

    // Superclass: read, rename, register anew.
    WNDCLASSEXA super = {};
    ASSERT_TRUE(GetClassInfoExA(TestInstance(), "testwindow", &super));
    EXPECT_EQ(super.lpfnWndProc, &ScriptedProc);
    EXPECT_EQ(super.cbWndExtra, 16);
    // Nothing but the name changes, so the new class keeps ScriptedProc and the 16 extra bytes
    // that later checks use.
    super.lpszClassName = "TestSuper";
    ASSERT_NE(RegisterClassExA(&super), 0);
    EXPECT_FALSE(GetClassInfoExA(TestInstance(), "Missing", &super));

    HWND window = CreateWindowExA(0, "TestSuper", "Title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  TestInstance(), nullptr);
    ASSERT_NE(window, nullptr);
    char text[16] = {};
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 5) << "WM_NCCREATE stored the name";
    EXPECT_STREQ(text, "Title");
    EXPECT_TRUE(SetWindowTextA(window, "A longer caption"));
    // The size counts the terminating zero: 5 leaves room for 4 characters, "A lo", and the result
    // leaves the zero out.
    EXPECT_EQ(GetWindowTextA(window, text, 5), 4) << "truncated to the buffer";
    EXPECT_STREQ(text, "A lo");

    HICON first = reinterpret_cast<HICON>(0x111);
    HICON second = reinterpret_cast<HICON>(0x222);
    // WM_SETICON answers with the icon it replaces, so the first call gives 0 and the second gives
    // the first icon. Small and big icons have separate places, and ICON_BIG is still empty
    // afterwards.
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_BIG, 0), 0);

    LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&super);
    // The result is the former value, and it is 0 because the extra bytes start zeroed.
    EXPECT_EQ(SetWindowLongPtrA(window, 8, pointer), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), pointer);
    // An 8-byte read at offset 9 would need bytes 9 to 16, one more than the class has. The call
    // returns 0 and is also recorded as a fault.
    EXPECT_EQ(GetWindowLongPtrA(window, 9), 0) << "past the 16 extra bytes";
    ASSERT_EQ(SimFaults().size(), 1u);
    SimClearFaults();

    // Subclassing through GWLP_WNDPROC.
    static WNDPROC original = nullptr;
    // The subclass procedure is a captureless lambda turned into a function pointer, so what it
    // uses must be static. The counter is set again below because a static keeps its value if the
    // test is repeated in one process.
    static int subclassCalls = 0;
    subclassCalls = 0;
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        window, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            ++subclassCalls;
            // Without this forwarding nothing would answer WM_GETTEXTLENGTH. The 16 expected below
            // is the length of "A longer caption", which comes from the default procedure behind
            // ScriptedProc.
            return CallWindowProcA(original, w, m, wp, lp);
        })));
    EXPECT_EQ(original, &ScriptedProc);
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 16);
    EXPECT_EQ(subclassCalls, 1);

    UINT message = RegisterWindowMessageA("WM_SOMETHING");
    // Registered messages start at 0xC000, above the WM_USER and WM_APP ranges. A name maps to one
    // number whatever its case.
    EXPECT_GE(message, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("wm_something"), message);
    EXPECT_NE(RegisterWindowMessageA("WM_OTHER"), message);
}

// Gives the parent two children, a timer and a region, and expects all of them to go with it.
// WM_DESTROY goes from the parent down, while WM_NCDESTROY reaches the children first and the
// parent last.
TEST_F(SimDesktopTest, DestroyWindowTearsDownChildrenAndState) {
    HWND parent = Create(WS_POPUP);
    HWND child = Create(WS_CHILD, 0, 0, 0, 5, 5, parent);
    HWND second = Create(WS_CHILD, 0, 0, 0, 5, 5, parent);
    SetTimer(parent, 1, 40, nullptr);
    SetWindowRgn(parent, CreateRectRgn(0, 0, 5, 5), FALSE);
    size_t mark = SimCallMark();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::string> expected = {
        "hwnd#1, WM_DESTROY, 0x0, 0x0",   "hwnd#2, WM_DESTROY, 0x0, 0x0",
        "hwnd#3, WM_DESTROY, 0x0, 0x0",   "hwnd#2, WM_NCDESTROY, 0x0, 0x0",
        "hwnd#3, WM_NCDESTROY, 0x0, 0x0", "hwnd#1, WM_NCDESTROY, 0x0, 0x0",
    };
    EXPECT_EQ(SimDiffCalls(MessagesSince(mark), expected), "");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(second));
    // Sending to a destroyed window must return 0 and not call the old procedure.
    EXPECT_EQ(SendMessageA(parent, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_TRUE(SimTimers().empty());
    EXPECT_EQ(SimLiveRegionCount(), 0u) << "the window's region goes with it";
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(SimDesktopTest, MessageLoopOrderTimersAndScript) {
    // The loop below ends only through the WM_CLOSE scheduled for 150, which this setting turns
    // into a quit.
    g_script.quitOnClose = true;
    HWND window = Create(WS_POPUP);
    EXPECT_EQ(SetTimer(window, 1, 40, nullptr), 1u);
    // A 40 ms timer comes on the system's third tick, at 46. Re-setting it at 50
    // restarts its period: due at 90, it comes on the tick at 93, then at 140.
    SimAt(50, [window] { SetTimer(window, 1, 40, nullptr); });
    SimAt(95, [window] { PostMessageA(window, WM_USER, 7, 0); });
    SimCloseAt(150, window);
    std::vector<UINT> seen;
    // Keeps timer and user messages alone, so that their relative order can be compared. The ticks
    // at 46 and 93 come before the message posted at 95, and the one at 140 follows it.
    g_script.onMessage = [&seen](HWND, UINT message) {
        if (message == WM_USER || message == WM_TIMER)
            seen.push_back(message);
    };
    SimRunMessageLoop();
    EXPECT_EQ(g_script.tickTimes, (std::vector<DWORD>{46, 93, 140}));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_TIMER, WM_TIMER, WM_USER, WM_TIMER}));
    EXPECT_EQ(SimNow(), 150u);
    EXPECT_EQ(SimQuitCode(), 0);
    // Separates a loop ended by PostQuitMessage from one that stopped because nothing was left to
    // happen. Both look the same to the loop itself.
    EXPECT_FALSE(SimRanDry());
    EXPECT_TRUE(SimFaults().empty());
}

TEST_F(SimDesktopTest, RunEndsWhenDryOrPastTheGuard) {
    MSG msg = {};
    // With no window, timer or scheduled step, a real GetMessageA would block for good. The
    // simulation answers with WM_QUIT instead and records that it ran dry.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_TRUE(SimRanDry());
    EXPECT_TRUE(SimFaults().empty());

    SimResetDesktop();
    // A repeating timer would keep the loop supplied without end, so the time guard is what stops
    // it.
    SimSetTimeGuard(1000);
    static int procTicks = 0;
    procTicks = 0;
    // The timer has no window, so its ticks can be seen only through this procedure. Ticks 109 ms
    // apart put the ninth near 981, and a tenth would fall near 1090, beyond the guard.
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++procTicks; });
    SimRunMessageLoop();
    // 100 ms comes on every seventh tick, 109 ms apart: nine times before the guard.
    EXPECT_EQ(procTicks, 9) << "thread timer ticks reach their procedure";
    EXPECT_TRUE(SimTimeGuardTripped());
    EXPECT_EQ(SimFaults().size(), 1u);
}

TEST_F(SimDesktopTest, MessageBoxRunsAModalLoop) {
    HWND window = Create(WS_POPUP);
    SetTimer(window, 1, 40, nullptr);
    // The dismissal has to be scheduled beforehand, because MessageBoxA does not return until its
    // box is closed.
    SimDismissMessageBoxAt(100, IDOK);
    // These checks run at 60, inside the modal loop, the only time the box can be seen as being
    // up.
    SimAt(60, [] {
        EXPECT_TRUE(SimMessageBoxUp());
        EXPECT_EQ(SimMessageBoxText(), "Trying");
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Trying", "!", MB_OK), IDOK);
    EXPECT_EQ(SimNow(), 100u);
    EXPECT_EQ(g_script.tickTimes, (std::vector<DWORD>{46, 93})) << "ticks go on under the box";
    EXPECT_FALSE(SimMessageBoxUp());
    // The record of a box outlasts the box, so its caption and closing time can be read after
    // MessageBoxA has returned.
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(SimMessageBoxes()[0].caption, "!");
    EXPECT_EQ(SimMessageBoxes()[0].closedAt, 100u);
}

TEST_F(SimDesktopTest, QuitUnderTheBoxEndsItAndReachesTheOuterLoop) {
    // The quit arrives while the box's own loop is running. That loop must end and pass the quit
    // on, or the program's outer loop would never learn of it.
    SimAt(30, [] { PostQuitMessage(3); });
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), 0);
    // A null caption is shown as "Error", as Windows does.
    EXPECT_EQ(SimMessageBoxes()[0].caption, "Error");
    MSG msg = {};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // The exit code passed to PostQuitMessage comes through the box's loop unchanged.
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(SimRanDry());
}

TEST_F(SimDesktopTest, NestedBoxesCloseInnermostFirst) {
    HWND window = Create(WS_POPUP);
    SetTimer(window, 1, 40, nullptr);
    int innerResult = -1;
    g_script.onMessage = [&innerResult](HWND w, UINT message) {
        // The outer box's modal loop delivers the tick at 46, and the hook opens the inner box
        // from within it. Killing the timer first means that no further tick comes under either
        // box.
        if (message == WM_TIMER && SimNow() == 46) {
            KillTimer(w, 1);
            innerResult = MessageBoxA(w, "inner", "", MB_OK);
        }
    };
    // A dismissal closes the innermost box that is up at its time. At 50 that is the inner one,
    // and by 70 only the outer one is left.
    SimDismissMessageBoxAt(50, IDCANCEL);
    SimDismissMessageBoxAt(70, IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "outer", "", MB_OK), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
    // Boxes are listed in the order they opened, so the inner box has index 1 although it closed
    // first.
    EXPECT_EQ(SimMessageBoxes()[1].closedAt, 50u);
    EXPECT_EQ(SimMessageBoxes()[0].closedAt, 70u);

    // The policy closes a box 25 ms after it opens. The outer box closed at 70, so this one ends
    // at 95.
    SimSetMessageBoxPolicy(25, IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "policy", "", MB_OK), IDOK);
    EXPECT_EQ(SimNow(), 95u);
    SimDismissMessageBox(IDOK);
    EXPECT_EQ(SimFaults().size(), 1u) << "dismissing with no box up is a fault";
}

// SetWindowRgn hands the region over to the window. From then on the program may not delete it,
// and the system frees it when it is replaced or removed.
TEST_F(SimDesktopTest, WindowOwnsItsRegion) {
    HWND window = Create(WS_POPUP);
    HRGN first = CreateRectRgn(0, 0, 300, 109);
    HRGN second = CreateRectRgn(0, 0, 300, 118);
    EXPECT_EQ(SimProgramRegionCount(), 2u);
    EXPECT_NE(SetWindowRgn(window, first, TRUE), 0);
    RECT box = {};
    EXPECT_EQ(GetWindowRgnBox(window, &box), SIMPLEREGION);
    EXPECT_EQ(box.bottom, 109);

    EXPECT_FALSE(DeleteObject(first)) << "the window owns it";
    ASSERT_EQ(SimFaults().size(), 1u);
    EXPECT_NE(SimFaults()[0].find("belongs to hwnd#1"), std::string::npos);

    // Replacing the region frees the first, so just the second is left alive. The next delete is
    // thus refused for another reason than before: the handle no longer exists.
    EXPECT_NE(SetWindowRgn(window, second, TRUE), 0);
    EXPECT_EQ(SimLiveRegionCount(), 1u) << "the replaced region was freed by the system";
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(SimFaults().size(), 2u) << "a freed handle used again";

    // A null region takes the window's region away and frees it, after which GetWindowRgnBox has
    // nothing to measure and returns ERROR.
    EXPECT_NE(SetWindowRgn(window, nullptr, FALSE), 0);
    EXPECT_EQ(GetWindowRgnBox(window, &box), ERROR);
    EXPECT_EQ(SimLiveRegionCount(), 0u);

    // This region is never given to a window, so the program still owns it and may delete it.
    HRGN own = CreateRectRgn(5, 5, 1, 1);
    EXPECT_TRUE(DeleteObject(own));
    EXPECT_EQ(SimLiveRegionCount(), 0u);
}

TEST_F(SimDesktopTest, FocusMovesWithItsMessages) {
    HWND first = Create(WS_POPUP);
    HWND second = Create(WS_POPUP);
    // SetFocus returns the window that had the focus before, here none. The call also activates
    // the first window, which the messages expected below depend on.
    EXPECT_EQ(SetFocus(first), nullptr);
    size_t mark = SimCallMark();
    EXPECT_EQ(SetFocus(second), first);
    // The focus goes only into the active window: the second window is
    // activated first, then the focus moves.
    std::vector<std::string> expected = {"hwnd#1, WM_ACTIVATE, 0x0, " + HexOf(second),
                                         "hwnd#2, WM_ACTIVATE, 0x1, " + HexOf(first),
                                         "hwnd#1, WM_KILLFOCUS, " + HexOf(second) + ", 0x0",
                                         "hwnd#2, WM_SETFOCUS, " + HexOf(first) + ", 0x0"};
    EXPECT_EQ(SimDiffCalls(MessagesSince(mark), expected), "");
    EXPECT_EQ(GetFocus(), second);
    DestroyWindow(second);
    // Destroying the focused window leaves the focus empty; it does not go back to the first
    // window.
    EXPECT_EQ(GetFocus(), nullptr);
}

// Which calls activate a top-level window and where the focus then is. Each
// row starts with an editor window that is shown, so active and focused, and
// a hidden popup with a child; the row's step then acts on the popup.
TEST_F(SimDesktopTest, ActivationFollowsShowMoveAndFocus) {
    struct Row {
        const char* rule;
        std::function<void(HWND popup, HWND child)> step;
        bool popupActive; // else the editor is still active
        // True when the focus is in the child itself. Such a row also sets focusInPopup, which
        // covers the popup together with its child.
        bool focusInChild;
        bool focusInPopup;
    };
    const Row rows[] = {
        {"ShowWindow SW_SHOW activates and focuses the popup",
         [](HWND popup, HWND) { ShowWindow(popup, SW_SHOW); }, true, false, true},
        {"ShowWindow SW_SHOWNA shows without activating",
         [](HWND popup, HWND) { ShowWindow(popup, SW_SHOWNA); }, false, false, false},
        {"ShowWindow SW_SHOWNOACTIVATE shows without activating",
         [](HWND popup, HWND) { ShowWindow(popup, SW_SHOWNOACTIVATE); }, false, false, false},
        {"a move without NOACTIVATE of a hidden window activates nothing",
         [](HWND popup, HWND) { SetWindowPos(popup, nullptr, 5, 5, 0, 0, SWP_NOSIZE); }, false,
         false, false},
        {"a move without NOACTIVATE of a visible window activates it",
         [](HWND popup, HWND) {
             // Showing with SW_SHOWNA makes the popup visible while the editor stays active, so
             // any activation must come from the move that follows.
             ShowWindow(popup, SW_SHOWNA);
             SetWindowPos(popup, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         },
         true, false, true},
        {"a move with NOACTIVATE of a visible window leaves activation alone",
         [](HWND popup, HWND) {
             ShowWindow(popup, SW_SHOWNA);
             SetWindowPos(popup, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false, false, false},
        {"the focus set into the child of a hidden window activates that window",
         [](HWND, HWND child) { SetFocus(child); }, true, true, true},
        {"a click into the child activates the popup",
         [](HWND popup, HWND child) {
             ShowWindow(popup, SW_SHOWNA);
             // The click lands on the child, but the top-level popup is what becomes active, and
             // it takes the focus itself.
             SimClickWindow(child);
         },
         true, false, true},
        {"showing a child activates nothing", [](HWND, HWND child) { ShowWindow(child, SW_SHOW); },
         false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        // The rows share one test body, so each rebuilds the desktop. Otherwise the activation
        // left by one row would be the starting state of the next.
        SimResetDesktop();
        SetUp();
        HWND editor = Create(WS_OVERLAPPEDWINDOW);
        ShowWindow(editor, SW_SHOW);
        ASSERT_EQ(SimActiveWindow(), editor);
        ASSERT_EQ(SimFocusWindow(), editor);
        HWND popup = Create(WS_OVERLAPPEDWINDOW);
        HWND child = Create(WS_CHILD, 0, 0, 0, 10, 10, popup);
        row.step(popup, child);
        EXPECT_EQ(SimActiveWindow(), row.popupActive ? popup : editor);
        HWND focus = SimFocusWindow();
        EXPECT_EQ(focus == child, row.focusInChild);
        // A row with the focus in the child sets both flags, so the popup itself is expected to
        // have the focus only when the child does not.
        EXPECT_EQ(focus == popup, row.focusInPopup && !row.focusInChild);
        EXPECT_EQ(focus == editor, !row.focusInPopup);
    }
}

// A click has two parts: activation messages are sent at once, while the button messages are
// posted and wait for a message loop. The activation carries 0x2, activated by a click, where
// ShowWindow gives 0x1.
TEST_F(SimDesktopTest, ClickActivatesThenPostsTheButton) {
    HWND popup = Create(WS_OVERLAPPEDWINDOW);
    HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, popup);
    ShowWindow(popup, SW_SHOWNA);
    size_t mark = SimCallMark();
    SimClickWindow(child);
    const std::vector<std::string> expected = {
        "hwnd#1, WM_ACTIVATE, 0x2, 0x0", "hwnd#1, WM_SETFOCUS, 0x0, 0x0",
        // The posted button messages wait in the queue.
    };
    EXPECT_EQ(SimDiffCalls(MessagesSince(mark), expected), "");
    EXPECT_EQ(SimCallsSince(mark, {"PostMessageA("}),
              (std::vector<std::string>{"PostMessageA(hwnd#2, WM_LBUTTONDOWN, 0x1, 0x0)",
                                        "PostMessageA(hwnd#2, WM_LBUTTONUP, 0x0, 0x0)"}));
    SimClickWindow(reinterpret_cast<HWND>(0x12345));
    EXPECT_EQ(SimFaults().size(), 1u) << "a click on no window";
}

TEST_F(SimDesktopTest, IsChildFollowsTheChildChainOnly) {
    HWND popup = Create(WS_OVERLAPPEDWINDOW);
    HWND child = Create(WS_CHILD, 0, 0, 0, 10, 10, popup);
    HWND grandchild = Create(WS_CHILD, 0, 0, 0, 5, 5, child);
    // Without WS_CHILD the popup passed here becomes the owner, a link that IsChild does not
    // follow.
    HWND owned = Create(WS_POPUP, 0, 0, 0, 5, 5, popup);
    EXPECT_TRUE(IsChild(popup, child));
    EXPECT_TRUE(IsChild(popup, grandchild));
    EXPECT_FALSE(IsChild(popup, popup)) << "a window is not its own child";
    EXPECT_FALSE(IsChild(child, popup));
    EXPECT_FALSE(IsChild(popup, owned)) << "an owned window is no child";
    EXPECT_FALSE(IsChild(popup, nullptr));
    EXPECT_FALSE(IsChild(nullptr, child));
}

} // namespace
