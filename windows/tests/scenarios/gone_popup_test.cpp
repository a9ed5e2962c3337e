// SPDX-License-Identifier: Apache-2.0
// A popup destroyed under the program, by something else in the process: the
// message loop ends at the next message instead of waiting for ever, and page
// events that still come from a control kept alive by its page change
// nothing, since the windows they would change are gone.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_process.h"

#include <gtest/gtest.h>

namespace {

const char POPUP_CLASS[] = "CORVALE";

void ReportLoopEnd() {
    SimReport("ran dry: %d", SimRanDry() ? 1 : 0);
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
}

void DestroyPopupAt(DWORD ms) {
    SimAt(ms, [] {
        DestroyWindow(SimFindWindow(POPUP_CLASS));
        SimReport("note destroyed at %u", static_cast<unsigned>(SimNow()));
    });
}

Scenario PopupScenario(const char* options) {
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe promo.htm ") + options;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Spring offer")}};
    // Nothing is left to close.
    scenario.closeAt = 0;
    scenario.sampleUntil = 300;
    return scenario;
}

// The next message after the popup has gone, a thread message, ends the loop;
// without a popup the loop would otherwise wait for ever for messages that
// never come (here: run dry).
TEST(GonePopup, LoopEndsAtTheNextMessage) {
    Scenario scenario = PopupScenario("");
    scenario.setup = [] {
        DestroyPopupAt(100);
        SimPostAt(120, nullptr, WM_USER, 0, 0);
        SimAddReturnProbe(ReportLoopEnd);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.notes, std::vector<std::string>{"destroyed at 100"});
    EXPECT_EQ(report.Fact("ran dry"), "0") << report.raw;
    EXPECT_EQ(report.Fact("ended at"), "120");
    EXPECT_EQ(report.Fact("quit posts"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

// The control outlives the popup, held by its page, and still fires a title
// and a completion: the handlers touch no window that is gone.
TEST(GonePopup, LaterPageEventsChangeNothing) {
    Scenario scenario = PopupScenario("animate=1&scrollbar=no");
    scenario.setup = [] {
        SimBrowserSetHeldByPage(true);
        DestroyPopupAt(100);
        SimAt(150, [] {
            FireTitleEvent(u"Later");
            SimBrowserFire(DISPID_DOCUMENTCOMPLETE, {VARIANT{}, VARIANT{}});
        });
        SimPostAt(200, nullptr, WM_USER, 0, 0);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("faults"), "") << report.raw;
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("popup"), "none");
    EXPECT_EQ(report.exitCode, "0");
}

} // namespace
