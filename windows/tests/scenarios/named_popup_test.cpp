// SPDX-License-Identifier: Apache-2.0
// A popup with id=NAME in the simulated desktop: the name is taken before the
// window, by objects whose access list admits the user alone; a sender's lines
// reach the page's function in order, and its end the null; the popup's own
// input ends the input only when it carried lines; a close from a sender ends
// the run with its code; a popup without input= refuses lines; a wrong id= is
// a usage error that shows nothing.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_names_control.h"
#include "sim_process.h"
#include "sim_streams.h"
#include "rules/popup_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives a popup that has a name through scripted pipe clients and a simulated standard input,
// then checks what reached the page, what was written back and which system calls were made.
// NamedScenario builds the run, and its setup queues the senders before the program starts its
// work or at a set time. ReportRun turns the simulator's records into facts once the message loop
// has returned, and the tests compare those facts with text built by Reply and by the rows. A
// sender opens with NAME_SEND, passes bytes in NAME_LINE messages and finishes with NAME_DONE or
// NAME_END.
const char LINE[] = "C:\\Apps\\pop.exe page.htm ";
const char PIPE[] = "\\\\.\\pipe\\corvale.1.job";
const DWORD CLOSE_AT = 400;
// The function does nothing: the tests read the calls from the simulated browser's record, so the
// page needs no visible effect. Its name must match the one given in input=.
const char PAGE[] = "<html><head><title>Job</title><script>function progress(line) {}\n"
                    "</script></head><body>Job</body></html>";

// The first byte is the kind and the rest is the payload, with no length field. The payload is a
// std::string, so it may hold a zero byte.
std::string Message(NameMessageKind kind, const std::string& payload = "") {
    return static_cast<char>(kind) + payload;
}

using Messages = std::vector<std::string>;

// What the program wrote back, as the simulator keeps it.
std::string Reply(const Messages& messages) {
    // The bar follows each message, the last one too, so an expected text with one message fewer
    // never equals the longer one.
    std::string text;
    for (const std::string& message : messages)
        text += message + "|";
    return text;
}

// Null and an empty line stay apart: the first reads progress(null), the second progress().
std::string Calls() {
    std::string text;
    for (const SimPageCall& call : SimBrowser().pageCalls) {
        const std::string argument = call.vt == VT_NULL ? "null" : call.text;
        text += (text.empty() ? "" : " ") + call.function + "(" + argument + ")";
    }
    return text;
}

// The calls that make the name's objects, and where the window comes among them.
void ReportNameCalls() {
    // The index counts all logged calls from 1, not just the ones reported, so two reported
    // indexes can be compared for order.
    const std::vector<std::string>& log = SimCallLog();
    int index = 0;
    for (const std::string& call : log) {
        ++index;
        const struct {
            const char* key;
            const char* call;
        } names[] = {{"ConvertStringSecurityDescriptor", "ConvertStringSecurityDescriptor"},
                     {"the name mutex", "CreateMutexA(\"Local"},
                     {"CreateNamedPipeA", "CreateNamedPipeA"},
                     {"CreateWindowExA", "CreateWindowExA"}};
        for (const auto& name : names) {
            // A match anywhere in the logged text counts, so a key may be the start of a longer
            // function name. The fact's value is the index, a space and the call, which CallText
            // and CallIndex take apart.
            if (call.find(name.call) != std::string::npos)
                SimReport("call %s: %d %s", name.key, index, call.c_str());
        }
    }
}

void ReportRun() {
    const std::vector<SimPageCall>& calls = SimBrowser().pageCalls;
    // The limit keeps the run of 10,000 lines from printing them all; the count and the last call
    // stand in for them there.
    SimReport("page calls: %s", calls.size() <= 20 ? Calls().c_str() : "(many)");
    SimReport("page call count: %zu", calls.size());
    SimReport("first call at: %u", calls.empty() ? 0u : calls.front().at);
    SimReport("last call: %s", calls.empty() ? "" : calls.back().text.c_str());
    SimReport("reply 0: %s", SimPipeReply(0).c_str());
    SimReport("reply 1: %s", SimPipeReply(1).c_str());
    SimReport("stderr: %s", SimStreamText(STD_ERROR_HANDLE).c_str());
    ReportNameCalls();
}

Scenario NamedScenario(const std::string& options, std::function<void()> setup) {
    Scenario scenario;
    scenario.commandLine = LINE + options;
    scenario.files = {{"C:\\Apps\\page.htm", PAGE}};
    scenario.closeAt = CLOSE_AT;
    scenario.sampleUntil = CLOSE_AT;
    scenario.sample = false;
    // The probe is added ahead of the test's own setup, which is copied into the closure because
    // the scenario outlives this function's arguments.
    scenario.setup = [setup] {
        SimAddReturnProbe(ReportRun);
        setup();
    };
    return scenario;
}

