// SPDX-License-Identifier: Apache-2.0
// How a run starts, and how it ends early: web addresses handed to the shell,
// documents that do not exist, the program folder as the document, a quoted
// argument, and a machine without the browser control.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_kernel_control.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An early exit makes these calls and no others (each name once, in the order
// of its first call): the shell hand-off, or the path of the document and its
// existence test.
// The standard handles are looked at before the shell starts a program, so
// that it is not handed them (see the page channel's rows).
const char SHELL_CALLS[] =
    "GetModuleHandleA LoadLibraryA GetProcAddress GetStdHandle ShellExecuteA FreeLibrary";
const char LOADED_SHELL_CALLS[] = "GetModuleHandleA GetProcAddress GetStdHandle ShellExecuteA";
// A missing document is told on standard error, when there is one.
const char DOCUMENT_CALLS[] =
    "GetModuleHandleA GetModuleFileNameA IsDBCSLeadByte GetFileAttributesA GetStdHandle";

enum ShellSetup { SHELL_PRESENT, SHELL_ALREADY_LOADED, SHELL_MISSING, SHELL_NO_ENTRY };

struct EarlyExitRow {
    const char* what;
    const char* commandLine;
    ShellSetup shell;
    const char* shellCalls;   // the ShellExecuteA calls
    const char* programCalls; // every call the program made, by name
    const char* fileChecks;   // the GetFileAttributesA calls
    int exitCode;             // 1 for a document that is not there
};

void PrintTo(const EarlyExitRow& row, std::ostream* out) {
    *out << row.what;
}

class EarlyExit : public ::testing::TestWithParam<EarlyExitRow> {};

TEST_P(EarlyExit, EndsWithoutAWindow) {
    const EarlyExitRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = row.commandLine;
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    const ShellSetup shell = row.shell;
    scenario.setup = [shell] {
        if (shell == SHELL_ALREADY_LOADED)
            SimSetShellAlreadyLoaded(true);
        if (shell == SHELL_MISSING)
            SimSetShellLibrary(SIM_SHELL_MISSING);
        if (shell == SHELL_NO_ENTRY)
            SimSetShellLibrary(SIM_SHELL_NO_ENTRY);
    };
    scenario.exitStatus = row.exitCode;
    ScenarioReport report = RunScenario(scenario);

    EXPECT_EQ(report.exitCode, std::to_string(row.exitCode));
    EXPECT_EQ(report.exitStatus, row.exitCode);
    EXPECT_EQ(report.Fact("shell"), row.shellCalls);
    EXPECT_EQ(report.Fact("program calls"), row.programCalls);
    EXPECT_EQ(report.Fact("shell loaded"), shell == SHELL_ALREADY_LOADED ? "1" : "0")
        << "a library loaded here is freed again; one loaded before stays";
    EXPECT_EQ(report.Fact("file checks"), row.fileChecks);
    EXPECT_EQ(report.Fact("windows"), "0");
    EXPECT_EQ(report.Fact("com inits"), "0");
    EXPECT_TRUE(report.timeline.empty());
    EXPECT_EQ(report.Fact("faults"), "");
}

const EarlyExitRow EARLY_ROWS[] = {
    {"an http address goes to the shell", "C:\\Apps\\pop.exe http://example.com/offer width=300",
     SHELL_PRESENT, "NULL open http://example.com/offer \"\" NULL 5", SHELL_CALLS, "", 0},
    {"an https address goes to the shell", "C:\\Apps\\pop.exe https://example.com/", SHELL_PRESENT,
     "NULL open https://example.com/ \"\" NULL 5", SHELL_CALLS, "", 0},
    {"a shell library already loaded is used and left loaded",
     "C:\\Apps\\pop.exe http://example.com/", SHELL_ALREADY_LOADED,
     "NULL open http://example.com/ \"\" NULL 5", LOADED_SHELL_CALLS, "", 0},
    {"no shell library: nothing is opened", "C:\\Apps\\pop.exe http://example.com/", SHELL_MISSING,
     "", "GetModuleHandleA LoadLibraryA", "", 0},
    {"a shell library without ShellExecuteA: nothing is opened",
     "C:\\Apps\\pop.exe http://example.com/", SHELL_NO_ENTRY, "",
     "GetModuleHandleA LoadLibraryA GetProcAddress FreeLibrary", "", 0},
    // Only an argument that begins with a marker is a web address: one that
    // merely holds it is a document name and goes through the existence test.
    {"a marker after other text is a document name",
     "C:\\Apps\\pop.exe file:x?u=http://example.com", SHELL_PRESENT, "", DOCUMENT_CALLS,
     "GetFileAttributesA(\"C:\\Apps\\file:x?u=http://example.com\") = 0xFFFFFFFF", 1},
    {"a marker in capitals is a document name", "C:\\Apps\\pop.exe HTTP://example.com",
     SHELL_PRESENT, "", DOCUMENT_CALLS,
     "GetFileAttributesA(\"C:\\Apps\\HTTP://example.com\") = 0xFFFFFFFF", 1},
    {"a document that does not exist", "C:\\Apps\\pop.exe nothere.htm width=300", SHELL_PRESENT, "",
     DOCUMENT_CALLS, "GetFileAttributesA(\"C:\\Apps\\nothere.htm\") = 0xFFFFFFFF", 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, EarlyExit, ::testing::ValuesIn(EARLY_ROWS));

struct ShownRow {
    const char* what;
    const char* commandLine;
    std::vector<ScenarioFile> files;
    const char* navigation;
    std::vector<std::string> timeline;
};

void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.what;
}

