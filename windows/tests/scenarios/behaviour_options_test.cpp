// SPDX-License-Identifier: Apache-2.0
// The behaviour options in whole runs: the corner the popup ends in, with and
// without the slide; a time limit; Escape; and a popup that leaves the focus
// where it was.
#include "scenario_harness.h"

#include "other_windows.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "call_log.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const char PAGE_LINE[] = "C:\\Apps\\pop.exe page.htm ";
const LONG WIDTH = 510;
const LONG HEIGHT = 430;
const LONG SLIDE_OFFSETS[] = {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0};
// When each step is first seen: at the document's completion, 32 ms after
// Navigate, then at every third tick of the 15.625 ms clock, which is when the
// 40 ms timer comes.
const DWORD SLIDE_SEEN[] = {33, 79, 126, 172, 219, 266, 313, 360, 407, 454, 501, 547};
// Centred and hidden, as created, before the page's events; the page's title
// shows it 25 ms after Navigate and is seen the millisecond after.
const RECT CENTRED = {257, 169, 257 + WIDTH, 169 + HEIGHT};
const std::string AT_START = TimelineLine(0, false, CENTRED, "none", "", false);
const DWORD TITLE_SEEN = 26;

Scenario PageScenario(const std::string& options) {
    Scenario scenario;
    scenario.commandLine = PAGE_LINE + options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")}};
    return scenario;
}

void FireTitle(const WCHAR* title) {
    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(title);
    SimBrowserFire(DISPID_TITLECHANGE, {text});
    SysFreeString(V_BSTR(&text));
}

// --- corner ---------------------------------------------------------------------

enum Edge { BOTTOM, TOP };
enum Side { RIGHT, LEFT };

struct CornerRow {
    const char* what;
    const char* corner; // the option's value
    Edge edge;
    Side side;
};

void PrintTo(const CornerRow& row, std::ostream* out) {
    *out << row.what;
}

// Where a popup of the default size stands offset pixels short of the
// corner: flush with the corner's side, and below the bottom edge's final
// place or above the top edge's.
RECT CornerRect(const CornerRow& row, LONG offset) {
    const RECT& work = SCENARIO_WORK_AREA;
    const LONG left = row.side == LEFT ? work.left : work.right - WIDTH;
    const LONG top = row.edge == TOP ? work.top - offset : work.bottom - HEIGHT + offset;
    return {left, top, left + WIDTH, top + HEIGHT};
}

// The rows that lie inside the work area: the top ones for a bottom corner,
// the bottom ones for a top corner.
std::string VisiblePart(const CornerRow& row, LONG offset) {
    if (row.edge == TOP)
        return RectText(0, offset, WIDTH, HEIGHT);
    return RectText(0, 0, WIDTH, HEIGHT - offset);
}

class Corner : public ::testing::TestWithParam<CornerRow> {};

// With the slide: twelve steps, one per tick after the first, each clipped at
// the edge the popup comes from, ending flush and whole.
TEST_P(Corner, SlidesIntoItsCorner) {
    const CornerRow& row = GetParam();
    ScenarioReport report =
        RunScenario(PageScenario(std::string("animate=1&corner=") + row.corner));
    // The title shows it where it was created, until the first step.
    std::vector<std::string> timeline = {
        AT_START, TimelineLine(TITLE_SEEN, true, CENTRED, "none", "Offer", true)};
    for (size_t i = 0; i < 12; ++i) {
        const LONG offset = SLIDE_OFFSETS[i];
        timeline.push_back(TimelineLine(SLIDE_SEEN[i], true, CornerRect(row, offset),
                                        VisiblePart(row, offset), "Offer", true));
    }
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// Without the slide: centred while hidden as always, then placed flush in the
// corner as it is first shown, whole, and never moved again.
TEST_P(Corner, PlacedInItsCornerWhenShown) {
    const CornerRow& row = GetParam();
    ScenarioReport report = RunScenario(PageScenario(std::string("corner=") + row.corner));
    const RECT place = CornerRect(row, 0);
    const std::vector<std::string> timeline = {
        AT_START, TimelineLine(TITLE_SEEN, true, place, "none", "Offer", true)};
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    EXPECT_EQ(report.startupCalls.at(1),
              "SetWindowPos(hwnd#1, null, 257, 169, 0, 0, NOSIZE|NOZORDER)")
        << "centred at creation";
    EXPECT_EQ(report.Fact("shape"), "class CORVALE style 0x16CF0000 ex 0x00000000")
        << "no tool window without the slide";
}

const CornerRow CORNER_ROWS[] = {
    {"bottom-right", "bottom-right", BOTTOM, RIGHT}, {"bottom-left", "bottom-left", BOTTOM, LEFT},
    {"top-right", "top-right", TOP, RIGHT},          {"top-left", "top-left", TOP, LEFT},
    {"top-left in capitals", "TOP-LEFT", TOP, LEFT},
};

INSTANTIATE_TEST_SUITE_P(Rows, Corner, ::testing::ValuesIn(CORNER_ROWS));

// A hidden popup is placed when a title shows it, not before.
TEST(CornerWhileHidden, PlacedWhenATitleShowsIt) {
    Scenario scenario = PageScenario("hidden=on&corner=top-left");
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle(nullptr)}};
    scenario.setup = [] { SimAt(200, [] { FireTitle(u"Later"); }); };
    ScenarioReport report = RunScenario(scenario);
    const RECT corner = {0, 0, WIDTH, HEIGHT};
    const std::vector<std::string> timeline = {
        AT_START,
        // The untitled page completes 24 ms after Navigate: the host is shown.
        TimelineLine(25, false, CENTRED, "none", "", true),
        // A change made at a millisecond is seen at the next one.
        TimelineLine(201, true, corner, "none", "Later", true),
    };
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
}

