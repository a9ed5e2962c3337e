// SPDX-License-Identifier: Apache-2.0
// Whole runs with bad input: over-long arguments and option strings, quotes
// left open, odd bytes, huge and unrepresentable titles, a folder as the
// document, broken icon files, out-of-range sizes, and a browser control that
// is missing or uncooperative. Every run must end normally, with exit code 1
// when it cannot show its document (a name that does not exist or does not
// fit, no control) and 0 otherwise, show what the rules give for its input, leave no simulated
// fault behind (a region deleted while a window owns it, a freed handle used), free every BSTR, and
// leave the control's reference counts as a good run leaves them.
#include "scenario_harness.h"

#include "sim_browser_control.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kProgram[] = "C:\\Apps\\pop.exe";
const char kPage[] = "C:\\Apps\\promo.htm";

// What a good run with the same control behaviour is compared with.
enum class Control { Normal, Missing, RefusesAdvise, NoBody };

struct BadInputRow {
    const char* name;
    std::string commandLine;
    std::vector<ScenarioFile> files;
    Control control;
    std::function<void()> setup; // further switches, in the child
    // What must be seen; an empty optional is not checked.
    std::string popup; // "none", "exists shown", "exists hidden"
    std::optional<std::string> navigation;
    std::optional<std::string> caption;
    std::optional<std::string> outer;
    std::optional<std::string> icons;
    // Calls that must be among those that shape the popup ("startup:" lines).
    std::vector<std::string> calls;
    // The reference counts at exit, when they are not those of a good run.
    std::optional<std::string> refs;
};

// The row's name stands for it in test names and failure messages.
void PrintTo(const BadInputRow& row, std::ostream* out) {
    *out << row.name;
}