class StartUp : public ::testing::TestWithParam<ShownRow> {};

TEST_P(StartUp, ShowsTheDocument) {
    const ShownRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = row.commandLine;
    scenario.files = row.files;
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("navigations"), row.navigation) << report.raw;
    EXPECT_EQ(DiffLines(report.timeline, row.timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("shell"), "");
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

const ShownRow SHOWN_ROWS[] = {
    {"an empty command tail shows the program's folder, whose path is no title",
     "C:\\Apps\\pop.exe",
     {},
     "C:\\Apps\\ flags vt 3 4",
     {TimelineLine(0, false, {257, 169, 767, 599}, "none", "", false),
      TimelineLine(25, true, {257, 169, 767, 599}, "none", "", true)}},
    {"a quoted first argument with a blank is one document name",
     "\"C:\\Apps\\pop.exe\" \"my page.htm\" width=300",
     {{"C:\\Apps\\my page.htm", PageWithTitle("My page")}},
     "C:\\Apps\\my page.htm flags vt 3 4",
     {TimelineLine(0, false, {362, 169, 662, 599}, "none", "", false),
      TimelineLine(26, true, {362, 169, 662, 599}, "none", "My page", true)}},
    // Only "http:" and "https:" with their colons mark a web address.
    {"a document whose name starts with https but no colon is a document",
     "C:\\Apps\\pop.exe https.htm",
     {{"C:\\Apps\\https.htm", PageWithTitle("Secure offer")}},
     "C:\\Apps\\https.htm flags vt 3 4",
     {TimelineLine(0, false, {257, 169, 767, 599}, "none", "", false),
      TimelineLine(26, true, {257, 169, 767, 599}, "none", "Secure offer", true)}},
    {"a document whose name starts with http but no colon is a document",
     "C:\\Apps\\pop.exe httpdocs.htm",
     {{"C:\\Apps\\httpdocs.htm", PageWithTitle("Docs")}},
     "C:\\Apps\\httpdocs.htm flags vt 3 4",
     {TimelineLine(0, false, {257, 169, 767, 599}, "none", "", false),
      TimelineLine(26, true, {257, 169, 767, 599}, "none", "Docs", true)}},
};

INSTANTIATE_TEST_SUITE_P(Rows, StartUp, ::testing::ValuesIn(SHOWN_ROWS));

// WinMain's own calls from its start to the icon, with their arguments, in
// order: the document path and its test, the class name, the window class,
// common controls, COM, the control-hosting module, then the icon (the option
// first, then the program's path).
const char* const START_UP_PREFIXES[] = {
    "GetModuleHandleA(", "GetModuleFileNameA(", "GetFileAttributesA(",
    "LoadStringA(",      "RegisterClassExA(",   "InitCommonControlsEx(",
    "CoInitialize(",     "GetCommandLineA(",    "LoadImageA(",
};

// The calls up to the icon's LoadImageA, one fact each under "start-up call NN".
void ReportStartUpCalls() {
    const std::vector<std::string> prefixes(std::begin(START_UP_PREFIXES),
                                            std::end(START_UP_PREFIXES));
    int index = 0;
    for (std::string call : SimCallsSince(SimProcessStartMark(), prefixes)) {
        // The window class's own fields belong to the popup's tests.
        if (call.compare(0, 17, "RegisterClassExA(") == 0)
            call = call.substr(0, call.find(','));
        const bool icon = call.compare(0, 11, "LoadImageA(") == 0;
        // A loaded icon's handle value is the simulator's; only its presence counts.
        if (icon && call.compare(call.size() - 7, 7, " = NULL") != 0)
            call = call.substr(0, call.rfind(" = ")) + " = icon";
        SimReport("start-up call %02d: %s", ++index, call.c_str());
        if (icon)
            return;
    }
}

std::vector<std::string> ReportedStartUpCalls(const ScenarioReport& report) {
    return report.FactsStartingWith("start-up call ");
}

struct StartUpCallsRow {
    const char* what;
    const char* commandLine;
    std::vector<ScenarioFile> files;
    const char* fileCheck;
    const char* iconLoad;
};

void PrintTo(const StartUpCallsRow& row, std::ostream* out) {
    *out << row.what;
}

class StartUpCalls : public ::testing::TestWithParam<StartUpCallsRow> {};

TEST_P(StartUpCalls, InOrderWithTheirArguments) {
    const StartUpCallsRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = row.commandLine;
    scenario.files = row.files;
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    scenario.setup = [] { SimAddReturnProbe(ReportStartUpCalls); };
    ScenarioReport report = RunScenario(scenario);
    const std::vector<std::string> expected = {
        "GetModuleHandleA(NULL) = 0x400000",
        "GetModuleFileNameA(0x400000, 512) = 15",
        row.fileCheck,
        "LoadStringA(0x400000, 109, 100) = 7",
        "RegisterClassExA(\"CORVALE\"",
        "InitCommonControlsEx(8, 0x4FF)",
        "CoInitialize(NULL) = S_OK",
        "GetModuleHandleA(NULL) = 0x400000",
        "GetCommandLineA()",
        "GetModuleHandleA(NULL) = 0x400000",
        "GetModuleFileNameA(0x400000, 512) = 15",
        row.iconLoad,
    };
    EXPECT_EQ(DiffLines(ReportedStartUpCalls(report), expected), "") << report.raw;
    EXPECT_EQ(report.exitCode, "0");
}

const StartUpCallsRow START_UP_CALL_ROWS[] = {
    {"the document's base name with .ico",
     "C:\\Apps\\pop.exe promo.htm width=300",
     {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}},
     "GetFileAttributesA(\"C:\\Apps\\promo.htm\") = 0x00000020",
     "LoadImageA(NULL, \"C:\\Apps\\promo.ico\", 1, 16, 16, 0x10) = NULL"},
    {"an icon file named by the option, for a document in a subfolder",
     "\"C:\\Apps\\pop.exe\" help\\promo.htm icon=img\\my.ico",
     {{"C:\\Apps\\help\\promo.htm", PageWithTitle("Offer")},
      {"C:\\Apps\\img\\my.ico", SimMakeIconFile(16, 16)}},
     "GetFileAttributesA(\"C:\\Apps\\help\\promo.htm\") = 0x00000020",
     "LoadImageA(NULL, \"C:\\Apps\\img\\my.ico\", 1, 16, 16, 0x10) = icon"},
};

