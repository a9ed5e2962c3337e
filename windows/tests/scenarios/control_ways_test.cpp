// SPDX-License-Identifier: Apache-2.0
// What a user sees when the browser control does what the system's control
// may do: fire the whole load from inside Navigate, complete each frame of a
// framed page before the page, or ask the sink for IDispatch first.
#include "scenario_harness.h"

#include "sim_browser_control.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const RECT CENTRED = {257, 169, 767, 599};

std::string Centred(DWORD ms, bool shown, const char* caption, bool hostShown) {
    return TimelineLine(ms, shown, CENTRED, "none", caption, hostShown);
}

// A slide step of a 510 x 430 popup, offset pixels short of the corner.
std::string Step(DWORD ms, LONG offset, const char* caption) {
    const RECT& work = SCENARIO_WORK_AREA;
    const LONG top = work.bottom - 430 + offset;
    const RECT rect = {work.right - 510, top, work.right, top + 430};
    return TimelineLine(ms, true, rect, RectText(0, 0, 510, 430 - offset), caption, true);
}

enum ControlWay { INSIDE_NAVIGATE, DISPATCH_FIRST, ORDINARY };

struct WayRow {
    const char* what;
    ControlWay way;
    const char* options;
    std::string page; // the page's text
    std::vector<std::string> timeline;
    const char* timers;
};

void PrintTo(const WayRow& row, std::ostream* out) {
    *out << row.what;
}

class ControlWays : public ::testing::TestWithParam<WayRow> {};

TEST_P(ControlWays, WhatIsSeen) {
    const WayRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe page.htm ") + row.options;
    scenario.files = {{"C:\\Apps\\page.htm", row.page},
                      {"C:\\Apps\\top.htm", PageWithTitle("Top")},
                      {"C:\\Apps\\low.htm", PageWithTitle("Low")}};
    scenario.closeAt = 150;
    scenario.sampleUntil = 150;
    const ControlWay way = row.way;
    scenario.setup = [way] {
        SimBrowserSetEventsInsideNavigate(way == INSIDE_NAVIGATE);
        SimBrowserSetAdviseAsksDispatchFirst(way == DISPATCH_FIRST);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(report.timeline, row.timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("timers"), row.timers);
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.ExitFact("live bstrs"), "0");
    EXPECT_EQ(report.exitCode, "0");
}

const std::string TITLED = PageWithTitle("Offer");
const std::string FRAMED = "<html><head><title>Offer</title></head><frameset>"
                           "<frame src=\"top.htm\"><frame src=\"low.htm\"></frameset></html>";

const WayRow WAY_ROWS[] = {
    // The popup is hidden before the page is asked for, so a load that
    // completes inside Navigate leaves it shown, from the first moment on.
    {"the whole load inside Navigate: shown at once with its caption",
     INSIDE_NAVIGATE,
     "",
     TITLED,
     {Centred(0, true, "Offer", true)},
     ""},
    {"the whole load inside Navigate with the slide: the first step is taken at once",
     INSIDE_NAVIGATE,
     "animate=1",
     TITLED,
     {Step(0, 91, "Offer"), Step(47, 82, "Offer"), Step(94, 73, "Offer"), Step(141, 64, "Offer")},
     "1/40"},
    {"the whole load inside Navigate with hidden=on and no proper title: hidden, host shown",
     INSIDE_NAVIGATE,
     "hidden=on",
     PageWithTitle(nullptr),
     {Centred(0, false, "", true)},
     ""},
    // Every completion runs the slide's step and sets its timer again: the two
    // frames' and the page's come 3 ms apart, so the popup rises 27 pixels in
    // its first 7 ms, and the ticks run from the last.
    {"a framed page: each frame's completion takes a slide step of its own",
     ORDINARY,
     "animate=1",
     FRAMED,
     {Centred(0, false, "", false), Centred(26, true, "Offer", true), Step(33, 91, "Offer"),
      Step(36, 82, "Offer"), Step(39, 73, "Offer"), Step(79, 64, "Offer"), Step(126, 55, "Offer")},
     "1/40"},
    {"a control that asks the sink for IDispatch first still reaches it",
     DISPATCH_FIRST,
     "",
     TITLED,
     {Centred(0, false, "", false), Centred(26, true, "Offer", true)},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ControlWays, ::testing::ValuesIn(WAY_ROWS));

} // namespace