void SetUpControl(Control control) {
    SimBrowserSetMissing(control == Control::Missing);
    SimBrowserSetRefuseAdvise(control == Control::RefusesAdvise);
    SimBrowserSetNoBody(control == Control::NoBody);
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string Line(const std::string& tail) {
    return std::string(kProgram) + " " + tail;
}

ScenarioFile PageFile(const std::string& path, const char* title = "Spring offer") {
    return {path, PageWithTitle(title)};
}

// The folder plus the name, cut to the 255 characters the document path holds.
std::string CutDocumentPath(const std::string& name) {
    return ("C:\\Apps\\" + name).substr(0, 255);
}

std::string CreateCall(int exStyle, long width, long height) {
    char call[200];
    snprintf(call, sizeof call,
             "startup: CreateWindowExA(0x%X, \"CORVALE\", \"\", 0x2CF0000, CW_USEDEFAULT, "
             "CW_USEDEFAULT, %ld, %ld, null, null, 0x400000, null)",
             exStyle, width, height);
    return call;
}

std::string SizeCall(long cx, long cy) {
    char call[120];
    snprintf(call, sizeof call,
             "startup: SetWindowPos(hwnd#1, null, 0, 0, %ld, %ld, NOMOVE|NOZORDER|NOACTIVATE)", cx,
             cy);
    return call;
}

bool HasLine(const std::string& text, const std::string& line) {
    size_t at = text.find("\n" + line + "\n");
    return at != std::string::npos;
}

// A title override set in the child: the wide text stays alive for the run.
std::function<void()> TitleOverride(std::u16string title) {
    return [title] {
        static std::u16string text;
        text = title;
        SimBrowserSetTitleOverride(text.data(), text.size());
    };
}

ScenarioReport RunRow(const std::string& commandLine, const std::vector<ScenarioFile>& files,
                      Control control, const std::function<void()>& setup, int exitStatus = 0) {
    Scenario scenario;
    scenario.commandLine = commandLine;
    scenario.files = files;
    scenario.exitStatus = exitStatus;
    scenario.setup = [control, setup] {
        SetUpControl(control);
        if (setup)
            setup();
    };
    return RunScenario(scenario);
}

// The reference counts a good run leaves, for each control behaviour.
std::string GoodRunRefs(Control control) {
    static std::map<Control, std::string> refs;
    auto found = refs.find(control);
    if (found != refs.end())
        return found->second;
    ScenarioReport good = RunRow(Line("promo.htm"), {PageFile(kPage)}, control, {},
                                 control == Control::Missing ? 1 : 0);
    return refs[control] = good.ExitFact("refs");
}

std::vector<BadInputRow> Rows() {
    const std::string name300 = Repeat("a", 296) + ".htm";
    const std::string name5000 = Repeat("b", 4996) + ".htm";
    const std::string longOptions = "height=200&" + Repeat("pad=0123456789&", 340) + "width=300";
    const std::string highBytes = "caf\xE9\x80\x9F\xA0\xFF.htm";
    std::vector<BadInputRow> rows = {
        // A first argument longer than its 255 characters is never cut: the
        // cut name's file, there as well, is not shown either.
        {"FirstArgument300Missing", Line(name300), {}, Control::Normal, {}, "none"},
        {"FirstArgument300CutPathExists",
         Line(name300),
         {PageFile(CutDocumentPath(name300))},
         Control::Normal,
         {},
         "none"},
        {"FirstArgument5000Missing", Line(name5000), {}, Control::Normal, {}, "none"},
        {"FirstArgument5000CutPathExists",
         Line(name5000),
         {PageFile(CutDocumentPath(name5000))},
         Control::Normal,
         {},
         "none"},
        // Pairs behind character 1023 of the option string are lost: "width" is.
        {"OptionString5000",
         Line("promo.htm " + longOptions),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         "Spring offer",
         std::string("510x200")},
        // Quotes left open, at each place of the command line.
        {"UnclosedQuoteProgram",
         "\"C:\\Apps\\pop.exe promo.htm width=300",
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         std::string("C:\\Apps\\"),
         std::nullopt,
         std::string("510x430")},
        {"UnclosedQuoteDocument",
         Line("\"promo.htm width=300"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "none"},
        {"UnclosedQuoteDocumentAlone",
         Line("\"promo.htm"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "none"},
        {"QuoteEndingDocument",
         Line("promo.htm\""),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "none"},
        {"UnclosedQuoteOptions",
         Line("promo.htm \"width=300&height=200"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage},
        {"QuoteEndingOptions",
         Line("promo.htm width=300&height=200\""),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage},
        {"UnclosedQuoteValue",
         Line("promo.htm width=\"300"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::string("510x430")},
        {"LoneQuoteAsOptions",
         Line("promo.htm \""),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage},
        // Tabs are skipped with the program name: the argument is empty and
        // names the program folder.
        {"TabOnlyTail",
         std::string(kProgram) + "\t\t\t",
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         std::string("C:\\Apps\\")},
        // Bytes 0x80 to 0xFF, and double-byte characters.
        {"HighBytesInName",
         Line(highBytes),
         {PageFile("C:\\Apps\\" + highBytes)},
         Control::Normal,
         {},
         "exists shown",
         "C:\\Apps\\" + highBytes},
        {"LeadByteBeforeBackslash",
         Line("\x83\\page.htm"),
         {PageFile("C:\\Apps\\\x83\\page.htm")},
         Control::Normal,
         [] { SimSetCodePage(932); },
         "exists shown",
         std::string("C:\\Apps\\\x83\\page.htm")},
        // A lead byte without its trail byte does not survive the widening
        // for the control: the page is not found and the popup stays hidden.
        {"LoneLeadByteAtEnd",
         Line("page\x83"),
         {PageFile("C:\\Apps\\page\x83")},
         Control::Normal,
         [] { SimSetCodePage(932); },
         "exists hidden",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {},
         std::string("control 2 connection point 1 document 0 body 0")},
        // Titles: 511 bytes reach the handler, 255 the caption; what the code page lacks becomes
        // '?'.
        {"Title10MB",
         Line("promo.htm"),
         {PageFile(kPage)},
         Control::Normal,
         // Built in the child: every process of the binary would build it at
         // registration otherwise.
         [] { TitleOverride(std::u16string(10 * 1024 * 1024, u'x'))(); },
         "exists shown",
         kPage,
         Repeat("x", 255)},
        {"TitleUnrepresentable",
         Line("promo.htm"),
         {PageFile(kPage)},
         Control::Normal,
         TitleOverride(u"\u65E5\u672C offer \u20AC"),
         "exists shown",
         kPage,
         std::string("?? offer \x80")},
        {"TitleDoubleByteCut",
         Line("promo.htm"),
         {PageFile(kPage)},
         Control::Normal,
         [] {
             SimSetCodePage(932);
             TitleOverride(u"a" + std::u16string(600, u'\u3042'))();
         },
         "exists shown",
         kPage,
         "a" + Repeat("\x82\xA0", 127)},
        // 255 characters of two bytes reach the handler; the caption's 255
        // bytes would end in a lone lead byte, so it holds 127 whole ones.
        {"TitleDoubleByteCaptionCut",
         Line("promo.htm"),
         {PageFile(kPage)},
         Control::Normal,
         [] {
             SimSetCodePage(932);
             TitleOverride(std::u16string(600, u'\u3042'))();
         },
         "exists shown",
         kPage,
         Repeat("\x82\xA0", 127)},
        // A folder exists, so it is navigated to.
        {"FolderAsDocument",
         Line("docs"),
         {PageFile("C:\\Apps\\docs\\index.htm")},
         Control::Normal,
         {},
         "exists shown",
         std::string("C:\\Apps\\docs")},
        // An icon file that is no icon: the program's own icon.
        {"EmptyIconFile",
         Line("promo.htm"),
         {PageFile(kPage), {"C:\\Apps\\promo.ico", ""}},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::string("small program big program")},
        {"TruncatedIconFile",
         Line("promo.htm"),
         {PageFile(kPage), {"C:\\Apps\\promo.ico", SimMakeIconFile(16, 16).substr(0, 30)}},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::string("small program big program")},
        // Sizes out of range.
        // Numbers read in 32-bit arithmetic; the creation size takes only
        // numbers above 0, the sizing step takes them as they read, with room
        // for the frame (8) and a scroll bar (17) added, wrapping as it goes.
        {"SizeZero",
         Line("promo.htm width=0&height=0"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {CreateCall(0, 510, 430), SizeCall(25, 0)}},
        {"SizeNegative",
         Line("promo.htm width=-300&height=-200"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {CreateCall(0, 510, 430), SizeCall(-275, -200)}},
        {"SizeLargest",
         Line("promo.htm width=2147483647&height=2147483647"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {CreateCall(0, 2147483647, 2147483647), SizeCall(-2147483624, 2147483647)}},
        {"SizeBeyond32Bits",
         Line("promo.htm width=99999999999&height=99999999999"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {CreateCall(0, 1215752191, 1215752191), SizeCall(1215752216, 1215752191)}},
        {"SizeLargestWithRegion",
         Line("promo.htm width=2147483647&height=2147483647&region=yes&animate=1"),
         {PageFile(kPage)},
         Control::Normal,
         {},
         "exists shown",
         kPage,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {CreateCall(0x80, 2147483647, 2147483647), SizeCall(-2147483624, 2147483647),
          "startup: CreateRectRgn(0, 0, 2147483647, 2147483647)"}},
        // The control missing or uncooperative: no event, so the popup stays
        // hidden; without a control at all the run ends at once.
        {"NoBrowserControl",
         Line("promo.htm"),
         {PageFile(kPage)},
         Control::Missing,
         {},
         "exists hidden"},
        {"ControlRefusesAdvise",
         Line("promo.htm animate=1"),
         {PageFile(kPage)},
         Control::RefusesAdvise,
         {},
         "exists hidden",
         kPage},
        {"DocumentWithoutBody",
         Line("promo.htm scrollbar=no&animate=1"),
         {PageFile(kPage)},
         Control::NoBody,
         {},
         "exists shown",
         kPage,
         "Spring offer"},
    };
    return rows;
}

class BadInput : public ::testing::TestWithParam<BadInputRow> {};

TEST_P(BadInput, EndsCleanlyWithTheRuleOutcome) {
    const BadInputRow& row = GetParam();
    // No popup means no document to show, as does a popup without a control.
    const bool failed = row.popup == "none" || row.control == Control::Missing;
    ScenarioReport report =
        RunRow(row.commandLine, row.files, row.control, row.setup, failed ? 1 : 0);
    SCOPED_TRACE(report.raw.substr(0, 6000));

    // A crash, a sanitizer report or the harness's alarm ends the child abnormally.
    ASSERT_TRUE(report.exitedNormally) << "the child did not exit";
    EXPECT_EQ(report.exitStatus, failed ? 1 : 0);
    EXPECT_EQ(report.exitCode, failed ? "1" : "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.ExitFact("faults"), "");
    EXPECT_EQ(report.ExitFact("live bstrs"), "0");
    EXPECT_EQ(report.Fact("program regions"), "0");

    EXPECT_EQ(report.Fact("popup"), row.popup);
    if (row.popup == "none") {
        EXPECT_EQ(report.Fact("com inits"), "0");
        EXPECT_EQ(report.ExitFact("refs"), "control 0 connection point 0 document 0 body 0");
        return;
    }
    EXPECT_EQ(report.ExitFact("refs"), row.refs ? *row.refs : GoodRunRefs(row.control));
    for (const std::string& call : row.calls)
        EXPECT_TRUE(HasLine(report.raw, call)) << call;
    if (row.navigation)
        EXPECT_EQ(report.Fact("navigations").substr(0, report.Fact("navigations").find(" flags")),
                  *row.navigation);
    if (row.caption)
        EXPECT_EQ(report.Fact("caption"), "\"" + *row.caption + "\"");
    if (row.outer)
        EXPECT_EQ(report.Fact("outer"), *row.outer);
    if (row.icons)
        EXPECT_EQ(report.Fact("icons"), *row.icons);
}

INSTANTIATE_TEST_SUITE_P(Runs, BadInput, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<BadInputRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
