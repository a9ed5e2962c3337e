// SPDX-License-Identifier: Apache-2.0
// "monitor=cursor": the popup is centred on, or slides into the work area of,
// the monitor that holds the mouse pointer when it is created. Without it the
// popup is centred over the desktop window and slides into the primary work
// area, wherever the pointer is.
#include "placement_report.h"
#include "scenario_harness.h"

#include "sim_desktop.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const std::string CREATE_DEFAULT = popup_calls::Create("0x0", "0x2CF0000", 510, 430);

using namespace popup_calls;

std::vector<std::string> CursorCalls(const char* cursor, const char* monitor) {
    return {std::string("GetCursorPos() = ") + cursor,
            std::string("MonitorFromPoint(") + cursor + ", 0x2) = hmonitor#" + monitor,
            std::string("GetMonitorInfoA(hmonitor#") + monitor + ", 40) = 1"};
}

// Two monitors at 96 DPI: the primary 1024 x 768, a second of 1280 x 1024 to
// its right; a 510 x 430 popup.
struct CentreRow {
    const char* what;
    const char* options;
    POINT cursor;
    std::vector<std::string> calls;
    std::vector<std::string> startup;
    RECT seenAt;
    const char* monitor;
};

void PrintTo(const CentreRow& row, std::ostream* out) {
    *out << row.what;
}

class MonitorCentre : public ::testing::TestWithParam<CentreRow> {};

TEST_P(MonitorCentre, OnThePointersMonitor) {
    const CentreRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    const POINT cursor = row.cursor;
    scenario.setup = [cursor] {
        SimSetMonitors(TwoMonitors(96));
        SimSetCursorPos(cursor.x, cursor.y);
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(PlacementCalls(report), row.calls), "") << report.raw;
    EXPECT_EQ(DiffLines(report.startupCalls, row.startup), "") << report.raw;
    EXPECT_EQ(DiffLines(report.timeline, ShownAt(row.seenAt, "none")), "") << report.raw;
    EXPECT_EQ(report.Fact("monitor"), row.monitor);
    EXPECT_EQ(report.Fact("awareness"), "unaware") << "monitor alone declares no DPI awareness";
    EXPECT_EQ(report.Fact("faults"), "");
}

