// SPDX-License-Identifier: Apache-2.0
// A page whose load never completes (a picture from a server that never
// answers) is shown at the load deadline, and its timeout counts from there.
#include "scenario_harness.h"

#include "other_windows.h"

#include "sim_desktop.h"
#include "sim_process.h"
#include "call_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Runs the popup on a virtual clock with a page whose one picture either loads from disk or comes
// from a server, and checks when the window appears. Each row of the table gives the options, the
// page and the expected outcome. The test body schedules looks at the window and runs the
// scenario, and a probe after the message loop reports the looks, the end time and the calls on
// timer 0x3. The test then compares these facts with the row. A null title leaves the title
// element out, so that no proper title can show the popup early.
std::string Page(const char* title, const char* picture) {
    const std::string head = title != nullptr ? "<title>" + std::string(title) + "</title>" : "";
    return "<html><head>" + head + "</head><body><img src=\"" + picture + "\">Offer</body></html>";
}

const char SERVER_PICTURE[] = "http://127.0.0.1:8088/offer.png";

struct DeadlineRow {
    const char* what;
    const char* options;
    const char* title;
    const char* picture;
    // 0 schedules no close, for rows that their own timeout must end.
    DWORD closeAt;
    // What a look at each of the LOOKS saw, up to the end.
    const char* looks;
    const char* endedAt;
    const char* deadlineCalls;
};

// Each pair stands 100 ms before and after a deadline of 1, 2 or 5 s, so a change from hidden to
// shown inside a pair places the showing at that deadline.
const DWORD LOOKS[] = {900, 1100, 1900, 2100, 4900, 5100};

void PrintTo(const DeadlineRow& row, std::ostream* out) {
    *out << row.what;
}

// What the looks saw, reported once WinMain has returned.
std::string g_looks;

void ReportDeadlineCalls() {
    ReportEndAndTimeLimit();
    SimReport("looks: %s", g_looks.c_str());
    SimReport("deadline calls: %s", TimerCalls("0x3").c_str());
}

class LoadDeadline : public ::testing::TestWithParam<DeadlineRow> {};

TEST_P(LoadDeadline, ShowsAPageThatNeverCompletes) {
    const DeadlineRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    scenario.files = {{"C:\\Apps\\page.htm", Page(row.title, row.picture)},
                      {"C:\\Apps\\offer.png", "PNG"}};
    scenario.closeAt = row.closeAt;
    scenario.sample = false;
    // Past the last look at 5100 and the latest close at 5500.
    scenario.sampleUntil = 6000;
    scenario.setup = [] {
        SimAddReturnProbe(ReportDeadlineCalls);
        for (DWORD at : LOOKS) {
            // The time is captured by value because the look runs long after this loop has ended.
            SimAt(at, [at] {
                HWND popup = SimFindWindow("CORVALE");
                // A popup that does not exist counts as hidden, not as an error.
                const bool visible = popup != nullptr && IsWindowVisible(popup);
                g_looks += (g_looks.empty() ? "" : " ") + std::to_string(at) + ":" +
                           (visible ? "shown" : "hidden");
            });
        }
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("looks"), row.looks) << report.raw;
    EXPECT_EQ(report.Fact("ended at"), row.endedAt);
    EXPECT_EQ(report.Fact("deadline calls"), row.deadlineCalls);
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// The calls expected without loadwait=: the deadline defaults to 5000 ms, and its timer is set
// once and killed once.
const char FIVE_SECONDS[] = "SetTimer(hwnd#1, 0x3, 5000, null); KillTimer(hwnd#1, 0x3)";

// With loadwait=2&timeout=1 the popup shows at 2000 and ends at 2000 + 1000 = 3000. In the last
// row the page completes before its deadline, so timeout=1 starts no count while hidden and the
// close at 2500 ends the run.
const DeadlineRow DEADLINE_ROWS[] = {
    {"no title, a picture from a server that never answers: shown at the 5 s deadline", "", nullptr,
     SERVER_PICTURE, 5500, "900:hidden 1100:hidden 1900:hidden 2100:hidden 4900:hidden 5100:shown",
     "5500", FIVE_SECONDS},
    {"loadwait=2: shown at 2 s, ended 1 s later by timeout=1", "loadwait=2&timeout=1", nullptr,
     SERVER_PICTURE, 0, "900:hidden 1100:hidden 1900:hidden 2100:shown", "3000",
     "SetTimer(hwnd#1, 0x3, 2000, null); KillTimer(hwnd#1, 0x3)"},
    {"hidden=on waiting for a proper title: still hidden, the timeout counts from the deadline",
     "hidden=on&loadwait=1&timeout=1", nullptr, SERVER_PICTURE, 0,
     "900:hidden 1100:hidden 1900:hidden", "2000",
     "SetTimer(hwnd#1, 0x3, 1000, null); KillTimer(hwnd#1, 0x3)"},
    {"a proper title shows it at once; the deadline later changes nothing", "loadwait=1", "Offer",
     SERVER_PICTURE, 1500, "900:shown 1100:shown", "1500",
     "SetTimer(hwnd#1, 0x3, 1000, null); KillTimer(hwnd#1, 0x3)"},
    {"a local picture: the page completes, the deadline ends with it", "loadwait=1", nullptr,
     "offer.png", 1500, "900:shown 1100:shown", "1500",
     "SetTimer(hwnd#1, 0x3, 1000, null); KillTimer(hwnd#1, 0x3)"},
    {"hidden=on and a page that completes: no count, as without a deadline",
     "hidden=on&loadwait=1&timeout=1", nullptr, "offer.png", 2500,
     "900:hidden 1100:hidden 1900:hidden 2100:hidden", "2500",
     "SetTimer(hwnd#1, 0x3, 1000, null); KillTimer(hwnd#1, 0x3)"},
};

INSTANTIATE_TEST_SUITE_P(Rows, LoadDeadline, ::testing::ValuesIn(DEADLINE_ROWS));

} // namespace
