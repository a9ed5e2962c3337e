// SPDX-License-Identifier: Apache-2.0
// The page's channel to the script that started the program: what the page
// prints reaches standard output, whatever that is; a form submitted with
// form=json becomes one line of JSON and the exit code; lines of standard
// input reach the page's function through its script object, in order and
// none lost; and a program the shell starts does not get the standard handles.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_process.h"
#include "sim_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// The trailing blank separates the page from the options that ChannelScenario appends, so an empty
// option string still leaves a complete command line.
const char PAGE_LINE[] = "C:\\Apps\\pop.exe page.htm ";
// Both times are simulated milliseconds. What a row does happens at 100 and the timed close comes
// at 300, so the "ended at" fact tells an early end from a popup that stayed up to its close.
const DWORD ACTION_AT = 100;
const DWORD CLOSE_AT = 300;

// The page's own script, as the simulated control reads it.
const char SCRIPT_PAGE[] = "<html><head><title>Offer</title><script>"
                           "function progress(line) {}\n"
                           "var app = {}; app.update = function (x) {};\n"
                           "</script></head><body>Offer</body></html>";

// Line ends and other control characters shown, so a fact stays on its line.
std::string Shown(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // Only line feed and carriage return are replaced. A backslash passes through unchanged,
        // so the JSON escape for a line end reads the same in a fact as a real line end does.
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else
            shown += c;
    }
    return shown;
}

// ChannelScenario registers this as a return probe, and the tests read each fact back by the name
// before the colon. Renaming a fact here means renaming it in every Fact() call that asks for it.
void ReportChannel() {
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
    SimReport("stdout: %s", Shown(SimStreamText(STD_OUTPUT_HANDLE)).c_str());
    SimReport("stderr: %s", Shown(SimStreamText(STD_ERROR_HANDLE)).c_str());
    // Counted on the raw text, because Shown turns one line end into two characters. A print of
    // "x" counts 2 bytes here but takes 3 characters in the stdout fact.
    SimReport("stdout bytes: %zu", SimStreamText(STD_OUTPUT_HANDLE).size());
    const SimBrowserRecord& control = SimBrowser();
    SimReport("forms cancelled: %d", control.formsCancelled);
    SimReport("navigations: %zu", control.navigations.size());
    SimReport("inheritable: %d %d %d", SimStreamInheritable(STD_INPUT_HANDLE) ? 1 : 0,
              SimStreamInheritable(STD_OUTPUT_HANDLE) ? 1 : 0,
              SimStreamInheritable(STD_ERROR_HANDLE) ? 1 : 0);
}

// Builds the run that the tests in this file start from: one local page, a timed close and
// ReportChannel as a probe. Tests adjust the returned scenario before running it; one that needs a
// later close must move closeAt and sampleUntil together.
Scenario ChannelScenario(const std::string& options, std::function<void()> setup) {
    Scenario scenario;
    scenario.commandLine = PAGE_LINE + options;
    scenario.files = {{"C:\\Apps\\page.htm", SCRIPT_PAGE}};
    scenario.closeAt = CLOSE_AT;
    scenario.sampleUntil = CLOSE_AT;
    scenario.sample = false;
    // The setup is captured by value, since the scenario is returned and runs after the caller's
    // own function object may be gone.
    scenario.setup = [setup] {
        SimAddReturnProbe(ReportChannel);
        setup();
    };
    return scenario;
}

// The variant borrows the characters and allocates nothing, so the text must live until the call
// that uses it has run, and the variant must not go to VariantClear, which would free the pointer.
// The callers pass literals or a static string.
VARIANT Text(const char16_t* text) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = const_cast<BSTR>(text);
    return value;
}

// A double rather than a text, so that the program has to do the formatting: 1.5 must come out
// with a point whatever the locale.
VARIANT Number(double number) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_R8;
    V_R8(&value) = number;
    return value;
}

// The closure copies the variant but not the characters behind a VT_BSTR, so a text passed here
// must still exist when the simulated clock reaches ms.
void PrintAt(DWORD ms, VARIANT value) {
    SimAt(ms, [value] { SimBrowserCallExternal("print", {value}); });
}

// --- print ---------------------------------------------------------------------

struct PrintRow {
    const char* what;
    SimStreamKind output;
    std::function<void()> prints;
    // Both expected texts are in the form Shown gives, so a line end is written in the row as a
    // backslash and an n.
    const char* stdoutText;
    const char* stderrText;
    DWORD endedAt;
};