// The value after the call's index in a "call NAME" fact.
std::string CallText(const ScenarioReport& report, const std::string& name) {
    // "12 CreateMutexA(...)" gives "CreateMutexA(...)". The "(missing)" of an absent fact has no
    // space and comes back whole.
    const std::string fact = report.Fact("call " + name);
    const size_t space = fact.find(' ');
    return space == std::string::npos ? fact : fact.substr(space + 1);
}

int CallIndex(const ScenarioReport& report, const std::string& name) {
    // atoi stops at the space after the index, and "(missing)" gives 0, which is lower than any
    // real index.
    return std::atoi(report.Fact("call " + name).c_str());
}

TEST(NamedPopup, TakesItsNameBeforeTheWindowWithAnAccessListForTheUserAlone) {
    ScenarioReport report = RunScenario(NamedScenario("id=job&input=progress", [] {}));
    // In this notation P keeps inherited entries out and the one entry grants full access to the
    // user's SID. A list that is present denies whoever it does not name.
    const std::string descriptor = std::string("D:P(A;;GA;;;") + SimUserSid() + ")";
    // Protected, and one entry alone: another user, and Everyone, get nothing.
    EXPECT_EQ(CallText(report, "ConvertStringSecurityDescriptor"),
              "ConvertStringSecurityDescriptorToSecurityDescriptorA(\"" + descriptor + "\") = TRUE")
        << report.raw;
    EXPECT_EQ(CallText(report, "the name mutex"),

              "CreateMutexA(\"Local\\corvale.job\", 1, " + descriptor + ") = 0x7000")
        << report.raw;
    // For Windows, 0x80003 is duplex access plus the flag that makes creation fail unless this is
    // the first instance of the name. 0xE is a message pipe read by message that rejects remote
    // clients, so message borders survive and senders are local.
    EXPECT_EQ(CallText(report, "CreateNamedPipeA"), "CreateNamedPipeA(\"" + std::string(PIPE) +
                                                        "\", 0x80003, 0xE, 255, 65536, 65536, " +
                                                        descriptor + ") = pipe");
    // Order alone would also pass for a pipe that was never made, whose index is 0; the text check
    // above rules that out.
    EXPECT_LT(CallIndex(report, "CreateNamedPipeA"), CallIndex(report, "CreateWindowExA"));
    EXPECT_EQ(report.Fact("faults"), "");
}

// Pipe names are the machine's: a pipe of the name that someone else made
// first would take the popup's senders, so the name is not taken.
TEST(NamedPopup, APipeOfTheNameMadeByAnotherIsNotJoined) {
    Scenario scenario = NamedScenario("id=job&input=progress", [] {
        // Captured so that the refusal's text can be compared below.
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
        SimSetPipeMadeByOther(PIPE);
    });
    // The harness is told which status to expect of the process; the check of exitCode below is
    // separate.
    scenario.exitStatus = 1;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "1") << report.raw;
    EXPECT_EQ(report.Fact("stderr"), "corvale: job: the id cannot be taken");
    EXPECT_EQ(report.Fact("call CreateWindowExA"), "(missing)");
}

TEST(NamedPopup, WithoutAnIdTakesNoName) {
    ScenarioReport report = RunScenario(NamedScenario("input=progress", [] {}));
    EXPECT_EQ(report.Fact("call CreateNamedPipeA"), "(missing)") << report.raw;
    // The security descriptor serves the name's objects alone, so it is not built either.
    EXPECT_EQ(report.Fact("call ConvertStringSecurityDescriptor"), "(missing)");
}

// One sender case: setup scripts the pipe and the input, calls is the page's record as Calls
// writes it, empty when the page must get nothing, and reply is what the first sender is told.
struct SendRow {
    const char* what;
    const char* options;
    std::function<void()> setup;
    const char* calls;
    std::string reply;
};

void PrintTo(const SendRow& row, std::ostream* out) {
    *out << row.what;
}

class Senders : public ::testing::TestWithParam<SendRow> {};

TEST_P(Senders, HandTheirLinesToThePageFunction) {
    const SendRow& row = GetParam();
    ScenarioReport report = RunScenario(NamedScenario(row.options, row.setup));
    EXPECT_EQ(report.Fact("page calls"), row.calls) << report.raw;
    EXPECT_EQ(report.Fact("reply 0"), row.reply);
    EXPECT_EQ(report.Fact("faults"), "");
}

// Standard input's bytes come cut anywhere: a line may span messages.
const Messages LINES = {Message(NAME_SEND), Message(NAME_LINE, "one\n\"); alert(1); "),
                        Message(NAME_LINE, "(\"\r\n\n"), Message(NAME_DONE)};
