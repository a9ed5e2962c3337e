// SPDX-License-Identifier: Apache-2.0
// The run the program is made for, end to end: a promotion page in a topmost
// tool window of 300 x 200 that slides into the corner of the work area, and
// the variations of it that touch the slide while it runs.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_process.h"

#include <gtest/gtest.h>

namespace {

const char TYPICAL_LINE[] =
    "C:\\Apps\\pop.exe promo.htm width=300&height=200&animate=1&topmost=yes";
const char CAPTION[] = "Spring offer";

// Outer width after the sizing step: the client width asked for, one vertical
// scroll bar and the sizing frame on both sides.
int SizedOuterWidth(int clientWidth) {
    return clientWidth + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
}

// One line per slide step: the popup flush with the work area's right edge,
// offset pixels below its final place, clipped at the work area's bottom.
std::string SlideLine(DWORD ms, int width, int height, LONG offset) {
    const RECT& work = SCENARIO_WORK_AREA;
    const LONG top = work.bottom - height + offset;
    RECT rect = {work.right - width, top, work.right, top + height};
    return TimelineLine(ms, true, rect, RectText(0, 0, width, height - offset), CAPTION, true);
}

// The host's rectangle in the popup's client area when it fills a client of "WxH".
std::string HostFilling(std::string clientSize) {
    return "0,0," + clientSize.replace(clientSize.find('x'), 1, ",");
}

const LONG SLIDE_OFFSETS[] = {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0};

// When each step is first seen: at the document's completion, 32 ms after
// Navigate, then once a tick of timer 1. The system's clock ticks every
// 15.625 ms, so the 40 ms timer comes on every third tick, 46 or 47 ms apart;
// a change is seen the millisecond after it.
const DWORD SLIDE_SEEN[] = {33, 79, 126, 172, 219, 266, 313, 360, 407, 454, 501, 547};

// Before the slide: hidden where it was created and sized, centred on the
// screen, until the page's title shows it there 25 ms after Navigate; the
// document completes 7 ms later and the first step takes it to the corner.
std::vector<std::string> BeforeTheSlide(int width) {
    const RECT centred = {362, 284, 362 + width, 484};
    return {TimelineLine(0, false, centred, "none", "", false),
            TimelineLine(26, true, centred, "none", CAPTION, true)};
}

std::vector<std::string> SlideTimeline(const DWORD* times, size_t count, int width) {
    std::vector<std::string> timeline = BeforeTheSlide(width);
    for (size_t i = 0; i < count; ++i)
        timeline.push_back(SlideLine(times[i], width, 200, SLIDE_OFFSETS[i]));
    return timeline;
}

Scenario TypicalScenario() {
    Scenario scenario;
    scenario.commandLine = TYPICAL_LINE;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle(CAPTION)}};
    return scenario;
}

TEST(TypicalRun, SizedTopmostToolWindowSlidesIntoTheCornerAndCloses) {
    ScenarioReport report = RunScenario(TypicalScenario());
    const int width = SizedOuterWidth(300);

    // Created hidden at 300 x 200, centred on the 1024 x 768 screen, then
    // given a client width of 300 plus a scroll bar and an outer height of 200
    // with its corner kept.
    const std::vector<std::string> startup = {
        "CreateWindowExA(0x88, \"CORVALE\", \"\", 0x2CF0000, CW_USEDEFAULT, CW_USEDEFAULT, 300, "
        "200, null, null, 0x400000, null)",
        "SetWindowPos(hwnd#1, null, 362, 284, 0, 0, NOSIZE|NOZORDER)",
        "SendMessageA(hwnd#1, WM_SETICON, 0x0, PROGRAM_ICON)",
        "SendMessageA(hwnd#1, WM_SETICON, 0x1, PROGRAM_ICON)",
        "SetWindowPos(hwnd#1, null, 0, 0, " + std::to_string(width) +
            ", 200, NOMOVE|NOZORDER|NOACTIVATE)",
        "ShowWindow(hwnd#1, 0)",
    };
    EXPECT_EQ(DiffLines(report.startupCalls, startup), "") << report.raw;

    // The page loads over the first 32 ms of the loop: the title becomes the
    // caption and shows the popup, the completed document runs the first step;
    // then one step per tick of the timer, twelve in all, the last one pixel.
    EXPECT_EQ(DiffLines(report.timeline, SlideTimeline(SLIDE_SEEN, 12, width)), "") << report.raw;

    EXPECT_EQ(report.Fact("shape"), "class CORVALE style 0x16CF0000 ex 0x00000088");
    EXPECT_EQ(report.Fact("outer"), std::to_string(width) + "x200");
    EXPECT_EQ(report.Fact("client").substr(0, 4), "317x") << "300 plus one scroll bar";
    EXPECT_EQ(report.Fact("host"), HostFilling(report.Fact("client")) + " shown")
        << "the host fills the client area";
    EXPECT_EQ(report.Fact("icons"), "small program big program") << "no promo.ico";
    EXPECT_EQ(report.Fact("navigations"), "C:\\Apps\\promo.htm flags vt 3 4");
    EXPECT_EQ(report.Fact("timers"), "1/40") << "one timer, never killed";
    EXPECT_EQ(report.Fact("program regions"), "0") << "every region was handed to the window";
    EXPECT_EQ(report.Fact("faults"), "");

    // The close ends the loop; the popup is not destroyed, and at exit the
    // host disconnects the event sink from the control.
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.Fact("popup"), "exists shown");
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_TRUE(report.exitedNormally);
    EXPECT_EQ(report.exitStatus, 0);
    EXPECT_NE(std::find(report.afterExit.begin(), report.afterExit.end(),
                        "IConnectionPoint::Unadvise(1)"),
              report.afterExit.end())
        << report.raw;
    EXPECT_EQ(report.ExitFact("sinks"), "0");
    EXPECT_EQ(report.ExitFact("live bstrs"), "0");
    EXPECT_EQ(report.ExitFact("faults"), "");
}