// GoogleTest finds this overload through the row's namespace and prints the sentence in place of
// the row's raw bytes. It has to stay in the same namespace as the row type.
void PrintTo(const PrintRow& row, std::ostream* out) {
    *out << row.what;
}

class Print : public ::testing::TestWithParam<PrintRow> {};

TEST_P(Print, ReachesStandardOutputOrNothingAndThePopupGoesOn) {
    const PrintRow& row = GetParam();
    ScenarioReport report = RunScenario(ChannelScenario("", [row] {
        SimSetStdStream(STD_OUTPUT_HANDLE, row.output);
        // Standard error is captured in every row, so a note the row does not expect fails the
        // test instead of going unseen.
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        row.prints();
    }));
    EXPECT_EQ(report.Fact("stdout"), row.stdoutText) << report.raw;
    EXPECT_EQ(report.Fact("stderr"), row.stderrText);
    EXPECT_EQ(report.Fact("ended at"), std::to_string(row.endedAt)) << "the close is not held up";
    EXPECT_EQ(report.Fact("faults"), "");
}

const PrintRow PRINT_ROWS[] = {
    {"text in UTF-8 and numbers in no locale, in order, each with a newline", SIM_STREAM_CAPTURED,
     [] {
         // U+00FC must become the two bytes C3 BC and U+4E2D the three bytes E4 B8 AD. The three
         // prints are a millisecond apart, which fixes the order they are expected in.
         PrintAt(ACTION_AT, Text(u"J\u00fcrgen \u4e2d"));
         PrintAt(ACTION_AT + 1, Number(1.5));
         // An empty text still writes its newline, which accounts for the last of the three line
         // ends in the expected output.
         PrintAt(ACTION_AT + 2, Text(u""));
     },
     "J\xc3\xbcrgen \xe4\xb8\xad\\n1.5\\n\\n", "", CLOSE_AT},
    {"with two arguments the first is written", SIM_STREAM_CAPTURED,
     [] {
         SimAt(ACTION_AT, [] {
             SimBrowserCallExternal("print", {Text(u"first"), Text(u"second")});
         });
     },
     "first\\n", "", CLOSE_AT},
    {"without a standard output nothing is written", SIM_STREAM_ABSENT,
     [] { PrintAt(ACTION_AT, Text(u"lost")); }, "", "", CLOSE_AT},
    {"a reader that has gone: nothing more is written, no fault", SIM_STREAM_READER_GONE,
     [] {
         // Two prints, because the first meets the closed pipe and the second comes after that
         // failure; neither may leave a note, raise a fault or delay the close.
         PrintAt(ACTION_AT, Text(u"one"));
         PrintAt(ACTION_AT + 1, Text(u"two"));
     },
     "", "", CLOSE_AT},
};

INSTANTIATE_TEST_SUITE_P(Rows, Print, ::testing::ValuesIn(PRINT_ROWS));

// The bound on what waits for standard output (16 MiB): a reader that reads
// gets every byte, however much and however large one print; one that has
// read nothing for 2 s does not read, and only then are prints dropped, with
// one note for each such stall. The end of the run waits while it reads.
struct BoundRow {
    const char* what;
    std::function<void()> run;
    // Raw bytes, with one newline for each print: 20 prints of a megabyte make 20 * (MIB + 1) =
    // 20971540.
    size_t stdoutBytes;
    // How many times the note about dropped prints is expected on standard error, one for each
    // stall and not one for each dropped print.
    int notes;
    DWORD endedAt;
};

void PrintTo(const BoundRow& row, std::ostream* out) {
    *out << row.what;
}

class OutputBound : public ::testing::TestWithParam<BoundRow> {};

// Late enough for two stalls. Prints at 100 are given up about 2100, the reader returns at 2500,
// and prints at 2700 are given up about 4700, all before the close at 6000.
const DWORD BOUND_CLOSE_AT = 6000;
const size_t MIB = 1024 * 1024;

// Twenty prints of a megabyte in one turn of the loop, as a script's loop:
// more than may wait at once.
void PrintMegabytesAt(DWORD ms, size_t megabytes = 1, int times = 20) {
    // Static because the scheduled call runs after this function has returned and Text only
    // borrows the characters. The buffer is shared and read when the call runs, so two calls in
    // one scenario must ask for the same size; otherwise both would print the size asked for last.
    static std::u16string text;
    text.assign(megabytes * MIB, u'x');
    SimAt(ms, [times] { SimBrowserCallExternal("print", {Text(text.c_str())}, times); });
}