// LINES joins to one, then "); alert(1); (" with a CR LF end, then an empty line: three calls, the
// CR dropped. This string must stay above SEND_ROWS, whose rows copy it while the file's globals
// are initialised in order.
const std::string READY_TAKEN = Reply({Message(NAME_READY), Message(NAME_TAKEN)});

const SendRow SEND_ROWS[] = {
    {"lines sent before the page has loaded wait, then come in order, as values",
     "id=job&input=progress", [] { SimConnectToPipe(PIPE, LINES); },
     "progress(one) progress(\"); alert(1); (\") progress()", READY_TAKEN},
    {"the sender's end gives null after its lines", "id=job&input=progress",
     [] {
         // No line break follows "last", so it is the end message that completes the line before
         // null is passed.
         SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_LINE, "la"),
                                 Message(NAME_LINE, "st"), Message(NAME_END)});
     },
     "progress(last) progress(null)", READY_TAKEN},
    {"bytes that are not UTF-8 become U+FFFD", "id=job&input=progress",
     [] {
         // The byte 0xFC alone is not valid UTF-8. The line has no break, and NAME_DONE completes
         // it without adding a null.
         SimConnectToPipe(
             PIPE, {Message(NAME_SEND), Message(NAME_LINE, "J\xfcrgen"), Message(NAME_DONE)});
     },
     "progress(J\xef\xbf\xbdrgen)", READY_TAKEN},
    {"without a standard input the popup waits for senders: no null", "id=job&input=progress",
     [] { SimAt(200, [] { SimConnectToPipe(PIPE, LINES); }); },
     "progress(one) progress(\"); alert(1); (\") progress()", READY_TAKEN},
    {"a terminal or NUL as its input is not read and ends nothing", "id=job&input=progress",
     [] {
         SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
         SimSetInputFileType(FILE_TYPE_CHAR);
         SimFeedInput("typed\n");
         SimCloseInput();
         // The sender comes after the input has closed; being told ready and taken shows that the
         // input is still open to it.
         SimAt(200, [] { SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_DONE)}); });
     },
     "", READY_TAKEN},
    {"an empty pipe as its input ends nothing", "id=job&input=progress",
     [] {
         SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
         SimCloseInput();
         SimAt(200, [] {
             SimConnectToPipe(PIPE,
                              {Message(NAME_SEND), Message(NAME_LINE, "x"), Message(NAME_DONE)});
         });
     },
     "progress(x)", READY_TAKEN},
    {"a pipe that carried lines ends the input: null, and a later sender is refused",
     "id=job&input=progress",
     [] {
         SimSetStdStream(STD_INPUT_HANDLE, SIM_STREAM_FED);
         SimFeedInput("own\n");
         SimCloseInput();
         // By 250 the popup's own input has carried a line and ended, so the refusal holds
         // "ended". A popup without input= refuses with an empty payload.
         SimAt(250, [] { SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_DONE)}); });
     },
     "progress(own) progress(null)", Reply({Message(NAME_NO_INPUT, "ended")})},
    {"a popup without input= refuses lines", "id=job", [] { SimConnectToPipe(PIPE, LINES); }, "",
     Reply({Message(NAME_NO_INPUT)})},
    {"a sender that goes before it is done: its finished lines come, its last one does not",
     "id=job&input=progress",
     [] {
         // "hal" has no line break and no NAME_DONE follows, so it is dropped and the sender is
         // never told that its lines were taken.
         SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_LINE, "whole\nhal")});
     },
     "progress(whole)", Reply({Message(NAME_READY)})},
    {"a message of another kind ends the sender's turn, and nothing of it reaches the page",
     "id=job&input=progress",
     [] {
         // The zero byte is built by count, since a plain "\0" literal would make an empty string.
         // The unfinished "b" is dropped with the rest of the turn.
         SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_LINE, "a\nb"),
                                 Message(NAME_CLOSE, std::string(1, '\0')), Message(NAME_DONE)});
     },
     "progress(a)", Reply({Message(NAME_READY)})},
};

INSTANTIATE_TEST_SUITE_P(Rows, Senders, ::testing::ValuesIn(SEND_ROWS));

TEST(NamedPopup, ACloseFromASenderEndsTheRunWithItsCode) {
    for (const char* code : {"7", "0"}) {
        SCOPED_TRACE(code);
        Scenario scenario = NamedScenario("id=job&form=json", [code] {
            SimAt(150, [code] {
                // The code travels as a single byte after the kind: 7 is the byte 7, not the
                // digit. Code 0 is tried as well, as its payload is a zero byte and must still
                // count as a close.
                SimConnectToPipe(
                    PIPE,
                    {Message(NAME_CLOSE, std::string(1, static_cast<char>(std::atoi(code))))});
            });
        });
        // No close is scheduled, so the end of the run has to come from the sender.
        scenario.closeAt = 0;
        scenario.exitStatus = std::atoi(code);
        ScenarioReport report = RunScenario(scenario);
        EXPECT_EQ(report.exitCode, code) << report.raw;
        EXPECT_EQ(report.Fact("reply 0"), Reply({Message(NAME_TAKEN)}));
    }
}

