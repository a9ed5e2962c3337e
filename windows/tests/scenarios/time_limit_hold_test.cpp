// SPDX-License-Identifier: Apache-2.0
// The time limit held while the pointer is over the popup or the user has
// given it the focus, and going on with the time that was left.
#include "scenario_harness.h"

#include "other_windows.h"

#include "sim_desktop.h"
#include "sim_process.h"
#include "sim_sync_control.h"
#include "call_log.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The centred popup of the default size stands at 257,169 to 767,599: its
// caption at y 175, the browser's windows over the client area below it.
const POINT ON_CAPTION = {512, 175};
const POINT ON_PAGE = {512, 384};
// Outside both the popup and the editor, yet above the task bar, which starts at y 728.
const POINT AWAY = {1000, 700};
// Over the editor, another program's window at 0,0 of 400 x 300.
const POINT ON_EDITOR = {50, 50};

// MOVE and the two clicks happen at the event's time. REST puts the pointer in place during
// set-up, before WinMain, so its time is not used. The clicks are aimed at a window and leave the
// event's point unread.
enum Step { MOVE, CLICK_POPUP, CLICK_EDITOR, REST };

struct Event {
    DWORD at;
    Step step;
    POINT where;
};

struct HoldRow {
    const char* what;
    const char* options;
    std::vector<Event> events;
    // Virtual milliseconds as text: the tick on which the limit closed the popup, 6 ms after it
    // ran out in these rows (1025 gives 1031), or 3500 when the test's own close ended the run.
    const char* endedAt;
    const char* timeLimitCalls;
    // TrackMouseEvent calls in the whole run. A hold by the focus alone makes none, which tells it
    // apart from a hold by the pointer.
    const char* leaveRequests;
};

void PrintTo(const HoldRow& row, std::ostream* out) {
    *out << row.what;
}

void ReportTimeLimitAndLeaves() {
    ReportEndAndTimeLimit();
    SimReport("leave requests: %zu",
              SimCallsSince(SimProcessStartMark(), {"TrackMouseEvent("}).size());
}

class HeldTimeLimit : public ::testing::TestWithParam<HoldRow> {};

TEST_P(HeldTimeLimit, WaitsWhileTheUserIsOnThePopup) {
    const HoldRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    scenario.closeAt = 0;
    scenario.sample = false;
    scenario.sampleUntil = 4000;
    const std::vector<Event> events = row.events;
    scenario.setup = [events] {
        // Made before the program creates its popup, so that the editor is hwnd#1 and the popup
        // hwnd#2, as the expected timer calls spell them.
        HWND editor = CreateEditor();
        // Has to come before the events: a REST row overrides it, and the other rows start with
        // the pointer clear of the popup.
        SimSetCursorPos(AWAY.x, AWAY.y);
        SimAddReturnProbe(ReportTimeLimitAndLeaves);
        // Ends the rows whose limit has not run out by then, as the harness's own close is off.
        // Held from 500 to 3000 with 525 ms left, the popup would be due at 3525, so this close
        // comes first and the second timer is never killed.
        SimCloseClassAt(3500, "CORVALE");
        for (const Event& event : events) {
            const POINT where = event.where;
            switch (event.step) {
            case MOVE:
                SimMovePointerAt(event.at, where.x, where.y);
                break;
            case REST:
                SimSetCursorPos(where.x, where.y);
                break;
            case CLICK_POPUP:
                // Looked up when the click is due, as the popup does not exist during set-up; the
                // editor already does, so its handle is captured.
                SimAt(event.at, [] { SimClickWindow(SimFindWindow("CORVALE")); });
                break;
            case CLICK_EDITOR:
                SimAt(event.at, [editor] { SimClickWindow(editor); });
                break;
            }
        }
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("ended at"), row.endedAt) << report.raw;
    EXPECT_EQ(report.Fact("time limit calls"), row.timeLimitCalls);
    EXPECT_EQ(report.Fact("leave requests"), row.leaveRequests);
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.Fact("faults"), "");
}

// The title shows the popup at 25 ms and the second starts then; held at
// 500 with 525 ms left, which run from the release on. The editor is hwnd#1.
const char HELD_ONCE[] = "SetTimer(hwnd#2, 0x2, 1000, null); KillTimer(hwnd#2, 0x2); "
                         "SetTimer(hwnd#2, 0x2, 525, null); KillTimer(hwnd#2, 0x2)";
// This KillTimer belongs to the limit running out. In HELD_ONCE the first one is the hold and the
// last the expiry.
const char UNTOUCHED[] = "SetTimer(hwnd#2, 0x2, 1000, null); KillTimer(hwnd#2, 0x2)";