const CentreRow CENTRE_ROWS[] = {
    {"pointer on the second monitor: centred on it",
     "monitor=cursor",
     {1500, 500},
     CursorCalls("1500, 500", "2"),
     {CREATE_DEFAULT, Centre(1409, 297), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {1409, 297, 1919, 727},
     "1"},
    {"pointer on the primary monitor: centred there, as without the option",
     "monitor=cursor",
     {500, 300},
     CursorCalls("500, 300", "1"),
     {CREATE_DEFAULT, Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {257, 169, 767, 599},
     "0"},
    {"pointer off every monitor: the nearest one",
     "monitor=cursor",
     {3000, 500},
     CursorCalls("3000, 500", "2"),
     {CREATE_DEFAULT, Centre(1409, 297), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {1409, 297, 1919, 727},
     "1"},
    {"without the option: over the desktop window, wherever the pointer",
     "",
     {1500, 500},
     {"GetDesktopWindow()"},
     {CREATE_DEFAULT, Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {257, 169, 767, 599},
     "0"},
    {"another word does nothing",
     "monitor=primary",
     {1500, 500},
     {"GetDesktopWindow()"},
     {CREATE_DEFAULT, Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {257, 169, 767, 599},
     "0"},
    {"the word in capitals counts",
     "MONITOR=Cursor",
     {1500, 500},
     CursorCalls("1500, 500", "2"),
     {CREATE_DEFAULT, Centre(1409, 297), PROGRAM_ICONS[0], PROGRAM_ICONS[1], HIDE},
     {1409, 297, 1919, 727},
     "1"},
};

INSTANTIATE_TEST_SUITE_P(Rows, MonitorCentre, ::testing::ValuesIn(CENTRE_ROWS));

// With scale, on a second monitor at 144 DPI: the default size made for that
// DPI. The popup is created on the primary monitor at 96 DPI and told of the
// new DPI when it is centred on the second; its sizes are already that DPI's,
// so it keeps them.
TEST(MonitorCentreScaled, SizesForThatMonitorsDpi) {
    Scenario scenario = PageScenario("monitor=cursor&scale=auto");
    scenario.setup = [] {
        SimSetMonitors(TwoMonitors(144));
        SimSetCursorPos(1500, 500);
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);
    const std::vector<std::string> startup = {"CreateWindowExA(0x0, \"CORVALE\", \"\", 0x2CF0000, "
                                              "CW_USEDEFAULT, CW_USEDEFAULT, 765, 645, "
                                              "null, null, 0x400000, null)",
                                              Centre(1281, 189), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
                                              HIDE};
    EXPECT_EQ(DiffLines(report.startupCalls, startup), "") << report.raw;
    EXPECT_EQ(DiffLines(report.timeline, ShownAt({1281, 189, 2046, 834}, "none")), "")
        << report.raw;
    EXPECT_EQ(report.Fact("window dpi"), "144");
    EXPECT_EQ(report.Fact("monitor"), "1");
    EXPECT_EQ(report.Fact("host flags"), "0x40000004");
}

// The typical toast, width=300&height=200&animate=1 (325 x 200 outer), with
// the pointer on the second monitor.
struct SlideRow {
    const char* what;
    const char* options;
    UINT secondDpi;
    void (*during)(); // run at 100 ms, or null
    std::vector<std::string> timeline;
};

void PrintTo(const SlideRow& row, std::ostream* out) {
    *out << row.what;
}

const RECT PRIMARY_WORK = {0, 0, 1024, 728};
const RECT SECOND_WORK = {1024, 0, 2304, 984};
const std::vector<LONG> OFFSETS = {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0};

void LoseTheSecondMonitor() {
    SimSetMonitors({TwoMonitors(96).front()});
}

class MonitorSlide : public ::testing::TestWithParam<SlideRow> {};

TEST_P(MonitorSlide, IntoThatMonitorsWorkArea) {
    const SlideRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine =
        std::string("C:\\Apps\\pop.exe page.htm width=300&height=200&animate=1") + row.options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")}};
    const UINT secondDpi = row.secondDpi;
    void (*during)() = row.during;
    scenario.setup = [secondDpi, during] {
        SimSetMonitors(TwoMonitors(secondDpi));
        SimSetCursorPos(1500, 500);
        if (during != nullptr)
            SimAt(100, during);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(report.timeline, row.timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

// Before the slide the title shows the popup where it was centred.
const SlideRow SLIDE_ROWS[] = {
    {"with the option: into the second monitor's corner", "&monitor=cursor", 96, nullptr,
     JoinLines(ShownAt({1514, 412, 1839, 612}, "none"), SlideSeen(SECOND_WORK, 325, 200, OFFSETS))},
    {"without it: into the primary corner, wherever the pointer", "", 96, nullptr,
     JoinLines(ShownAt({362, 284, 687, 484}, "none"), SlideSeen(PRIMARY_WORK, 325, 200, OFFSETS))},
    // Created at 96 DPI on the primary monitor, the popup is told of the
    // second's 144 DPI when it is centred there; its sizes were made for
    // that DPI, so it keeps them.
    {"with scale, a second monitor at 144 DPI: that DPI's sizes and steps",
     "&monitor=cursor&scale=auto", 144, nullptr,
     JoinLines(ShownAt({1439, 362, 1927, 662}, "none"),
               SlideSeen(SECOND_WORK, 488, 300, {136, 122, 108, 94, 80, 66, 52, 38, 24, 10, 0}))},
    {"the monitor goes away during the slide: the rest goes to the primary work area",
     "&monitor=cursor", 96, LoseTheSecondMonitor,
     JoinLines(JoinLines(ShownAt({1514, 412, 1839, 612}, "none"),
                         SlideSeen(SECOND_WORK, 325, 200, {91, 82})),
               SlideSeen(PRIMARY_WORK, 325, 200, {73, 64, 55, 46, 37, 28, 19, 10, 1, 0}, 2))},
};

INSTANTIATE_TEST_SUITE_P(Rows, MonitorSlide, ::testing::ValuesIn(SLIDE_ROWS));

// With "corner", the corner is that of the pointer's monitor: where the
// slide ends, and where the popup is put when it does not slide. 325 x 200.
struct CornerRow {
    const char* corner;
    POINT cursor;
    RECT end;
};

struct CornerCase {
    CornerRow row;
    bool animate;
};

void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << c.row.corner << " pointer " << c.row.cursor.x << "," << c.row.cursor.y
         << (c.animate ? " sliding" : " placed");
}

class MonitorCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(MonitorCorner, EndsInThatMonitorsCorner) {
    const CornerCase& c = GetParam();
    Scenario scenario = PageScenario(std::string("width=300&height=200&monitor=cursor&corner=") +
                                     c.row.corner + (c.animate ? "&animate=1" : ""));
    scenario.closeAt = 700;
    scenario.sampleUntil = 700;
    const POINT cursor = c.row.cursor;
    scenario.setup = [cursor] {
        SimSetMonitors(TwoMonitors(96));
        SimSetCursorPos(cursor.x, cursor.y);
    };
    ScenarioReport report = RunScenario(scenario);
    ASSERT_FALSE(report.timeline.empty()) << report.raw;
    const std::string last = report.timeline.back();
    const std::string seen = last.substr(last.find(' ') + 1);
    const std::string expected =
        TimelineLine(0, true, c.row.end, c.animate ? "0,0,325,200" : "none", "Offer", true);
    EXPECT_EQ(seen, expected.substr(expected.find(' ') + 1)) << report.raw;
    EXPECT_EQ(report.Fact("faults"), "");
}

const CornerRow CORNER_ROWS[] = {
    {"bottom-right", {500, 300}, {699, 528, 1024, 728}},
    {"bottom-left", {500, 300}, {0, 528, 325, 728}},
    {"top-right", {500, 300}, {699, 0, 1024, 200}},
    {"top-left", {500, 300}, {0, 0, 325, 200}},
    {"bottom-right", {1500, 500}, {1979, 784, 2304, 984}},
    {"bottom-left", {1500, 500}, {1024, 784, 1349, 984}},
    {"top-right", {1500, 500}, {1979, 0, 2304, 200}},
    {"top-left", {1500, 500}, {1024, 0, 1349, 200}},
};

std::vector<CornerCase> CornerCases() {
    std::vector<CornerCase> cases;
    for (const CornerRow& row : CORNER_ROWS) {
        cases.push_back({row, true});
        cases.push_back({row, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, MonitorCorner, ::testing::ValuesIn(CornerCases()));

} // namespace
