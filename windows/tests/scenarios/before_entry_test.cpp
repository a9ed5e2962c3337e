// SPDX-License-Identifier: Apache-2.0
// What is settled before WinMain: --help and --version answered on the
// starter's redirected output or console (or nowhere, when it has neither),
// and a window station that no one can see, which ends the run at once with
// its own code. Ordinary runs make only the station's two calls beforehand.
#include "scenario_harness.h"

#include "corvale_version.h"
#include "rules/exit_code.h"
#include "rules/licence.h"
#include "sim_session_control.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

const char STATION_CALLS[] = "GetProcessWindowStation GetUserObjectInformationA";
const char CONSOLE_CALLS[] = "GetStdHandle AttachConsole CreateFileA WriteFile CloseHandle";
const char VERSION_LINE[] = "corvale " CORVALE_VERSION_TEXT "\\r\\n" CORVALE_LICENCE_LINE "\\r\\n";
const char HELP_START[] = "usage: corvale.exe DOCUMENT \"OPTIONS\"\\r\\n";

enum Starter {
    FROM_EXPLORER, // no console, no standard output
    FROM_CONSOLE,  // cmd or PowerShell: a console to attach to
    REDIRECTED,    // the output goes to a file or a pipe
};

struct BeforeEntryRow {
    const char* what;
    const char* commandLine;
    Starter starter;
    bool stationVisible;
    int exitStatus;
    const char* callsBefore;  // by name, in the order of their first call
    bool winMainRuns;         // WinMain made calls of its own
    const char* consoleStart; // what the console's text begins with ("" for nothing)
    const char* redirectedStart;
    // GetUserObjectInformationA fails for the station.
    bool stationQueryFails = false;
};

void PrintTo(const BeforeEntryRow& row, std::ostream* out) {
    *out << row.what;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

class BeforeEntry : public ::testing::TestWithParam<BeforeEntryRow> {};

TEST_P(BeforeEntry, SettlesTheRunBeforeWinMain) {
    const BeforeEntryRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = row.commandLine;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    scenario.exitStatus = row.exitStatus;
    const Starter starter = row.starter;
    const bool visible = row.stationVisible;
    const bool queryFails = row.stationQueryFails;
    scenario.setup = [starter, visible, queryFails] {
        SimSetParentConsole(starter == FROM_CONSOLE);
        SimSetRedirectedOutput(starter == REDIRECTED);
        SimSetWindowStationVisible(visible);
        SimSetWindowStationQueryFails(queryFails);
    };
    ScenarioReport report = RunScenario(scenario);

    EXPECT_EQ(report.exitCode, std::to_string(row.exitStatus)) << report.raw;
    EXPECT_EQ(report.Fact("calls before WinMain"), row.callsBefore);
    EXPECT_EQ(report.Fact("program calls") != "", row.winMainRuns) << report.Fact("program calls");
    const std::string console = report.Fact("console");
    const std::string redirected = report.Fact("redirected output");
    EXPECT_TRUE(StartsWith(console, row.consoleStart)) << console;
    EXPECT_EQ(console.empty(), row.consoleStart[0] == 0) << console;
    EXPECT_TRUE(StartsWith(redirected, row.redirectedStart)) << redirected;
    EXPECT_EQ(redirected.empty(), row.redirectedStart[0] == 0) << redirected;
    EXPECT_EQ(report.Fact("open file handles"), "0") << "the console's handle is closed again";
    if (!row.winMainRuns) {
        EXPECT_EQ(report.Fact("windows"), "0");
        EXPECT_EQ(report.Fact("shell"), "");
        EXPECT_EQ(report.Fact("com inits"), "0");
    }
    EXPECT_EQ(report.Fact("faults"), "");
}

const BeforeEntryRow ROWS[] = {
    {"--version on the console of cmd", "C:\\Apps\\pop.exe --version", FROM_CONSOLE, true, 0,
     CONSOLE_CALLS, false, VERSION_LINE, ""},
    {"--help on the console of cmd", "C:\\Apps\\pop.exe --help", FROM_CONSOLE, true, 0,
     CONSOLE_CALLS, false, HELP_START, ""},
    {"--help into a redirected output, not the console", "C:\\Apps\\pop.exe --help", REDIRECTED,
     true, 0, "GetStdHandle WriteFile", false, "", HELP_START},
    {"--version from Explorer: nowhere to write, nothing shown", "C:\\Apps\\pop.exe --version",
     FROM_EXPLORER, true, 0, "GetStdHandle AttachConsole", false, "", ""},
    {"--help after blanks, with more after it", "C:\\Apps\\pop.exe   --help promo.htm",
     FROM_CONSOLE, true, 0, CONSOLE_CALLS, false, HELP_START, ""},
    {"--help is answered where no one sees a window", "C:\\Apps\\pop.exe --help", FROM_CONSOLE,
     false, 0, CONSOLE_CALLS, false, HELP_START, ""},
    // Neither document exists: the run ends as any run with a missing document.
    {"a longer word is a document name", "C:\\Apps\\pop.exe --helpful.htm", FROM_CONSOLE, true,
     EXIT_CODE_FAILURE, STATION_CALLS, true, "", ""},
    {"a quoted --help is a document name", "C:\\Apps\\pop.exe \"--help\"", FROM_CONSOLE, true,
     EXIT_CODE_FAILURE, STATION_CALLS, true, "", ""},
    {"an ordinary run checks the station and goes on", "C:\\Apps\\pop.exe promo.htm width=300",
     FROM_CONSOLE, true, 0, STATION_CALLS, true, "", ""},
    {"an invisible station ends the run with its code", "C:\\Apps\\pop.exe promo.htm width=300",
     FROM_EXPLORER, false, EXIT_CODE_NO_VISIBLE_DESKTOP, STATION_CALLS, false, "", ""},
    {"an invisible station hands no web address on", "C:\\Apps\\pop.exe https://example.com/",
     FROM_EXPLORER, false, EXIT_CODE_NO_VISIBLE_DESKTOP, STATION_CALLS, false, "", ""},
    {"a station that cannot be asked what it is: the popup runs",
     "C:\\Apps\\pop.exe promo.htm width=300", FROM_EXPLORER, false, 0, STATION_CALLS, true, "", "",
     true},
};

INSTANTIATE_TEST_SUITE_P(Rows, BeforeEntry, ::testing::ValuesIn(ROWS));

} // namespace