// A second document completion in the middle of the slide runs one extra step
// at once and sets timer 1 again, so the next tick comes on the first tick of
// the clock 40 ms after it: the slide ends one period early and no second
// timer appears.
TEST(TypicalRun, SecondDocumentCompletionDuringTheSlide) {
    Scenario scenario = TypicalScenario();
    scenario.setup = [] {
        SimAt(100, [] {
            SimBrowserFire(DISPID_DOCUMENTCOMPLETE, {VARIANT{}, VARIANT{}});
            SimReport("note completed again at %u", SimNow());
        });
    };
    ScenarioReport report = RunScenario(scenario);
    const int width = SizedOuterWidth(300);
    const DWORD times[] = {33, 79, 101, 141, 188, 235, 282, 329, 376, 422, 469, 516};
    EXPECT_EQ(DiffLines(report.timeline, SlideTimeline(times, 12, width)), "") << report.raw;
    EXPECT_EQ(report.notes, std::vector<std::string>{"completed again at 100"});
    EXPECT_EQ(report.Fact("timers"), "1/40");
}

// The caption-length query from outside: a notice, and the page reloaded when
// it is gone. Its modal loop keeps the slide going, and a close that arrives
// meanwhile posts the quit, which ends the notice and then the program.
TEST(TypicalRun, RefreshNoticeWithTicksAndACloseWhileItIsUp) {
    Scenario scenario = TypicalScenario();
    scenario.closeAt = 190;
    scenario.setup = [] {
        SimAt(100, [] {
            HWND popup = SimFindWindow("CORVALE");
            LRESULT answer = SendMessageA(popup, WM_GETTEXTLENGTH, 0, 0);
            SimReport("note answered %ld at %u", static_cast<long>(answer), SimNow());
        });
    };
    ScenarioReport report = RunScenario(scenario);
    const int width = SizedOuterWidth(300);
    // Ticks at 125 and 171 are handled inside the notice's loop.
    EXPECT_EQ(DiffLines(report.timeline, SlideTimeline(SLIDE_SEEN, 4, width)), "") << report.raw;
    EXPECT_EQ(report.Fact("boxes"), "NULL \"Trying to refresh\" \"!\" 0 100-190 0") << report.raw;
    EXPECT_EQ(report.notes, std::vector<std::string>{"answered 0 at 190"});
    EXPECT_EQ(report.Fact("control").substr(0, 31), "put_Visible [-1,-1] refresh 1 s")
        << "one refresh, after the notice";
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.exitCode, "0");
}

// A refresh notice answered by the user: the loop goes on, the page reloads,
// and the caption's length always reads as 0.
TEST(TypicalRun, RefreshNoticeDismissedAndTwoCloses) {
    Scenario scenario = TypicalScenario();
    scenario.closeAt = 0;
    scenario.setup = [] {
        SimSetMessageBoxPolicy(30, IDOK);
        // The page reloads once the notice is gone, not while it is up.
        SimAt(515, [] {
            SimReport("note refreshed while the notice is up: %d", SimBrowser().refreshCalls);
        });
        SimAt(500, [] {
            HWND popup = SimFindWindow("CORVALE");
            LRESULT length = SendMessageA(popup, WM_GETTEXTLENGTH, 0, 0);
            LRESULT first = SendMessageA(popup, WM_CLOSE, 0, 0);
            LRESULT second = SendMessageA(popup, WM_CLOSE, 0, 0);
            SimReport("note length %ld close %ld close %ld window %d", static_cast<long>(length),
                      static_cast<long>(first), static_cast<long>(second), IsWindow(popup));
        });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("boxes"), "NULL \"Trying to refresh\" \"!\" 0 500-530 1");
    EXPECT_EQ(report.notes, (std::vector<std::string>{"refreshed while the notice is up: 0",
                                                      "length 0 close 0 close 0 window 1"}));
    EXPECT_EQ(report.Fact("quit posts"), "1") << "the second close posts nothing";
    EXPECT_EQ(report.Fact("control").substr(0, 29), "put_Visible [-1,-1] refresh 1");
    EXPECT_EQ(report.Fact("popup"), "exists shown");
    EXPECT_EQ(report.exitCode, "0");
}

// A tick of another timer on the popup still runs one step.
TEST(TypicalRun, TimerMessageWithAnotherIdentifierStillSteps) {
    Scenario scenario = TypicalScenario();
    // The popup does not exist yet when the setup runs: it is found at 50 ms.
    scenario.setup = [] {
        SimAt(50, [] { PostMessageA(SimFindWindow("CORVALE"), WM_TIMER, 7, 0); });
    };
    ScenarioReport report = RunScenario(scenario);
    const int width = SizedOuterWidth(300);
    const DWORD times[] = {33, 51, 79, 126, 172, 219, 266, 313, 360, 407, 454, 501};
    EXPECT_EQ(DiffLines(report.timeline, SlideTimeline(times, 12, width)), "") << report.raw;
}

} // namespace