// Switches the kind of the output stream in the middle of a run, which is how a row lets a reader
// start or stop reading.
void OutputKindAt(DWORD ms, SimStreamKind kind) {
    SimAt(ms, [kind] { SimSetStdStream(STD_OUTPUT_HANDLE, kind); });
}

TEST_P(OutputBound, DropsOnlyWhatAReaderThatDoesNotReadWouldGet) {
    const BoundRow& row = GetParam();
    Scenario scenario = ChannelScenario("", [row] {
        // The row sets standard output itself, as some rows change it during the run; standard
        // error is the same for all of them because the notes are read from it.
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        row.run();
    });
    scenario.closeAt = BOUND_CLOSE_AT;
    scenario.sampleUntil = BOUND_CLOSE_AT;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("stdout bytes"), std::to_string(row.stdoutBytes)) << report.raw;
    std::string notes;
    // Builds the exact text for the expected number of notes, so a missing note, an extra one or
    // any other output on standard error fails the comparison.
    for (int i = 0; i < row.notes; ++i)
        notes += "corvale: standard output is not being read; later prints are dropped\\n";
    EXPECT_EQ(report.Fact("stderr"), notes);
    EXPECT_EQ(report.Fact("ended at"), std::to_string(row.endedAt));
    EXPECT_EQ(report.Fact("faults"), "");
}

const BoundRow BOUND_ROWS[] = {
    {"a reader that reads gets 20 MiB printed in one turn",
     [] {
         // The 20971540 bytes are more than the bound of 16777216, so this passes only if the page
         // is held until the reader has made room, with nothing dropped and no note.
         SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_CAPTURED);
         PrintMegabytesAt(ACTION_AT);
     },
     20 * (MIB + 1), 0, BOUND_CLOSE_AT},
    {"one print larger than the bound arrives whole",
     [] {
         SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_CAPTURED);
         // A single print of 17825793 bytes can never fit under the bound. Waiting for enough room
         // would therefore never end, and the print has to be taken whole.
         PrintMegabytesAt(ACTION_AT, 17, 1);
     },
     17 * MIB + 1, 0, BOUND_CLOSE_AT},
    // The pipe's buffer takes 4096 bytes; 16 lines wait, the page waits 2 s
    // for the 17th, then it and the rest are dropped.
    {"a reader that does not read: one note, the rest dropped",
     [] {
         // Sixteen lines hold 16 * 1048577 = 16777232 bytes. The pipe takes 4096 of them, which
         // leaves 16773136, just under the bound of 16777216, and a 17th line no longer fits. Only
         // the 4096 bytes in the pipe count as output.
         SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_NOT_READ);
         PrintMegabytesAt(ACTION_AT);
     },
     4096, 1, BOUND_CLOSE_AT},
    {"a reader that reads again and stops again: a note for each stall",
     [] {
         SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_NOT_READ);
         PrintMegabytesAt(ACTION_AT);
         // In these 100 ms the reader takes all 16 lines of the first burst. The second burst then
         // gets only 4096 bytes into the pipe, so the total is 16777232 + 4096 = 16781328 bytes,
         // with a second note for the new stall.
         OutputKindAt(2500, SIM_STREAM_CAPTURED);
         OutputKindAt(2600, SIM_STREAM_NOT_READ);
         PrintMegabytesAt(2700);
     },
     16 * (MIB + 1) + 4096, 2, BOUND_CLOSE_AT},
    // What waits at the close: the end waits 2 s from the reader's last
    // piece, not from the close.
    {"the end of the run gives up 2 s after the reader's last piece",
     [] {
         SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_NOT_READ);
         // The print at 5500 puts 4096 bytes into the pipe, the last piece the reader's side
         // takes. Two seconds from there is 7500, that is 1500 after the close; counted from the
         // close it would be 8000. There is no note, since no later print was dropped.
         PrintMegabytesAt(BOUND_CLOSE_AT - 500, 1, 1);
     },
     4096, 0, BOUND_CLOSE_AT + 1500},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutputBound, ::testing::ValuesIn(BOUND_ROWS));

// --- form=json -----------------------------------------------------------------

