// SPDX-License-Identifier: Apache-2.0
// The same names and titles in Japanese, Cyrillic and French, and a name
// holding a fullwidth quotation mark, run under the Western code page 1252
// and under UTF-8 (65001, the process's code page when its manifest asks for
// it). The starter types the command line and the files have their Unicode
// names, as on a real system: under 1252 what the page lacks arrives as '?'
// (so the document is not there) or, for fullwidth forms, as an ASCII
// look-alike that splits the argument; under UTF-8 everything arrives whole.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "sim_process.h"
#include "sim_streams.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// ANSI text of the process's code page, as UTF-8.
std::string AsUtf8(const std::string& ansi) {
    if (ansi.empty())
        return "";
    WCHAR wide[2048];
    const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, 2048);
    char utf8[4096];
    if (units <= 0 ||
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr) <= 0)
        return "(not convertible)";
    return utf8;
}

void ReportText() {
    HWND popup = SimFindWindow("CORVALE");
    char caption[1024] = {};
    if (popup != nullptr)
        GetWindowTextA(popup, caption, sizeof caption);
    SimReport("caption text: %s", AsUtf8(caption).c_str());
    const std::vector<SimNavigateRecord>& navigations = SimBrowser().navigations;
    SimReport("navigated to: %s",
              navigations.empty() ? "" : AsUtf8(navigations.front().url).c_str());
    SimReport("standard error text: %s",
              ShownLineEnds(AsUtf8(SimStreamText(STD_ERROR_HANDLE))).c_str());
}

std::string Utf8Page(const std::string& title) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>x</body></html>";
}

struct TypedFile {
    std::string path; // UTF-8
    std::string content;
};

struct CodePageRow {
    const char* what;
    UINT codePage;
    std::string tail; // typed after the program's path, UTF-8
    std::vector<TypedFile> files;
    int exitCode;
    std::string navigation; // UTF-8
    std::string caption;    // UTF-8
    std::string error;      // UTF-8, line ends as \n
};

void PrintTo(const CodePageRow& row, std::ostream* out) {
    *out << row.what << " (" << row.codePage << ")";
}

class CodePages : public ::testing::TestWithParam<CodePageRow> {};

TEST_P(CodePages, NamesAndTitlesArriveAsThePageCarriesThem) {
    const CodePageRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe";
    scenario.exitStatus = row.exitCode;
    scenario.closeAt = 200;
    scenario.sampleUntil = 200;
    scenario.sample = false;
    const CodePageRow copy = row;
    scenario.setup = [copy] {
        SimSetCodePage(copy.codePage);
        SimSetTypedCommandLine(("C:\\Apps\\pop.exe " + copy.tail).c_str());
        for (const TypedFile& file : copy.files)
            SimAddTypedFile(file.path.c_str(), file.content);
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        SimAddReturnProbe(ReportText);
    };
    const ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, std::to_string(row.exitCode)) << report.raw;
    EXPECT_EQ(report.Fact("navigated to"), row.navigation);
    EXPECT_EQ(report.Fact("caption text"), row.caption);
    EXPECT_EQ(report.Fact("standard error text"), row.error);
    EXPECT_EQ(report.Fact("faults"), "");
}