// --- timeout --------------------------------------------------------------------

struct TimeLimitRow {
    const char* what;
    const char* options;
    bool titled;   // the page has a title of its own, which shows the popup at once
    DWORD titleAt; // a later title that shows the popup; 0 for none
    DWORD closeAt; // the scripted close; 0 for none
    const char* endedAt;
    const char* timeLimitCalls;
    const char* timers; // at return
};

void PrintTo(const TimeLimitRow& row, std::ostream* out) {
    *out << row.what;
}

class TimeLimit : public ::testing::TestWithParam<TimeLimitRow> {};

TEST_P(TimeLimit, ClosesTheGivenTimeAfterTheFirstShow) {
    const TimeLimitRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    if (!row.titled)
        scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle(nullptr)}};
    scenario.closeAt = row.closeAt;
    scenario.sampleUntil = 3000;
    const DWORD titleAt = row.titleAt;
    scenario.setup = [titleAt] {
        SimAddReturnProbe(ReportEndAndTimeLimit);
        if (titleAt != 0)
            SimAt(titleAt, [] { FireTitle(u"Later"); });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("ended at"), row.endedAt) << report.raw;
    EXPECT_EQ(report.Fact("time limit calls"), row.timeLimitCalls);
    EXPECT_EQ(report.Fact("timers"), row.timers);
    // However it came, the close was the one close that ends the program.
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

const char SET_ONE_SECOND[] = "SetTimer(hwnd#1, 0x2, 1000, null); KillTimer(hwnd#1, 0x2)";

const TimeLimitRow TIME_LIMIT_ROWS[] = {
    // The page's title shows the popup at 25 ms; the second is up at 1025, and
    // the timer comes on the clock's next tick, at 1031.
    {"timeout=1: one second after the page showed the popup", "timeout=1", true, 0, 0, "1031",
     SET_ONE_SECOND, ""},
    {"timeout=1 with the slide: the slide runs its course, the close comes at one second",
     "animate=1&timeout=1", true, 0, 0, "1031", SET_ONE_SECOND, "1/40"},
    {"hidden=on: the count starts when a title shows the popup at 500 ms", "hidden=on&timeout=2",
     false, 500, 0, "2500", "SetTimer(hwnd#1, 0x2, 2000, null); KillTimer(hwnd#1, 0x2)", ""},
    {"hidden=on and never shown: no count, the popup waits for its close", "hidden=on&timeout=1",
     false, 0, 1500, "1500", "", ""},
    {"the largest number: held to the longest wait a timer takes", "timeout=2147483647", true, 0,
     300, "300", "SetTimer(hwnd#1, 0x2, 2147483647, null)", "2/2147483647"},
    {"timeout=0: no time limit", "timeout=0", true, 0, 1500, "1500", "", ""},
    {"a time limit of a page closed earlier by the user changes nothing", "timeout=2", true, 0, 700,
     "700", "SetTimer(hwnd#1, 0x2, 2000, null)", "2/2000"},
};

INSTANTIATE_TEST_SUITE_P(Rows, TimeLimit, ::testing::ValuesIn(TIME_LIMIT_ROWS));