struct FormRow {
    const char* what;
    const char* options;
    std::function<void()> action;
    const char* stdoutText;
    // Handed to the scenario as the status the run should end with, not compared in the test body.
    int exitStatus;
    // Text, because facts are compared as text. "1" means the submission was stopped before it
    // loaded, "0" that no submission was stopped.
    const char* formsCancelled;
    DWORD endedAt;
};

void PrintTo(const FormRow& row, std::ostream* out) {
    *out << row.what;
}

class FormJson : public ::testing::TestWithParam<FormRow> {};

TEST_P(FormJson, AGetSubmissionIsTheAnswer) {
    const FormRow& row = GetParam();
    Scenario scenario = ChannelScenario(row.options, [row] {
        SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_CAPTURED);
        // The action runs inside the simulated loop at 100, so a row whose answer closes the popup
        // ends at 100 and a row without an answer at 300.
        SimAt(ACTION_AT, row.action);
    });
    scenario.exitStatus = row.exitStatus;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("stdout"), row.stdoutText) << report.raw;
    EXPECT_EQ(report.Fact("forms cancelled"), row.formsCancelled);
    EXPECT_EQ(report.Fact("ended at"), std::to_string(row.endedAt));
    EXPECT_EQ(report.Fact("faults"), "");
}

// Gives only the query and leaves the other arguments at their defaults, which makes it a get
// submission of the page's own form. Rows that need a post, another address or a frame call the
// simulator directly.
void Submit(const char* query) {
    SimBrowserSubmitForm(query);
}

// The answer closes the popup on the next turns of the loop.
const DWORD ANSWERED_AT = ACTION_AT;

// With form=json the exit status is 0 for an answer, the value of a field named exit if there is
// one, and 3 for a close without an answer; without form=json the close gives 0. A repeated name
// keeps its first place: a=1&b=3&a=2 gives a as an array of "1" and "2", then b.
const FormRow FORM_ROWS[] = {
    {"fields in order, UTF-8 decoded", "form=json", [] { Submit("name=J%C3%BCrgen&choice=yes"); },
     "{\"name\":\"J\xc3\xbcrgen\",\"choice\":\"yes\"}\\n", 0, "1", ANSWERED_AT},
    {"a repeated name gives an array in order", "form=json", [] { Submit("a=1&b=3&a=2"); },
     "{\"a\":[\"1\",\"2\"],\"b\":\"3\"}\\n", 0, "1", ANSWERED_AT},
    {"a field named exit chooses the code", "form=json", [] { Submit("answer=later&exit=2"); },
     "{\"answer\":\"later\",\"exit\":\"2\"}\\n", 2, "1", ANSWERED_AT},
    {"control characters and quotes are escaped, + is a blank", "form=json",
     [] { Submit("note=a%0Ab%22c%09d+e%2Bf"); }, "{\"note\":\"a\\nb\\\"c\\td e+f\"}\\n", 0, "1",
     ANSWERED_AT},
    {"a post form loads as always; the close then is a cancel", "form=json",
     [] { SimBrowserSubmitForm("name=x", true); }, "", 3, "0", CLOSE_AT},
    {"a close without an answer prints nothing and gives the cancel code", "form=json", [] {}, "",
     3, "0", CLOSE_AT},
    {"a code the page closes with is kept", "form=json",
     [] {
         // The page closes with the number 5 and submits nothing. The status must be that 5 and
         // not the cancel code 3, and no JSON is written.
         VARIANT five;
         VariantInit(&five);
         V_VT(&five) = VT_I4;
         V_I4(&five) = 5;
         SimBrowserCallExternal("close", {five});
     },
     "", 5, "0", ANSWERED_AT},
    {"without form=json a submission loads as always", "", [] { Submit("name=x"); }, "", 0, "0",
     CLOSE_AT},
    // The page boundary: a web page the popup was led to cannot answer, not
    // even by sending its form to the popup's own address: a web page's way
    // to a local one is refused.
    {"a web page's form sent to the local page is no answer", "form=json",
     [] {
         // The submission is cancelled, so the count is 1, yet it is no answer: nothing is
         // printed, the exit=9 is ignored, and the popup stays until the timed close gives 3.
         SimBrowserFollowLink("http://example.com/offer");
         SimBrowserSubmitForm("exit=9", false, "C:\\Apps\\page.htm");
     },
     "", 3, "1", CLOSE_AT},
    // Only a get to the page's own address answers: the control does not say
    // whether a navigation is a form's, and these are none.
    {"a plain link to another local page with a query loads", "form=json",
     [] { SimBrowserFollowLink("file:///C:/help/topic.htm?exit=7&who=x"); }, "", 3, "0", CLOSE_AT},
    {"about:blank with a query loads", "form=json",
     [] { SimBrowserFollowLink("about:blank?exit=8"); }, "", 3, "0", CLOSE_AT},
    {"a post form whose action carries a query loads", "form=json",
     [] { SimBrowserSubmitForm("name=x", true, "C:\\Apps\\page.htm?exit=7"); }, "", 3, "0",
     CLOSE_AT},
    {"a frame's get submission loads in the frame", "form=json",
     [] { SimBrowserSubmitForm("exit=6", false, "", true); }, "", 3, "0", CLOSE_AT},
    {"two submissions before the close: one line, the first's code", "form=json",
     [] {
         // Both submissions come in the same turn, before the popup has closed. Both are
         // cancelled, hence the count of 2, but only the first is written and sets the status, so
         // the run ends with 2 and not 5.
         Submit("exit=2");
         Submit("exit=5");
     },
     "{\"exit\":\"2\"}\\n", 2, "2", ANSWERED_AT},
    {"a submitted address ending in #top: the query's fields", "form=json",
     [] { Submit("exit=2&a=b#top"); }, "{\"exit\":\"2\",\"a\":\"b\"}\\n", 2, "1", ANSWERED_AT},
};

