// SPDX-License-Identifier: Apache-2.0
// Every failing call survived: a run of each kind records every call into the
// simulated platform that can fail, and then one run per recorded call makes
// that call fail as the system fails it. Each such run must end cleanly: no
// crash, the exit code of the table below for its fault point, the message
// loop ended by the close and not by running dry or past the time guard, no
// BSTR left alive, no reference to the control's objects left once the
// windows are gone, and no simulated fault (a region deleted that a window
// owns among them).
//
// The rows come from the recording run, so a new failable call is swept
// without a row of its own. The table of outcomes is printed.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_fault_points.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <ostream>
#include <thread>

namespace {

const char POPUP_CLASS[] = "CORVALE";
const DWORD CLOSE_AT = 600;
const char NO_REFS[] = "control 0 connection point 0 document 0 body 0";

struct SweepRow {
    const char* what;
    const char* options;
    bool refresh; // the caption's length is asked for, which shows a notice and reloads
};

void PrintTo(const SweepRow& row, std::ostream* out) {
    *out << row.what;
}

// The exit code of a run whose one failing call is the fault point: 1 where
// the failure leaves nothing that can show the document, 0 where the run goes
// on without what the call would have given.
struct ExitCodeRow {
    const char* point;
    int exitCode;
};

const ExitCodeRow EXIT_CODES[] = {
    {"", 0}, // the recording run, where nothing fails
    // No program folder: the document is looked for by its bare name.
    {"GetModuleFileNameA#1", 1},
    // The document looks absent.
    {"GetFileAttributesA#1", 1},
    // No popup: without its class name, its class or its window.
    {"LoadStringA#1", 1},
    {"RegisterClassExA#1", 1},
    {"CreateWindowExA#1", 1},
    // No host for the control: the container's messages, its two classes,
    // the host window.
    {"RegisterWindowMessageA#1", 1},
    {"RegisterWindowMessageA#2", 1},
    {"RegisterClassExA#2", 1},
    {"RegisterClassExA#3", 1},
    {"CreateWindowExA#2", 1},
    // No control: its class identifier's text, the identifier, COM, the
    // object itself, its in-place activation.
    {"MultiByteToWideChar#1", 1},
    {"SysAllocStringLen#1", 1},
    {"MultiByteToWideChar#2", 1},
    {"CLSIDFromString#1", 1},
    {"CoInitialize#1", 1},
    {"CoCreateInstance#1", 1},
    {"IOleObject::DoVerb#1", 1},
    // Every other point: 0.
};

int ExpectedExitCode(const std::string& point) {
    for (const ExitCodeRow& row : EXIT_CODES) {
        if (point == row.point)
            return row.exitCode;
    }
    return 0;
}

// How the message loop ended.
void ReportLoop() {
    SimReport("ran dry: %d", SimRanDry() ? 1 : 0);
    SimReport("guard tripped: %d", SimTimeGuardTripped() ? 1 : 0);
}

// Once the program's objects are gone, the run is over: the points it made,
// the teardown at exit included. Then its windows go, as the system's end of
// the process takes them, and nothing of the control may be left: the exit
// report's refs come after this. A sink the program could not disconnect is
// gone with the program; the control forgets it.
void ReportPointsAndEnd() {
    SimReport("point reached: %d", SimFaultPointReached() ? 1 : 0);
    int index = 0;
    for (const std::string& point : SimRecordedFaultPoints())
        SimReport("fault point %05d: %s", ++index, point.c_str());
    SimBrowserForgetSinks();
    HWND popup;
    while ((popup = SimFindWindow(POPUP_CLASS)) != nullptr)
        DestroyWindow(popup);
}

Scenario SweepScenario(const SweepRow& row, const std::string& failing) {
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe promo.htm ") + row.options;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Spring offer")}};
    scenario.sample = false;
    scenario.closeAt = 0;
    scenario.sampleUntil = CLOSE_AT;
    scenario.exitStatus = ExpectedExitCode(failing);
    const bool refresh = row.refresh;
    scenario.setup = [failing, refresh] {
        if (failing.empty())
            SimRecordFaultPoints();
        else
            SimFailFaultPoint(failing);
        // A popup that was never made gets no close.
        SimAt(CLOSE_AT, [] {
            HWND popup = SimFindWindow(POPUP_CLASS);
            if (popup != nullptr)
                SendMessageA(popup, WM_CLOSE, 0, 0);
        });
        if (refresh) {
            SimSetMessageBoxPolicy(30, IDOK);
            SimAt(200, [] {
                HWND popup = SimFindWindow(POPUP_CLASS);
                if (popup != nullptr)
                    SendMessageA(popup, WM_GETTEXTLENGTH, 0, 0);
            });
        }
        SimAddReturnProbe(ReportLoop);
        SimAddExitProbe(ReportPointsAndEnd);
    };
    return scenario;
}

