// SPDX-License-Identifier: Apache-2.0
// Runs that cannot show their document end with exit code 1 and say why in
// one line on standard error: a document that is not there, a name or path
// longer than the program's buffers (never opened cut), a popup or browser
// control that cannot be created. Without a standard error the code is the
// same and nothing is written.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_fault_points.h"
#include "sim_kernel_control.h"
#include "sim_process.h"
#include "sim_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

const char kPage[] = "C:\\Apps\\promo.htm";

void ReportStandardError() {
    SimReport("standard error: %s", ShownLineEnds(SimStreamText(STD_ERROR_HANDLE)).c_str());
    SimReport("message boxes: %zu", SimMessageBoxes().size());
}

struct FailedRunRow {
    const char* what;
    std::string tail; // the command line after the program
    std::function<void()> setup;
    SimStreamKind error;
    int exitCode;
    std::string errorText; // with each line end shown as \n
    const char* popup;     // "none", or as the harness reports a popup
};

void PrintTo(const FailedRunRow& row, std::ostream* out) {
    *out << row.what;
}

class FailedRuns : public ::testing::TestWithParam<FailedRunRow> {};

TEST_P(FailedRuns, EndWithTheirCodeAndOneLine) {
    const FailedRunRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe " + row.tail;
    scenario.files = {{kPage, PageWithTitle("Offer")}};
    scenario.exitStatus = row.exitCode;
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    const std::function<void()> setup = row.setup;
    const SimStreamKind error = row.error;
    scenario.setup = [setup, error] {
        SimSetStdStream(STD_ERROR_HANDLE, error);
        if (setup)
            setup();
        SimAddReturnProbe(ReportStandardError);
    };
    const ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, std::to_string(row.exitCode)) << report.raw;
    EXPECT_EQ(report.Fact("standard error"), row.errorText);
    EXPECT_EQ(report.Fact("popup"), row.popup);
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.Fact("message boxes"), "0") << "a failure is never told in a dialog";
}

std::string Repeat(char ch, size_t count) {
    return std::string(count, ch);
}

const char kTooLongName[] = "corvale: the document's name is longer than 255 bytes\\n";
const char kTooLongPath[] = "corvale: the document's path is longer than 255 bytes\\n";

const FailedRunRow ROWS[] = {
    {"a document that is not there",
     "nothere.htm width=300",
     {},
     SIM_STREAM_CAPTURED,
     1,
     "corvale: C:\\Apps\\nothere.htm: no such file or folder\\n",
     "none"},
    {"a document in a folder that is not there",
     "help\\promo.htm",
     {},
     SIM_STREAM_CAPTURED,
     1,
     "corvale: C:\\Apps\\help\\promo.htm: no such file or folder\\n",
     "none"},
    {"without a standard error the code is the same",
     "nothere.htm",
     {},
     SIM_STREAM_ABSENT,
     1,
     "",
     "none"},
    {"a standard error whose reader has gone",
     "nothere.htm",
     {},
     SIM_STREAM_READER_GONE,
     1,
     "",
     "none"},
    // Never opened cut: the cut name's file is there, and is not shown.
    {"a first argument of 256 bytes", Repeat('a', 252) + ".htm",
     [] { SimAddFile(("C:\\Apps\\" + Repeat('a', 247)).c_str(), PageWithTitle("Cut")); },
     SIM_STREAM_CAPTURED, 1, kTooLongName, "none"},
    {"a first argument of 5000 bytes",
     Repeat('b', 5000),
     {},
     SIM_STREAM_CAPTURED,
     1,
     kTooLongName,
     "none"},
    {"a name that fits, in a path that does not",
     Repeat('c', 244) + ".htm",
     {},
     SIM_STREAM_CAPTURED,
     1,
     kTooLongPath,
     "none"},
    // The program's own folder is longer than the path holds.
    {"a program folder of 300 bytes", "promo.htm",
     [] {
         const std::string folder = "C:\\" + Repeat('d', 296) + "\\";
         SimSetModulePath((folder + "pop.exe").c_str());
         SimAddFile((folder + "promo.htm").c_str(), PageWithTitle("Offer"));
     },
     SIM_STREAM_CAPTURED, 1, kTooLongPath, "none"},
    // The largest path that fits, 255 bytes, is shown.
    {"a path of exactly 255 bytes", Repeat('e', 243) + ".htm",
     [] { SimAddFile(("C:\\Apps\\" + Repeat('e', 243) + ".htm").c_str(), PageWithTitle("Long")); },
     SIM_STREAM_CAPTURED, 0, "", "exists shown"},
    {"no browser control on the machine", "promo.htm", [] { SimBrowserSetMissing(true); },
     SIM_STREAM_CAPTURED, 1, "corvale: the browser control cannot be created\\n", "exists hidden"},
    {"a popup window that cannot be created", "promo.htm",
     [] { SimFailFaultPoint("CreateWindowExA#1"); }, SIM_STREAM_CAPTURED, 1,
     "corvale: the popup window cannot be created\\n", "none"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FailedRuns, ::testing::ValuesIn(ROWS));

} // namespace