INSTANTIATE_TEST_SUITE_P(Rows, FormJson, ::testing::ValuesIn(FORM_ROWS));

// --- input=NAME ----------------------------------------------------------------

// The page's calls as "name(text)", "name(null)" for VT_NULL. The function is
// looked up once for the lines that wait at one turn of the loop, so a page
// without it shows one unknown name for the whole input here.
std::string CallsText(const std::vector<SimPageCall>& calls) {
    std::string text;
    for (const SimPageCall& call : calls) {
        // A type other than text or null shows as "vt" and its number, so an argument of the wrong
        // type appears in the failed comparison instead of passing for text.
        std::string argument = call.vt == VT_NULL   ? "null"
                               : call.vt == VT_BSTR ? Shown(call.text)
                                                    : "vt" + std::to_string(call.vt);
        text += (text.empty() ? "" : " ") + call.function + "(" + argument + ")";
    }
    return text;
}

// A second probe, added only where a test looks at the page's calls. The facts on the first and
// last call exist only if there was a call, and the next to last needs two.
void ReportPageCalls() {
    const SimBrowserRecord& control = SimBrowser();
    std::string times;
    for (const SimPageCall& call : control.pageCalls)
        times += (times.empty() ? "" : " ") + std::to_string(call.at);
    // Up to 20 calls are spelled out. The tests with 20,001 calls would make an enormous fact, so
    // they check the count and the last two calls instead.
    SimReport("page calls: %s",
              control.pageCalls.size() <= 20 ? CallsText(control.pageCalls).c_str() : "(many)");
    SimReport("page call count: %zu", control.pageCalls.size());
    SimReport("first call at: %u", control.pageCalls.empty() ? 0u : control.pageCalls[0].at);
    if (!control.pageCalls.empty()) {
        const SimPageCall& first = control.pageCalls.front();
        const SimPageCall& last = control.pageCalls.back();
        SimReport("first text bytes: %zu", first.text.size());
        SimReport("last call: %s", CallsText({last}).c_str());
        if (control.pageCalls.size() >= 2)
            SimReport("next to last call: %s",
                      CallsText({control.pageCalls[control.pageCalls.size() - 2]}).c_str());
    }
    std::string unknown;
    for (const std::string& name : control.unknownScriptNames)
        unknown += (unknown.empty() ? "" : " ") + name;
    SimReport("unknown names: %s", unknown.c_str());
    SimReport("input left: %zu", SimInputWaiting());
}

// Adds the input side to ChannelScenario: its setup registers the second probe and makes standard
// input a fed stream before feed() schedules any bytes for it.
Scenario InputScenario(const std::string& options, std::function<void()> feed) {
    return ChannelScenario(options, [feed] {
        SimAddReturnProbe(ReportPageCalls);
        SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
        feed();
    });
}

// With close set, the input ends in the same turn as the bytes. That is how a last line without a
// line end, such as "three" in the first row, is shown to arrive as a line before the null.
void FeedAt(DWORD ms, const std::string& bytes, bool close) {
    SimAt(ms, [bytes, close] {
        SimFeedInput(bytes);
        if (close)
            SimCloseInput();
    });
}