// A tick with the time limit's number reaches a popup that has no time limit
// (another program's stray WM_TIMER): it is one more slide step, and the
// popup stays open until the user closes it.
TEST(TimeLimitStrayTick, WithoutTimeoutTheSlideStepsOnAndThePopupStays) {
    Scenario scenario = PageScenario("animate=1");
    scenario.closeAt = 1500;
    scenario.sampleUntil = 1500;
    scenario.setup = [] {
        SimAddReturnProbe(ReportEndAndTimeLimit);
        SimAt(100, [] { PostMessageA(SimFindWindow("CORVALE"), WM_TIMER, 2, 0); });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("ended at"), "1500") << report.raw;
    EXPECT_EQ(report.Fact("time limit calls"), "");
    EXPECT_EQ(report.Fact("quit posts"), "1");
    // The slide still ends flush in the bottom-right corner of the work area.
    ASSERT_FALSE(report.timeline.empty());
    EXPECT_NE(report.timeline.back().find(" 514,298,1024,728 "), std::string::npos)
        << report.timeline.back();
    EXPECT_EQ(report.exitCode, "0");
}

// --- escape ---------------------------------------------------------------------

enum KeyTarget { TO_POPUP, TO_HOST, TO_CONTROL, TO_EDITOR };

HWND KeyWindow(KeyTarget target) {
    switch (target) {
    case TO_POPUP:
        return SimFindWindow("CORVALE");
    case TO_CONTROL:
        return SimFindWindow("Shell Embedding");
    case TO_EDITOR:
        return SimFindWindow("Editor");
    case TO_HOST:
        break;
    }
    HWND popup = SimFindWindow("CORVALE");
    for (const SimWindowInfo& info : SimWindows()) {
        if (info.parent == popup && info.className.compare(0, 4, "ATL:") == 0)
            return info.handle;
    }
    return nullptr;
}

std::string ClassOf(HWND window) {
    SimWindowInfo info = {};
    return SimGetWindowInfo(window, &info) ? info.className : "none";
}

// Which window is active and has the focus once the key has been handled.
std::string g_afterKey = "not sampled";

void ReportEndAndFocus() {
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
    SimReport("after the key: %s", g_afterKey.c_str());
}

struct EscapeRow {
    const char* what;
    const char* options;
    KeyTarget target;
    UINT message;
    WPARAM key;
    const char* endedAt;  // 100 when the key closed the popup, 300 at the scripted close
    const char* afterKey; // "active / focus" just after the key, or "not sampled" once closed
};

void PrintTo(const EscapeRow& row, std::ostream* out) {
    *out << row.what;
}

class EscapeKey : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(EscapeKey, ClosesFromAnyWindowOfThePopup) {
    const EscapeRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    scenario.closeAt = 300;
    scenario.sampleUntil = 300;
    const EscapeRow copy = row;
    scenario.setup = [copy] {
        CreateEditor();
        SimAddReturnProbe(ReportEndAndFocus);
        SimAt(100, [copy] { PostMessageA(KeyWindow(copy.target), copy.message, copy.key, 1); });
        SimAt(150,
              [] { g_afterKey = ClassOf(SimActiveWindow()) + " / " + ClassOf(SimFocusWindow()); });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("ended at"), row.endedAt) << report.raw;
    EXPECT_EQ(report.Fact("after the key"), row.afterKey);
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.exitCode, "0");
}

const char CLOSED[] = "not sampled";
const char KEPT[] = "CORVALE / Shell Embedding";

const EscapeRow ESCAPE_ROWS[] = {
    {"Escape to the popup", "escape=yes", TO_POPUP, WM_KEYDOWN, VK_ESCAPE, "100", CLOSED},
    {"Escape to the host window", "escape=yes", TO_HOST, WM_KEYDOWN, VK_ESCAPE, "100", CLOSED},
    {"Escape in the page: the control's window has the focus", "escape=Yes", TO_CONTROL, WM_KEYDOWN,
     VK_ESCAPE, "100", CLOSED},
    {"Escape for another program's window", "escape=yes", TO_EDITOR, WM_KEYDOWN, VK_ESCAPE, "300",
     KEPT},
    {"Escape released, not pressed", "escape=yes", TO_CONTROL, WM_KEYUP, VK_ESCAPE, "300", KEPT},
    {"another key", "escape=yes", TO_CONTROL, WM_KEYDOWN, VK_RETURN, "300", KEPT},
    {"without the option Escape does nothing, and nothing is asked", "", TO_CONTROL, WM_KEYDOWN,
     VK_ESCAPE, "300", KEPT},
    {"escape=no is no option", "escape=no", TO_POPUP, WM_KEYDOWN, VK_ESCAPE, "300", KEPT},
};

INSTANTIATE_TEST_SUITE_P(Rows, EscapeKey, ::testing::ValuesIn(ESCAPE_ROWS));

// --- activate -------------------------------------------------------------------

// Whether the popup was the active window at any sample before a click.
bool g_popupWasActive = false;

void SampleActive() {
    if (SimActiveWindow() != nullptr && SimActiveWindow() == SimFindWindow("CORVALE"))
        g_popupWasActive = true;
}

