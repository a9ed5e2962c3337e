// SPDX-License-Identifier: Apache-2.0
// Mistakes in the option string: with a standard error, each is told on it in
// one line and the popup goes on; an option that can never work ends the run
// with 2 before any window exists. Without a standard error, see
// unchanged_runs_test.cpp: the run makes the calls it always made.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_process.h"
#include "sim_streams.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

void ReportTold() {
    std::string text = SimStreamText(STD_ERROR_HANDLE);
    for (char& c : text) {
        if (c == '\n')
            c = '|';
    }
    SimReport("stderr: %s", text.c_str());
    int windows = 0;
    for (const std::string& call : SimCallsSince(SimProcessStartMark()))
        windows += call.compare(0, 16, "CreateWindowExA(") == 0 ? 1 : 0;
    SimReport("windows made: %d", windows);
}

struct MistakeRow {
    const char* options;
    // The lines on standard error, each ended by "|".
    const char* told;
    int exitCode;
    // How many windows the run made: the popup, the host and the control's
    // own (3), or none at all.
    const char* windowsMade;
};

void PrintTo(const MistakeRow& row, std::ostream* out) {
    *out << row.options;
}

class OptionMistakes : public ::testing::TestWithParam<MistakeRow> {};

TEST_P(OptionMistakes, ToldOnStandardError) {
    const MistakeRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe promo.htm \"") + row.options + "\"";
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    scenario.sample = false;
    scenario.closeAt = row.exitCode == 0 ? 300 : 0;
    scenario.exitStatus = row.exitCode;
    scenario.setup = [] {
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        SimAddReturnProbe(ReportTold);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, std::to_string(row.exitCode)) << report.raw;
    EXPECT_EQ(report.Fact("stderr"), row.told);
    EXPECT_EQ(report.Fact("windows made"), row.windowsMade);
}

const MistakeRow MISTAKE_ROWS[] = {
    {"width=300&height=200", "", 0, "3"},
    {"widht=300", "corvale: unknown option 'widht' (ignored)|", 0, "3"},
    {"width=300, height=200&corner=middle",
     "corvale: option 'width' takes a number of 1 or more, not '300, height=200' (read as 300)|"
     "corvale: option 'corner' takes bottom-right, bottom-left, top-right or top-left, not "
     "'middle' (ignored)|",
     0, "3"},
    {"hidden=yes&&timeout=5",
     "corvale: option 'hidden' takes 'on', not 'yes' (ignored)|"
     "corvale: an empty option (\"&&\" or a leading \"&\"): the options after it are ignored|",
     0, "3"},
    {"input=progress()",
     "corvale: option 'input' takes the name of a function of the page, not 'progress()'|", 2, "0"},
    {"widht=1&input=app.eval",
     "corvale: unknown option 'widht' (ignored)|"
     "corvale: option 'input' may not name 'app.eval': it would run each line as script|",
     2, "0"},
    {"form=xml", "corvale: option 'form' takes 'json', not 'xml'|", 2, "0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, OptionMistakes, ::testing::ValuesIn(MISTAKE_ROWS));

// The cut at 1023 characters is the command line's: the pair it falls in is named.
TEST(OptionMistakesCut, TheLastPairIsNamed) {
    Scenario scenario;
    scenario.commandLine =
        "C:\\Apps\\pop.exe promo.htm x=" + std::string(1012, 'x') + "&width=300&height=200";
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    scenario.sample = false;
    scenario.closeAt = 300;
    scenario.setup = [] {
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        SimAddReturnProbe(ReportTold);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("stderr"), "corvale: unknown option 'x' (ignored)|"
                                     "corvale: options cut at 1023 characters, within 'width=30'|")
        << report.raw;
}

} // namespace