struct InputRow {
    const char* what;
    const char* options;
    std::function<void()> feed;
    const char* calls;
    // The names the page's script did not know, joined by blanks. For a dotted name the lookup
    // stops at the first part that is missing, so nothing.here reports only "nothing".
    const char* unknownNames;
};

void PrintTo(const InputRow& row, std::ostream* out) {
    *out << row.what;
}

class InputLines : public ::testing::TestWithParam<InputRow> {};

TEST_P(InputLines, ReachThePageFunctionAsValues) {
    const InputRow& row = GetParam();
    ScenarioReport report = RunScenario(InputScenario(row.options, row.feed));
    EXPECT_EQ(report.Fact("page calls"), row.calls) << report.raw;
    EXPECT_EQ(report.Fact("unknown names"), row.unknownNames);
    // The end of the input must not end the popup: rows that close their input still run to the
    // timed close.
    EXPECT_EQ(report.Fact("ended at"), std::to_string(CLOSE_AT));
    EXPECT_EQ(report.Fact("faults"), "");
}

const InputRow INPUT_ROWS[] = {
    {"lines before the load wait, then come in order, then null once", "input=progress",
     [] { FeedAt(0, "one\ntwo\r\nthree", true); },
     "progress(one) progress(two) progress(three) progress(null)", ""},
    {"lines after the load, and the end of the input later", "input=progress",
     [] {
         // Both feeds come after the load and before the close at 300. The null belongs after the
         // second one, which is the one that closes the input.
         FeedAt(150, "late\n", false);
         FeedAt(200, "later\n", true);
     },
     "progress(late) progress(later) progress(null)", ""},
    {"a dotted name reaches the object's function", "input=app.update",
     [] { FeedAt(0, "x\n", true); }, "app.update(x) app.update(null)", ""},
    {"a hostile line arrives as its characters", "input=progress",
     [] { FeedAt(0, "\"); alert(1); (\"\n", true); }, "progress(\"); alert(1); (\") progress(null)",
     ""},
    {"bytes that are not UTF-8 become U+FFFD", "input=progress",
     [] {
         // The literal is split after the escape because b is a hex digit and would otherwise be
         // read as part of it. The byte FF cannot occur in UTF-8, so it becomes EF BF BD while the
         // a and b around it stay.
         FeedAt(0,
                "a\xff"
                "b\n",
                true);
     },
     "progress(a\xef\xbf\xbd"
     "b) progress(null)",
     ""},
    {"a page without the function: the lines are dropped", "input=missing",
     [] { FeedAt(0, "one\ntwo\n", true); }, "", "missing"},
    {"a dotted name whose object is missing", "input=nothing.here",
     [] { FeedAt(0, "one\n", true); }, "", "nothing"},
    {"an input still open: no null", "input=progress", [] { FeedAt(0, "one\n", false); },
     "progress(one)", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, InputLines, ::testing::ValuesIn(INPUT_ROWS));

// Only a function the popup's own page wrote gets lines: not one of the
// engine's (looked at for each call), not one of a page the popup was led
// to; and a function that opens a modal loop gets each line once, in order.
struct InputBoundaryRow {
    const char* what;
    const char* script; // the page's script
    const char* options;
    std::function<void()> actions;
    const char* calls;
    const char* stderrText;
};

void PrintTo(const InputBoundaryRow& row, std::ostream* out) {
    *out << row.what;
}

class InputBoundary : public ::testing::TestWithParam<InputBoundaryRow> {};

TEST_P(InputBoundary, OnlyThePagesOwnFunctionGetsLines) {
    const InputBoundaryRow& row = GetParam();
    Scenario scenario = InputScenario(row.options, [row] {
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        row.actions();
    });
    // Replaces the page that ChannelScenario set. The web page defines a function with the same
    // name, so if lines followed the popup to it, the call would show up in the facts.
    scenario.files = {
        {"C:\\Apps\\page.htm", std::string("<html><head><title>Offer</title><script>") +
                                   row.script + "</script></head><body>Offer</body></html>"},
        {"http://example.com/app.htm",
         "<html><head><title>Web</title><script>function progress(line) {}</script></head>"
         "<body>Web</body></html>"}};
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("page calls"), row.calls) << report.raw;
    EXPECT_EQ(report.Fact("stderr"), row.stderrText);
    EXPECT_EQ(report.Fact("faults"), "");
}