const std::string JAPANESE = u8"お知らせ";
const std::string CYRILLIC_FOLDER = u8"Папка";
const std::string CYRILLIC_NAME = u8"страница";
const std::string FRENCH = u8"Été";
const std::string FULLWIDTH_QUOTE = u8"＂";

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const CodePageRow ROWS[] = {
    {"a Japanese name and title",
     65001,
     JAPANESE + ".htm",
     {{"C:\\Apps\\" + JAPANESE + ".htm", Utf8Page(u8"お知らせです")}},
     0,
     "C:\\Apps\\" + JAPANESE + ".htm",
     u8"お知らせです",
     ""},
    {"a Japanese name and title",
     1252,
     JAPANESE + ".htm",
     {{"C:\\Apps\\" + JAPANESE + ".htm", Utf8Page(u8"お知らせです")}},
     1,
     "",
     "",
     "corvale: C:\\Apps\\????.htm: no such file or folder\\n"},
    {"a Cyrillic folder and name",
     65001,
     CYRILLIC_FOLDER + "\\" + CYRILLIC_NAME + ".htm",
     {{"C:\\Apps\\" + CYRILLIC_FOLDER + "\\" + CYRILLIC_NAME + ".htm", Utf8Page(u8"Отчёт")}},
     0,
     "C:\\Apps\\" + CYRILLIC_FOLDER + "\\" + CYRILLIC_NAME + ".htm",
     u8"Отчёт",
     ""},
    {"a Cyrillic folder and name",
     1252,
     CYRILLIC_FOLDER + "\\" + CYRILLIC_NAME + ".htm",
     {{"C:\\Apps\\" + CYRILLIC_FOLDER + "\\" + CYRILLIC_NAME + ".htm", Utf8Page(u8"Отчёт")}},
     1,
     "",
     "",
     "corvale: C:\\Apps\\?????\\????????.htm: no such file or folder\\n"},
    // 1252 holds the French letters: the same run either way.
    {"a French name and title",
     65001,
     FRENCH + ".htm",
     {{"C:\\Apps\\" + FRENCH + ".htm", Utf8Page(u8"Résumé")}},
     0,
     "C:\\Apps\\" + FRENCH + ".htm",
     u8"Résumé",
     ""},
    {"a French name and title",
     1252,
     FRENCH + ".htm",
     {{"C:\\Apps\\" + FRENCH + ".htm", Utf8Page(u8"Résumé")}},
     0,
     "C:\\Apps\\" + FRENCH + ".htm",
     u8"Résumé",
     ""},
    // A quoted name holding U+FF02: under 1252 the look-alike quote ends
    // the argument early, and the rest is taken for the next ones.
    {"a quoted name holding a fullwidth quotation mark",
     65001,
     "\"a" + FULLWIDTH_QUOTE + " b.htm\" width=300",
     {{"C:\\Apps\\a" + FULLWIDTH_QUOTE + " b.htm", Utf8Page("Quoted")}},
     0,
     "C:\\Apps\\a" + FULLWIDTH_QUOTE + " b.htm",
     "Quoted",
     ""},
    {"a quoted name holding a fullwidth quotation mark",
     1252,
     "\"a" + FULLWIDTH_QUOTE + " b.htm\" width=300",
     {{"C:\\Apps\\a" + FULLWIDTH_QUOTE + " b.htm", Utf8Page("Quoted")}},
     1,
     "",
     "",
     "corvale: C:\\Apps\\a: no such file or folder\\n"},
    // The caption's 255 bytes end at a whole character: 84 of three bytes
    // after the "a", never a piece of the 85th.
    {"a long Japanese title",
     65001,
     "promo.htm",
     {{"C:\\Apps\\promo.htm", Utf8Page("a" + Repeat(u8"あ", 300))}},
     0,
     "C:\\Apps\\promo.htm",
     "a" + Repeat(u8"あ", 84),
     ""},
    {"a long Cyrillic title",
     65001,
     "promo.htm",
     {{"C:\\Apps\\promo.htm", Utf8Page(Repeat(u8"Ж", 300))}},
     0,
     "C:\\Apps\\promo.htm",
     Repeat(u8"Ж", 127),
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, CodePages, ::testing::ValuesIn(ROWS));

// The option string's values arrive whole too: an icon named in Cyrillic is
// loaded under UTF-8, and under 1252 its name cannot be carried.
struct IconRow {
    UINT codePage;
    std::string icons;
};

class NonAsciiOption : public ::testing::TestWithParam<IconRow> {};

TEST_P(NonAsciiOption, IconNamedInCyrillic) {
    const IconRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe";
    scenario.closeAt = 200;
    scenario.sampleUntil = 200;
    scenario.sample = false;
    const UINT codePage = row.codePage;
    scenario.setup = [codePage] {
        SimSetCodePage(codePage);
        SimSetTypedCommandLine(u8"C:\\Apps\\pop.exe promo.htm \"icon=значок.ico&width=300\"");
        SimAddTypedFile("C:\\Apps\\promo.htm", Utf8Page("Offer"));
        SimAddTypedFile(u8"C:\\Apps\\значок.ico", SimMakeIconFile(16, 16));
    };
    const ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("icons"), row.icons);
    EXPECT_EQ(report.Fact("outer"), "300x430") << "the pair after the icon is read as well";
}

INSTANTIATE_TEST_SUITE_P(Rows, NonAsciiOption,
                         ::testing::Values(IconRow{65001, u8"small C:\\Apps\\значок.ico big "
                                                          u8"C:\\Apps\\значок.ico"},
                                           IconRow{1252, "small program big program"}));

// A web address goes to the shell as the program read it: whole under
// UTF-8, with question marks for what 1252 lacks.
struct AddressRow {
    UINT codePage;
    std::string opened; // UTF-8
};

class WebAddressToTheShell : public ::testing::TestWithParam<AddressRow> {};

void ReportShell() {
    const std::vector<SimShellExecuteCall>& calls = SimShellExecuteCalls();
    SimReport("opened: %s", calls.empty() ? "" : AsUtf8(calls.front().file).c_str());
}

TEST_P(WebAddressToTheShell, KeepsItsCharacters) {
    const AddressRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe";
    scenario.sample = false;
    const UINT codePage = row.codePage;
    scenario.setup = [codePage] {
        SimSetCodePage(codePage);
        SimSetTypedCommandLine(u8"C:\\Apps\\pop.exe https://example.com/お知らせ?q=Отчёт");
        SimAddReturnProbe(ReportShell);
    };
    const ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("opened"), row.opened);
}

INSTANTIATE_TEST_SUITE_P(Rows, WebAddressToTheShell,
                         ::testing::Values(AddressRow{65001,
                                                      u8"https://example.com/お知らせ?q=Отчёт"},
                                           AddressRow{1252, "https://example.com/?????q=?????"}));

} // namespace