// What went wrong in one run, empty when it ended cleanly.
std::string Problems(const ScenarioReport& report, const std::string& point) {
    const bool injected = !point.empty();
    const int exitCode = ExpectedExitCode(point);
    std::string problems;
    auto add = [&problems](bool bad, const std::string& what) {
        if (bad)
            problems += (problems.empty() ? "" : "; ") + what;
    };
    add(!report.exitedNormally || report.exitStatus != exitCode,
        "the process ended abnormally (status " + std::to_string(report.exitStatus) + ")");
    add(report.exitCode != std::to_string(exitCode),
        "exit code " + report.exitCode + ", not " + std::to_string(exitCode));
    add(report.Fact("ran dry") != "0", "the loop ran dry: a hang on Windows");
    add(report.Fact("guard tripped") != "0", "virtual time passed the guard");
    add(injected && report.ExitFact("point reached") != "1", "the failing call never came");
    add(report.ExitFact("live bstrs") != "0", "live BSTRs " + report.ExitFact("live bstrs"));
    add(report.ExitFact("refs") != NO_REFS, "refs at exit " + report.ExitFact("refs"));
    add(report.Fact("faults") != "", "faults: " + report.Fact("faults"));
    add(report.ExitFact("faults") != "", "faults at exit: " + report.ExitFact("faults"));
    return problems;
}

// The rows of a run go side by side, leaving room for the other tests that
// ctest runs at the same time.
int Parallel() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::max(1u, std::min(cores / 2, 4u)));
}

class FaultSweep : public ::testing::TestWithParam<SweepRow> {};

TEST_P(FaultSweep, EveryFailingCallEndsCleanly) {
    const SweepRow& row = GetParam();
    const ScenarioReport first = RunScenario(SweepScenario(row, ""));
    ASSERT_EQ(Problems(first, ""), "") << first.raw;
    std::vector<std::string> points;
    for (const auto& fact : first.atExit) {
        if (fact.first.compare(0, 12, "fault point ") == 0)
            points.push_back(fact.second);
    }
    ASSERT_GT(points.size(), 50u) << first.raw;

    std::vector<Scenario> runs;
    for (const std::string& point : points)
        runs.push_back(SweepScenario(row, point));
    const std::vector<ScenarioReport> reports = RunScenarios(runs, Parallel());

    size_t clean = 0;
    std::string table;
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string& point = points[i];
        const std::string problems = Problems(reports[i], point);
        clean += problems.empty() ? 1 : 0;
        table += "  " + point + ": " + (problems.empty() ? "clean" : problems) + "\n";
        EXPECT_EQ(problems, "") << row.what << ", " << point << " fails:\n"
                                << reports[i].raw.substr(0, 4000);
    }
    printf("fault sweep, %s: %zu fault points, %zu end cleanly\n%s", row.what, points.size(), clean,
           table.c_str());
}

const SweepRow SWEEP_ROWS[] = {
    {"the typical run", "width=300&height=200&animate=1&topmost=yes", false},
    {"animate", "animate=1", false},
    {"hidden=on", "hidden=on", false},
    {"scrollbar=no", "scrollbar=no", false},
    {"the refresh notice", "", true},
    {"scale and monitor", "width=300&height=200&region=yes&animate=1&scale=auto&monitor=cursor",
     false},
};

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweep, ::testing::ValuesIn(SWEEP_ROWS));

// The README's paragraph on the sweep says how many runs it makes and names
// each one with its option string, so that it cannot fall behind this table.
TEST(FaultSweepReadme, NamesEveryRunOfTheTable) {
    FILE* file = fopen(CORVALE_README, "r");
    ASSERT_NE(file, nullptr) << CORVALE_README;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    fclose(file);
    const size_t start = text.find("The scenario suite holds a fault sweep");
    ASSERT_NE(start, std::string::npos) << "no paragraph on the fault sweep";
    std::string paragraph = text.substr(start, text.find("\n\n", start) - start);
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');

    static const char* const COUNTS[] = {"no",   "one",    "two",   "three", "four",
                                         "five", "six",    "seven", "eight", "nine",
                                         "ten",  "eleven", "twelve"};
    const size_t rows = std::size(SWEEP_ROWS);
    ASSERT_LT(rows, std::size(COUNTS));
    EXPECT_NE(paragraph.find(std::string(COUNTS[rows]) + " runs"), std::string::npos)
        << "the paragraph should say \"" << COUNTS[rows] << " runs\":\n"
        << paragraph;
    for (const SweepRow& row : SWEEP_ROWS) {
        EXPECT_NE(paragraph.find(row.what), std::string::npos) << row.what << "\n" << paragraph;
        if (row.options[0] != 0)
            EXPECT_NE(paragraph.find(std::string("`") + row.options + "`"), std::string::npos)
                << row.options << "\n"
                << paragraph;
    }
}

} // namespace