// A format for snprintf, with the line end already in the form Shown gives, since the result is
// compared with the stderr fact.
const char ENGINE_NOTE[] =
    "corvale: %s is the browser's own function, not the page's: lines for it are dropped\\n";

std::string EngineNote(const char* name) {
    char note[256];
    snprintf(note, sizeof note, ENGINE_NOTE, name);
    return note;
}

// The rows below keep only pointers into these strings, so the strings must live as long as the
// rows and be defined before them: objects in one file are initialized in the order they are
// written.
const std::string RUN_NOTE = EngineNote("run");
const std::string ALERT_NOTE = EngineNote("alert");

const InputBoundaryRow INPUT_BOUNDARY_ROWS[] = {
    {"the page's own name for eval: no line, one note", "var run = eval;", "input=run",
     [] { FeedAt(0, "one\ntwo\n", true); }, "", RUN_NOTE.c_str()},
    {"the engine's own alert: no line, one note", "", "input=alert",
     [] { FeedAt(0, "one\n", true); }, "", ALERT_NOTE.c_str()},
    {"a web page the popup was led to has the function: no line reaches it",
     "function progress(line) {}", "input=progress",
     [] {
         // The popup leaves its own page at 100 and the line comes at 200, when the web page has
         // taken its place. The line is dropped without a note, unlike one meant for an engine
         // function.
         SimAt(ACTION_AT, [] { SimBrowserFollowLink("http://example.com/app.htm"); });
         FeedAt(200, "one\n", true);
     },
     "", ""},
    {"a function that opens a modal loop: each line once, in order",
     "function progress(line) { alert(line); }", "input=progress",
     [] {
         SimSetMessageBoxPolicy(20, IDOK);
         // All three lines wait at once while alert runs a modal loop inside the first call. If
         // the nested turns of that loop delivered lines again, one would appear twice or out of
         // order.
         FeedAt(0, "one\ntwo\nthree\n", true);
     },
     "progress(one) progress(two) progress(three) progress(null)", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, InputBoundary, ::testing::ValuesIn(INPUT_BOUNDARY_ROWS));

// Uses ChannelScenario directly because InputScenario would supply a fed input. Having no standard
// input counts as an input that has already ended, so the function hears one null and no line.
TEST(InputWithoutStandardInput, TheFunctionHearsNullOnce) {
    Scenario scenario =
        ChannelScenario("input=progress", [] { SimAddReturnProbe(ReportPageCalls); });
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("page calls"), "progress(null)") << report.raw;
}

TEST(InputLongLine, IsCutAtAMegabyteAndTheNextLineComes) {
    // Two-byte characters, so the cut must fall between them.
    std::string line;
    // 1048576 characters of two bytes make a line of 2097152 bytes. The first call gets 1048576
    // bytes, which is 524288 whole characters, and the rest is discarded instead of coming as
    // another line: the 3 calls are the cut line, "next" and null.
    for (int i = 0; i < 1024 * 1024; ++i)
        line += "\xc3\xbc";
    ScenarioReport report = RunScenario(
        InputScenario("input=progress", [line] { FeedAt(0, line + "\nnext\n", true); }));
    EXPECT_EQ(report.Fact("page call count"), "3") << report.raw;
    EXPECT_EQ(report.Fact("first text bytes"), std::to_string(1024 * 1024));
    EXPECT_EQ(report.Fact("next to last call"), "progress(next)");
    EXPECT_EQ(report.Fact("faults"), "");
}

TEST(InputDuringRefresh, LinesWaitForTheReloadedPage) {
    Scenario scenario = InputScenario("input=progress", [] {
        SimSetMessageBoxPolicy(0, IDOK);
        SimSendAt(ACTION_AT, nullptr, WM_NULL, 0, 0);
        SimAt(ACTION_AT, [] {
            // SendMessageA returns only after the window has handled the message, so the line is
            // fed after that and still in the same turn of the loop, before the reload can
            // complete.
            SendMessageA(SimFindWindow("CORVALE"), WM_GETTEXTLENGTH, 0, 0);
            SimFeedInput("during\n");
        });
    });
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("page calls"), "progress(during)") << report.raw;
    // The reload's DownloadComplete comes 10 ms after the refresh.
    EXPECT_GE(std::stoul(report.Fact("first call at")), ACTION_AT + 10);
    EXPECT_EQ(report.Fact("faults"), "");
}