INSTANTIATE_TEST_SUITE_P(Rows, StartUpCalls, ::testing::ValuesIn(START_UP_CALL_ROWS));

// A control that takes no event sink sends no page event: the popup stays
// hidden with its empty caption, and the program still ends on the close. (A
// machine without the control at all ends at once: failed_runs_test.cpp.)
TEST(NoPageEvents, PopupStaysHiddenUntilClosed) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe promo.htm animate=1";
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    scenario.setup = [] { SimBrowserSetRefuseAdvise(true); };
    ScenarioReport report = RunScenario(scenario);
    const std::vector<std::string> timeline = {
        TimelineLine(0, false, {257, 169, 767, 599}, "none", "", false)};
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("popup"), "exists hidden");
    EXPECT_EQ(report.Fact("timers"), "3/5000")
        << "no document completion, no slide: only the load deadline's timer, not yet due";
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.exitStatus, 0);
    EXPECT_EQ(report.ExitFact("sinks"), "0");
    EXPECT_EQ(report.ExitFact("faults"), "");
    // At exit the host's teardown still asks the control to drop the sink,
    // with the cookie it holds, which is 0 since the advise failed.
    std::vector<std::string> unadvise;
    for (const std::string& call : report.afterExit) {
        if (call.find("Unadvise") != std::string::npos)
            unadvise.push_back(call);
    }
    EXPECT_EQ(DiffLines(unadvise, {"IConnectionPoint::Unadvise(0)"}), "") << report.raw;
}

} // namespace