// Where activation and the focus ended, how the popup was shown and centred,
// and how often the control was UI-activated.
void ReportActivation() {
    SimReport("active: %s", ClassOf(SimActiveWindow()).c_str());
    SimReport("focus: %s", ClassOf(SimFocusWindow()).c_str());
    SimReport("ui activations: %d", SimBrowser().uiActivations);
    const HWND popup = SimFindWindow("CORVALE");
    const std::string name = SimHandleName(popup);
    std::string shows;
    for (const std::string& call : SimCallsSince(SimProcessStartMark(), {"ShowWindow(" + name}))
        shows += (shows.empty() ? "" : " ") + call.substr(call.find(", ") + 2, 1);
    SimReport("popup shown with: %s", shows.c_str());
    const std::vector<std::string> moves =
        SimCallsSince(SimProcessStartMark(), {"SetWindowPos(" + name});
    // The flags of the first move, the centring: the last argument without its ")".
    std::string flags;
    if (!moves.empty())
        flags = moves[0].substr(moves[0].rfind(' ') + 1, moves[0].size() - moves[0].rfind(' ') - 2);
    SimReport("centred with: %s", flags.c_str());
    SimReport("active before a click: %s", g_popupWasActive ? "popup" : "not the popup");
}

struct ActivationRow {
    const char* what;
    const char* options;
    DWORD clickAt; // a click into the page; 0 for none
    const char* active;
    const char* focus;
    const char* shownWith;
    const char* centredWith;
    const char* uiActivationsBeforeClick;
};

void PrintTo(const ActivationRow& row, std::ostream* out) {
    *out << row.what;
}

class Activation : public ::testing::TestWithParam<ActivationRow> {};

TEST_P(Activation, FocusStaysWhereItWasUntilAClick) {
    const ActivationRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    const DWORD clickAt = row.clickAt;
    scenario.setup = [clickAt] {
        CreateEditor();
        SimAddReturnProbe(ReportActivation);
        // Sampled through the show and the control's start, up to a click.
        for (DWORD at = 10; at < (clickAt == 0 ? 600u : clickAt); at += 10)
            SimAt(at, SampleActive);
        if (clickAt == 0)
            return;
        SimAt(clickAt, [] {
            SimReport("note ui activations before the click: %d", SimBrowser().uiActivations);
            SimClickWindow(SimFindWindow("Shell Embedding"));
        });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("active"), row.active) << report.raw;
    EXPECT_EQ(report.Fact("focus"), row.focus);
    EXPECT_EQ(report.Fact("popup shown with"), row.shownWith);
    EXPECT_EQ(report.Fact("active before a click"),
              std::string(row.centredWith).find("NOACTIVATE") != std::string::npos ? "not the popup"
                                                                                   : "popup")
        << "what the user sees: whether the popup took the activation";
    EXPECT_EQ(report.Fact("centred with"), row.centredWith);
    if (clickAt != 0) {
        EXPECT_EQ(report.notes,
                  std::vector<std::string>{std::string("ui activations before the click: ") +
                                           row.uiActivationsBeforeClick});
        EXPECT_EQ(report.Fact("ui activations"), "1")
            << "the click lets the control take the focus";
    } else {
        EXPECT_EQ(report.Fact("ui activations"), row.uiActivationsBeforeClick);
    }
    EXPECT_NE(report.Fact("popup").find("shown"), std::string::npos);
    EXPECT_EQ(report.Fact("faults"), "");
}

const ActivationRow ACTIVATION_ROWS[] = {
    {"without the option the popup takes the focus, and the control takes it from the popup", "", 0,
     "CORVALE", "Shell Embedding", "0 5 5", "NOSIZE|NOZORDER", "1"},
    {"activate=yes is no option", "activate=yes", 0, "CORVALE", "Shell Embedding", "0 5 5",
     "NOSIZE|NOZORDER", "1"},
    {"activate=no: shown and centred without activation, the control held back", "activate=no", 0,
     "Editor", "Editor", "0 8 8", "NOSIZE|NOZORDER|NOACTIVATE", "0"},
    {"activate=no with the slide and topmost", "ACTIVATE=No&animate=1&topmost=yes", 0, "Editor",
     "Editor", "0 8 8", "NOSIZE|NOZORDER|NOACTIVATE", "0"},
    {"activate=no in a corner", "activate=no&corner=top-left", 0, "Editor", "Editor", "0 8 8",
     "NOSIZE|NOZORDER|NOACTIVATE", "0"},
    {"activate=no, then a click into the page activates the popup and the control as usual",
     "activate=no", 200, "CORVALE", "Shell Embedding", "0 8 8", "NOSIZE|NOZORDER|NOACTIVATE", "0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Activation, ::testing::ValuesIn(ACTIVATION_ROWS));

} // namespace