// 20,000 lines at once: the reader stops while a queue's worth waits, every
// line arrives in order, and no post ever finds the popup's queue full.
TEST(InputManyLines, AllArriveWithTheReaderHeldBack) {
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    Scenario scenario = InputScenario("input=progress", [lines] {
        FeedAt(0, lines, true);
        // A fact that starts with "note" is collected in report.notes without that word. At 20 ms
        // some input must still be unread, which shows that the reader stopped and did not take
        // all 20,000 lines into memory.
        SimAt(20, [] { SimReport("note waiting before the load: %zu", SimInputWaiting()); });
    });
    scenario.closeAt = 3000;
    scenario.sampleUntil = 3000;
    ScenarioReport report = RunScenario(scenario);
    // 20,000 lines, numbered 0 to 19999, and the null at the end. Together with the last two calls
    // this shows that the tail arrived and that the null came after it.
    EXPECT_EQ(report.Fact("page call count"), "20001") << report.raw;
    EXPECT_EQ(report.Fact("next to last call"), "progress(line 19999)");
    EXPECT_EQ(report.Fact("last call"), "progress(null)");
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0], "waiting before the load: 0")
        << "the reader must stop reading while the page cannot take lines";
    EXPECT_EQ(report.Fact("faults"), "");
}

// --- programs the shell starts ---------------------------------------------------

TEST(ShellStartedPrograms, DoNotInheritTheStandardHandles) {
    // Both runs below use the same streams, so the only difference between them is whether a
    // program is started.
    auto streams = [] {
        SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
        SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_CAPTURED);
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
    };
    ScenarioReport opened = RunScenario(ChannelScenario("links=browser", [streams] {
        streams();
        SimAt(ACTION_AT, [] { SimBrowserFollowLink("http://example.com/"); });
    }));
    EXPECT_EQ(opened.Fact("shell"), "NULL open http://example.com/ \"\" NULL 5") << opened.raw;
    // The probe reads the handles when it runs, after the link has been opened, so none of the
    // three may be inheritable any longer by then.
    EXPECT_EQ(opened.Fact("inheritable"), "0 0 0");
    // The same options without a link followed. The handles stay inheritable here, which proves
    // that the zeros above come from starting a program and not from how the simulator sets up its
    // streams.
    ScenarioReport stayed = RunScenario(ChannelScenario("links=browser", streams));
    EXPECT_EQ(stayed.Fact("inheritable"), "1 1 1") << "untouched without a program started";
}

} // namespace

namespace {

// A flood of lines while the popup slides in: what a person sees, sampled
// every millisecond, is what they see without any input.
TEST(InputDuringTheSlide, LeavesTheSlideAsItIs) {
    // Runs the same animated popup with or without the flood. Apart from the input option, the
    // lines and their probe, the two runs must stay alike, or the comparison of the timelines says
    // nothing about the input.
    auto slide = [](bool flood) {
        Scenario scenario =
            ChannelScenario(flood ? "animate=1&input=progress" : "animate=1", [flood] {
                // Set in both runs, so the kind of standard input is not itself a difference
                // between them.
                SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
                if (!flood)
                    return;
                SimAddReturnProbe(ReportPageCalls);
                std::string lines;
                for (int i = 0; i < 20000; ++i)
                    lines += "line " + std::to_string(i) + "\n";
                FeedAt(0, lines, true);
            });
        // ChannelScenario turns sampling off; without it there would be no timeline to compare.
        scenario.sample = true;
        scenario.closeAt = 1500;
        scenario.sampleUntil = 1500;
        return RunScenario(scenario);
    };
    const ScenarioReport quiet = slide(false);
    const ScenarioReport flooded = slide(true);
    // Two empty timelines would compare as equal, so the quiet run must first show that the slide
    // was really sampled.
    ASSERT_GT(quiet.timeline.size(), 10u) << quiet.raw;
    EXPECT_EQ(DiffLines(flooded.timeline, quiet.timeline), "");
    // Guards against a pass for the wrong reason: an unchanged slide means something only if all
    // 20,000 lines and the null were delivered during the run.
    EXPECT_EQ(flooded.Fact("page call count"), "20001") << "the lines came meanwhile";
    EXPECT_EQ(flooded.Fact("ended at"), quiet.Fact("ended at")) << "the close is not held up";
    EXPECT_EQ(flooded.Fact("faults"), "");
}

} // namespace
