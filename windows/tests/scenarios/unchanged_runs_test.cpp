// SPDX-License-Identifier: Apache-2.0
// Options the program does not take leave a run exactly as it is: the whole
// call log of a run, from WinMain's first call to the end of the process, is
// compared with a recorded log of the same run. Unknown names, and the newer
// options' names with values they do not take, must not add, drop or reorder
// a single call; nor may reading the newer options cost a call of its own.
// The one thing such a mistake adds is the question whether there is a
// standard error to tell it on: the two standard handles asked for once, as
// the options are read, here without an answer.
//
// The recorded logs live in tests/scenarios/golden/. When the simulated
// desktop itself changes what it logs, write them anew with
//   CORVALE_WRITE_GOLDEN=1 build/host/corvale_scenarios --gtest_filter='UnchangedRuns*'
// and review the difference before committing it.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

const char TYPICAL[] = "C:\\Apps\\pop.exe promo.htm width=300&height=200&animate=1&topmost=yes";

// Addresses of the process's own memory differ from run to run: window
// objects handed to windows, and the superclass named after its record's
// address. The simulator's handles are small numbers and stay as they are.
std::string WithoutAddresses(const std::string& call) {
    static const std::regex address("0x[0-9A-F]{9,16}");
    static const std::regex superclass("ATL:[0-9A-F]{8}");
    return std::regex_replace(std::regex_replace(call, address, "ADDRESS"), superclass,
                              "ATL:RECORD");
}

// Every call the program made up to WinMain's return, one fact each, so that
// the parent can put them back in order.
void ReportWholeLog() {
    int index = 0;
    for (const std::string& call : SimCallsSince(SimProcessStartMark()))
        SimReport("log %06d: %s", ++index, WithoutAddresses(call).c_str());
}

std::vector<std::string> WholeLog(const ScenarioReport& report) {
    std::vector<std::string> calls;
    for (const auto& fact : report.atReturn) {
        if (fact.first.compare(0, 4, "log ") == 0)
            calls.push_back(fact.second);
    }
    calls.push_back("-- WinMain returned " + report.exitCode);
    for (const std::string& call : report.afterExit)
        calls.push_back(WithoutAddresses(call));
    while (!calls.empty() && calls.back().empty())
        calls.pop_back();
    return calls;
}

std::string GoldenPath(const std::string& name) {
    return std::string(CORVALE_GOLDEN_DIR) + "/" + name;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << "\n";
}

struct UnchangedRow {
    const char* what;
    std::string commandLine;
    const char* golden; // the recorded run it must equal
    bool records;       // this row's run is the one recorded
    bool told;          // the options hold a mistake, to be told on standard error
};

// The recorded run, with the standard handles asked for just before the
// popup is made.
std::vector<std::string> WithMistakesTold(std::vector<std::string> calls) {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].compare(0, 16, "CreateWindowExA(") != 0)
            continue;
        calls.insert(
            calls.begin() + static_cast<std::ptrdiff_t>(i),
            {"GetStdHandle(STD_OUTPUT_HANDLE) = NULL", "GetStdHandle(STD_ERROR_HANDLE) = NULL"});
        break;
    }
    return calls;
}

void PrintTo(const UnchangedRow& row, std::ostream* out) {
    *out << row.what;
}

class UnchangedRuns : public ::testing::TestWithParam<UnchangedRow> {};

TEST_P(UnchangedRuns, WholeCallLogAsRecorded) {
    const UnchangedRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = row.commandLine;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Spring offer")}};
    scenario.setup = [] { SimAddReturnProbe(ReportWholeLog); };
    ScenarioReport report = RunScenario(scenario);
    const std::vector<std::string> calls = WholeLog(report);
    ASSERT_GT(calls.size(), 100u) << report.raw;

    const std::string path = GoldenPath(row.golden);
    const char* write = getenv("CORVALE_WRITE_GOLDEN");
    if (write != nullptr && write[0] == '1') {
        if (row.records)
            WriteLines(path, calls);
        GTEST_SKIP() << (row.records ? "wrote " : "compared only once written: ") << path;
    }
    std::vector<std::string> recorded = ReadLines(path);
    ASSERT_FALSE(recorded.empty()) << "no recorded log at " << path;
    if (row.told)
        recorded = WithMistakesTold(recorded);
    EXPECT_EQ(DiffLines(calls, recorded), "");
}

const std::string PLAIN = "C:\\Apps\\pop.exe promo.htm";

const UnchangedRow UNCHANGED_ROWS[] = {
    {"the typical run", TYPICAL, "typical_run.log", true, false},
    {"the typical run with unknown names behind its options",
     std::string(TYPICAL) + "&colour=red&Speed=9&activated=no&timeouts=5", "typical_run.log", false,
     true},
    {"the typical run with unknown names in front of its options",
     "C:\\Apps\\pop.exe promo.htm colour=red&width=300&height=200&animate=1&topmost=yes",
     "typical_run.log", false, true},
    {"a run without an option string", PLAIN, "plain_run.log", true, false},
    {"an option string of unknown names only", PLAIN + " colour=red&Speed=9&corners=top-left",
     "plain_run.log", false, true},
    {"the newer options' names with values they do not take",
     PLAIN + " activate=yes&timeout=0&escape=no&corner=middle&links=popup", "plain_run.log", false,
     true},
    {"the newer options behind the end of the walk",
     PLAIN + " colour=red&&activate=no&timeout=1&escape=yes&corner=top-left&links=browser",
     "plain_run.log", false, true},
    {"scale and monitor with values they do not take",
     std::string(TYPICAL) + "&scale=no&monitor=primary", "typical_run.log", false, true},
    {"scale and monitor behind the end of the walk",
     PLAIN + " colour=red&&scale=auto&monitor=cursor", "plain_run.log", false, true},
    {"stack with a value it does not take", std::string(TYPICAL) + "&stack=no", "typical_run.log",
     false, true},
    {"stack on a popup that ends in no corner", PLAIN + " stack=yes", "plain_run.log", false,
     false},
    {"the typical options in other case and with blanks around the numbers",
     "C:\\Apps\\pop.exe promo.htm \"WIDTH= 300 &Height=200&ANIMATE=1&TopMost=YES\"",
     "typical_run.log", false, false},
    {"announce with a value it does not take", std::string(TYPICAL) + "&announce=yes",
     "typical_run.log", false, true},
    {"announce=no on a popup that is no toast", PLAIN + " announce=no", "plain_run.log", false,
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, UnchangedRuns, ::testing::ValuesIn(UNCHANGED_ROWS));

} // namespace