// Lines sent while the page reloads wait for the reloaded page: none is lost.
TEST(NamedPopup, LinesSentWhileThePageReloadsWaitForIt) {
    const DWORD reloadAt = 100;
    ScenarioReport report = RunScenario(NamedScenario("id=job&input=progress", [reloadAt] {
        // The notice shown before a reload is answered with OK at once, so it does not hold the
        // reload up.
        SimSetMessageBoxPolicy(0, IDOK);
        SimSendAt(reloadAt, nullptr, WM_NULL, 0, 0);
        SimAt(reloadAt, [] {
            // A caption's length asked for reloads the page.
            SendMessageA(SimFindWindow("CORVALE"), WM_GETTEXTLENGTH, 0, 0);
            // The pieces join to "during" and "the reload": the second line is cut between two
            // messages and must be put together again.
            SimConnectToPipe(PIPE, {Message(NAME_SEND), Message(NAME_LINE, "during\nthe"),
                                    Message(NAME_LINE, " reload\n"), Message(NAME_DONE)});
        });
    }));
    EXPECT_EQ(report.Fact("page calls"), "progress(during) progress(the reload)") << report.raw;
    // The reload's DownloadComplete comes 10 ms after the refresh.
    EXPECT_GE(std::stoul(report.Fact("first call at")), reloadAt + 10);
    EXPECT_EQ(report.Fact("reply 0"), READY_TAKEN);
    EXPECT_EQ(report.Fact("faults"), "");
}

// 10,000 lines from a sender as the popup slides in: every one arrives, in
// order, and the slide's path and timing are those of a run without them.
TEST(NamedPopup, TenThousandLinesDoNotTouchTheSlide) {
    // Both runs have the same command line and differ only in the sender, so a difference in the
    // timeline comes from the lines. The scenario is built here because NamedScenario turns
    // sampling off and closes at 400.
    auto slide = [](bool send) {
        Scenario scenario;
        scenario.commandLine =
            std::string(LINE) + "width=300&height=200&animate=1&topmost=yes&id=job&input=progress";
        scenario.files = {{"C:\\Apps\\page.htm", PAGE}};
        scenario.closeAt = 2000;
        scenario.sampleUntil = 2000;
        scenario.setup = [send] {
            SimAddReturnProbe(ReportRun);
            if (!send)
                return;
            std::string bytes;
            for (int i = 1; i <= 10000; ++i)
                bytes += "line " + std::to_string(i) + "\n";
            Messages messages = {Message(NAME_SEND)};
            for (size_t at = 0; at < bytes.size(); at += 16 * 1024)
                messages.push_back(Message(NAME_LINE, bytes.substr(at, 16 * 1024)));
            messages.push_back(Message(NAME_DONE));
            SimConnectToPipe(PIPE, messages);
        };
        return RunScenario(scenario);
    };
    ScenarioReport quiet = slide(false);
    ScenarioReport busy = slide(true);
    EXPECT_EQ(busy.Fact("page call count"), "10000") << busy.raw;
    EXPECT_EQ(busy.Fact("last call"), "line 10000");
    EXPECT_EQ(busy.Fact("reply 0"), READY_TAKEN);
    // Makes sure that the comparison below is not between two empty timelines.
    EXPECT_GE(quiet.timeline.size(), 12u) << "the slide's twelve steps" << quiet.raw;
    EXPECT_EQ(DiffLines(busy.timeline, quiet.timeline), "");
    EXPECT_EQ(busy.Fact("faults"), "");
}

TEST(NamedPopup, AWrongIdIsAUsageErrorAndShowsNothing) {
    // The slash is what makes the id wrong. Status 2 marks a usage error, while an id that is well
    // formed but cannot be taken gives 1.
    Scenario scenario = NamedScenario(
        "id=a/b&input=progress", [] { SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED); });
    scenario.exitStatus = 2;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "2") << report.raw;
    EXPECT_EQ(report.Fact("call CreateWindowExA"), "(missing)");
    // The id is refused before the pipe is made, so nothing of the name is left for a sender to
    // find.
    EXPECT_EQ(report.Fact("call CreateNamedPipeA"), "(missing)");
    EXPECT_NE(report.Fact("stderr").find("takes a name of 1 to 64 letters"), std::string::npos)
        << report.Fact("stderr");
}

} // namespace