// What is left is the limit less the time it ran. Held twice: shown at 25 and held at 200, it has
// used 175 ms and keeps 825; running from 700 to 900 leaves 625; from 1900 that is due at 2525, on
// the tick at 2531. Crossing from caption to page at 900 sets the timer and kills it again with no
// time used, so 525 stays 525 and a second leave request is made; the move at 1200, already on the
// page, adds no call.
const HoldRow HOLD_ROWS[] = {
    {"the pointer on the page from 500 to 1500: closes at 2025, on the tick at 2031",
     "timeout=1&activate=no",
     {{500, MOVE, ON_PAGE}, {1500, MOVE, AWAY}},
     "2031",
     HELD_ONCE,
     "1"},
    {"the pointer on the caption holds it too",
     "timeout=1&activate=no",
     {{500, MOVE, ON_CAPTION}, {1500, MOVE, AWAY}},
     "2031",
     HELD_ONCE,
     "1"},
    {"from the caption onto the page and away: held the whole time",
     "timeout=1&activate=no",
     {{500, MOVE, ON_CAPTION}, {900, MOVE, ON_PAGE}, {1200, MOVE, ON_PAGE}, {1500, MOVE, AWAY}},
     "2031",
     "SetTimer(hwnd#2, 0x2, 1000, null); KillTimer(hwnd#2, 0x2); "
     "SetTimer(hwnd#2, 0x2, 525, null); KillTimer(hwnd#2, 0x2); "
     "SetTimer(hwnd#2, 0x2, 525, null); KillTimer(hwnd#2, 0x2)",
     "2"},
    {"held twice: each time goes on with what was left",
     "timeout=1&activate=no",
     {{200, MOVE, ON_PAGE}, {700, MOVE, AWAY}, {900, MOVE, ON_PAGE}, {1900, MOVE, AWAY}},
     "2531",
     "SetTimer(hwnd#2, 0x2, 1000, null); KillTimer(hwnd#2, 0x2); "
     "SetTimer(hwnd#2, 0x2, 825, null); KillTimer(hwnd#2, 0x2); "
     "SetTimer(hwnd#2, 0x2, 625, null); KillTimer(hwnd#2, 0x2)",
     "2"},
    {"the pointer only over another window: closes as always",
     "timeout=1&activate=no",
     {{500, MOVE, ON_EDITOR}, {800, MOVE, AWAY}},
     "1031",
     UNTOUCHED,
     "0"},
    {"a click into the popup gives it the focus: held until the editor takes it back",
     "timeout=1&activate=no",
     {{500, CLICK_POPUP, {}}, {1500, CLICK_EDITOR, {}}},
     "2031",
     HELD_ONCE,
     "0"},
    {"the focus the popup took itself when shown does not hold it",
     "timeout=1",
     {},
     "1031",
     UNTOUCHED,
     "0"},
    {"shown with the focus it took: the pointer's visit holds it, the focus does not",
     "timeout=1",
     {{500, MOVE, ON_PAGE}, {1500, MOVE, AWAY}},
     "2031",
     HELD_ONCE,
     "1"},
    {"shown with the focus, then the user switches away and back: held from then",
     "timeout=1",
     {{300, CLICK_EDITOR, {}}, {500, CLICK_POPUP, {}}, {1500, CLICK_EDITOR, {}}},
     "2031",
     HELD_ONCE,
     "0"},
    {"held past the end of the time: no close while held, 525 ms left after it",
     "timeout=1&activate=no",
     {{500, MOVE, ON_PAGE}, {3000, MOVE, AWAY}},
     "3500",
     "SetTimer(hwnd#2, 0x2, 1000, null); KillTimer(hwnd#2, 0x2); "
     "SetTimer(hwnd#2, 0x2, 525, null)",
     "1"},
    {"shown under a pointer at rest: the system's move there does not hold it",
     "timeout=1&activate=no",
     {{0, REST, ON_PAGE}, {500, MOVE, ON_PAGE}},
     "1031",
     UNTOUCHED,
     "0"},
    {"shown under a pointer at rest that then moves on the page: held from the move",
     "timeout=1&activate=no",
     {{0, REST, ON_PAGE}, {400, MOVE, ON_PAGE}, {500, MOVE, {520, 390}}, {1500, MOVE, AWAY}},
     "2031",
     HELD_ONCE,
     "1"},
    {"no time limit: the pointer's moves make no call",
     "activate=no",
     {{500, MOVE, ON_PAGE}, {1500, MOVE, AWAY}},
     "3500",
     "",
     "0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, HeldTimeLimit, ::testing::ValuesIn(HOLD_ROWS));

} // namespace
