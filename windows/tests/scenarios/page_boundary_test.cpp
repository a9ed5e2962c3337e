// SPDX-License-Identifier: Apache-2.0
// What a page cannot make the popup do: show the control's script-error
// dialog, write a download into the user's files, replace itself with a file
// dropped onto it, or carry out the browser's own shortcuts; while the keys a
// form needs still reach the page.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "sim_process.h"
#include "sim_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

const DWORD ACTION_AT = 100;
const DWORD CLOSE_AT = 300;

// The bytes written to standard error, with their line ends shown.
std::string Shown(const std::string& bytes) {
    std::string shown;
    for (char ch : bytes)
        shown += ch == '\n'   ? std::string("\\n")
                 : ch == '\r' ? std::string("\\r")
                              : std::string(1, ch);
    return shown;
}

void ReportGuards() {
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
    SimReport("standard error: %s", Shown(SimStreamText(STD_ERROR_HANDLE)).c_str());
    const SimBrowserRecord& control = SimBrowser();
    SimReport("error dialogs: %d", control.scriptErrorDialogs);
    SimReport("scripts stopped: %d", control.scriptsStopped);
    SimReport("downloads: to the host %d saved %d", control.downloadsToHost,
              control.downloadsSaved);
    SimReport("drops taken: %d", control.dropsTaken);
    SimReport("frames cancelled: %d", control.framesCancelled);
    std::string completed;
    for (const SimEventRecord& event : SimBrowserEvents()) {
        if (event.dispid == DISPID_DOCUMENTCOMPLETE)
            completed += completed.empty() ? "259" : " 259";
    }
    SimReport("completions: %s", completed.c_str());
    std::string keys;
    for (const std::string& key : control.keys)
        keys += (keys.empty() ? "" : " ") + key;
    SimReport("keys: %s", keys.c_str());
    std::string saved;
    SimReport("saved file: %s",
              SimReadFile("C:\\Users\\user\\Downloads\\setup.exe", &saved) ? "yes" : "no");
}

Scenario GuardScenario(std::function<void()> action) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe page.htm";
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")},
                      {"C:\\Apps\\next.htm", PageWithTitle("Next")}};
    scenario.closeAt = CLOSE_AT;
    scenario.sampleUntil = CLOSE_AT;
    scenario.setup = [action] {
        SimAddReturnProbe(ReportGuards);
        SimAt(ACTION_AT, action);
    };
    return scenario;
}

void ExpectStillOpen(const ScenarioReport& report) {
    EXPECT_EQ(report.Fact("ended at"), std::to_string(CLOSE_AT)) << report.raw;
    EXPECT_EQ(report.Fact("caption"), "\"Offer\"") << "the page is as it was";
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// The container answers the control's question, so no dialog covers the
// popup, and the page's scripts go on.
TEST(PageGuards, AScriptErrorShowsNoDialog) {
    Scenario scenario = GuardScenario(
        [] { SimBrowserScriptError("'x' is\r\nundefined", "file:///C:/Apps/page.htm", 12); });
    const std::function<void()> setup = scenario.setup;
    scenario.setup = [setup] {
        setup();
        SimSetStdStream(STD_ERROR_HANDLE, SIM_STREAM_CAPTURED);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("standard error"),
              "corvale: script error: 'x' is  undefined (file:///C:/Apps/page.htm, line 12)\\n")
        << "one line, what the error was";
    EXPECT_EQ(report.Fact("error dialogs"), "0") << report.raw;
    EXPECT_EQ(report.Fact("scripts stopped"), "0");
    EXPECT_EQ(report.Fact("boxes"), "");
    ExpectStillOpen(report);
}

TEST(PageGuards, ADownloadWritesNothing) {
    ScenarioReport report =
        RunScenario(GuardScenario([] { SimBrowserDownload("http://example.com/setup.exe"); }));
    EXPECT_EQ(report.Fact("downloads"), "to the host 1 saved 0") << report.raw;
    EXPECT_EQ(report.Fact("saved file"), "no");
    ExpectStillOpen(report);
}

TEST(PageGuards, ADroppedFileDoesNotReplaceThePage) {
    ScenarioReport report =
        RunScenario(GuardScenario([] { SimBrowserDropFile("C:\\Apps\\next.htm"); }));
    EXPECT_EQ(report.Fact("drops taken"), "0") << report.raw;
    ExpectStillOpen(report);
}

// A local page with frames: its local frame and its about:blank frame load,
// its web frame never does (the page itself is shown as always).
TEST(PageGuards, AWebFrameOfALocalPageNeverLoads) {
    Scenario scenario = GuardScenario([] {});
    scenario.files = {
        {"C:\\Apps\\page.htm",
         "<html><head><title>Offer</title></head><body><iframe src=\"side.htm\"></iframe>"
         "<iframe src=\"http://ads.example.com/frame\"></iframe><iframe src=\"about:blank\">"
         "</iframe></body></html>"},
        {"C:\\Apps\\side.htm", PageWithTitle("Side")}};
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("frames cancelled"), "1") << report.raw;
    EXPECT_EQ(report.Fact("completions"), "259 259 259")
        << "the local frame, the about:blank frame and the page";
    ExpectStillOpen(report);
}

// Who speaks for the user through window.external: the popup's own local
// page, not a frame of another host's share or an about: page (their
// navigations are cancelled, so their script never runs), and not a page the
// top was sent to that is not local. The container cannot tell a frame's
// call from the top's, so a frame that loads is one of the page's own.
struct VoiceRow {
    const char* what;
    const char* frame; // the page's one iframe, or none
    std::function<void()> actions;
    int exitCode; // the popup stays open (0) or closes with it
    const char* framesCancelled;
    const char* linksCancelled;
};

void PrintTo(const VoiceRow& row, std::ostream* out) {
    *out << row.what;
}

class PageVoice : public ::testing::TestWithParam<VoiceRow> {};

VARIANT Nine() {
    VARIANT nine;
    VariantInit(&nine);
    V_VT(&nine) = VT_I4;
    V_I4(&nine) = 9;
    return nine;
}

// The frame's script: print and close(9).
void FrameCallsExternal() {
    SimBrowserCallExternal("print", {Nine()}, 1, 0);
    SimBrowserCallExternal("close", {Nine()}, 1, 0);
}

void TopCallsClose() {
    SimBrowserCallExternal("close", {Nine()});
}

TEST_P(PageVoice, OnlyThePopupsOwnPageSpeaks) {
    const VoiceRow& row = GetParam();
    Scenario scenario = GuardScenario(row.actions);
    std::string page = "<html><head><title>Offer</title></head><body>";
    if (row.frame != nullptr)
        page += std::string("<iframe src=\"") + row.frame + "\"></iframe>";
    scenario.files = {{"C:\\Apps\\page.htm", page + "</body></html>"},
                      {"C:\\Apps\\next.htm", PageWithTitle("Next")},
                      {"C:\\Apps\\side.htm", PageWithTitle("Side")}};
    scenario.exitStatus = row.exitCode;
    const std::function<void()> setup = scenario.setup;
    scenario.setup = [setup] {
        setup();
        SimSetStdStream(STD_OUTPUT_HANDLE, SIM_STREAM_CAPTURED);
        SimAddReturnProbe([] {
            SimReport("stdout: %zu bytes", SimStreamText(STD_OUTPUT_HANDLE).size());
            SimReport("links cancelled: %d", SimBrowser().linksCancelled);
        });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("frames cancelled"), row.framesCancelled) << report.raw;
    EXPECT_EQ(report.Fact("links cancelled"), row.linksCancelled);
    if (row.exitCode == 0) {
        EXPECT_EQ(report.Fact("ended at"), std::to_string(CLOSE_AT)) << "the popup stays";
        EXPECT_EQ(report.Fact("stdout"), "0 bytes") << "nothing printed";
    }
    EXPECT_EQ(report.Fact("faults"), "");
}

const VoiceRow VOICE_ROWS[] = {
    {"a frame of another host's share", "\\\\other\\share\\f.htm", FrameCallsExternal, 0, "1", "0"},
    {"a file: frame of another host", "file://other/share/f.htm", FrameCallsExternal, 0, "1", "0"},
    {"an about: frame made of its own text", "about:a-page-of-its-own-text", FrameCallsExternal, 0,
     "1", "0"},
    {"a web frame", "http://ads.example.com/frame", FrameCallsExternal, 0, "1", "0"},
    {"the top sent to about:blank", nullptr,
     [] {
         SimBrowserFollowLink("about:blank");
         TopCallsClose();
     },
     0, "0", "0"},
    {"a web page the popup was led to sends the top to about: text", nullptr,
     [] {
         SimBrowserFollowLink("http://example.com/offer");
         SimBrowserFollowLink("about:<script>window.external.close(9)</script>");
         TopCallsClose();
     },
     0, "0", "0"},
    {"a web page the popup was led to cannot lead it to a local page", nullptr,
     [] {
         SimBrowserFollowLink("http://example.com/offer");
         SimBrowserFollowLink("C:\\Apps\\next.htm");
         TopCallsClose();
     },
     0, "0", "1"},
    {"another host's share as the top is refused", nullptr,
     [] {
         SimBrowserFollowLink("\\\\other\\share\\page.htm");
         TopCallsClose();
     },
     9, "0", "1"},
    {"a local page reached by a link speaks", nullptr,
     [] {
         SimBrowserFollowLink("C:\\Apps\\next.htm");
         TopCallsClose();
     },
     9, "0", "0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageVoice, ::testing::ValuesIn(VOICE_ROWS));

// A document on a share: its own server's files are local, in a frame as a
// share path or a file: address, and another server's are not; the page
// itself speaks.
TEST(PageVoiceOnAShare, TheDocumentsServerIsLocalAndNoOther) {
    Scenario scenario = GuardScenario(TopCallsClose);
    scenario.commandLine = "\\\\srv\\apps\\pop.exe page.htm";
    scenario.files = {
        {"\\\\srv\\apps\\pop.exe", "MZ"},
        {"\\\\srv\\apps\\page.htm",
         "<html><head><title>Offer</title></head><body><iframe src=\"side.htm\"></iframe>"
         "<iframe src=\"file://SRV/apps/side.htm\"></iframe>"
         "<iframe src=\"\\\\other\\apps\\side.htm\"></iframe></body></html>"},
        {"\\\\srv\\apps\\side.htm", PageWithTitle("Side")}};
    scenario.exitStatus = 9;
    const std::function<void()> setup = scenario.setup;
    scenario.setup = [setup] {
        SimSetModulePath("\\\\srv\\apps\\pop.exe");
        setup();
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("frames cancelled"), "1") << report.raw;
    EXPECT_EQ(report.Fact("completions"), "259 259 259") << "two frames and the page";
    EXPECT_EQ(report.Fact("faults"), "");
}

// Keys pressed in the page, as the loop fetches them for the control's
// window: the page's own reach the control's accelerators, the browser's
// shortcuts do not.
struct KeyRow {
    const char* what;
    UINT message;
    WPARAM key;
    bool control;
    const char* reached; // what the control acted on itself
};

void PrintTo(const KeyRow& row, std::ostream* out) {
    *out << row.what;
}

class PageKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(PageKeys, ReachThePageOrNothing) {
    const KeyRow row = GetParam();
    ScenarioReport report = RunScenario(GuardScenario([row] {
        SimSetKeyDown(VK_CONTROL, row.control);
        PostMessageA(SimFindWindow("Shell Embedding"), row.message, row.key, 1);
    }));
    EXPECT_EQ(report.Fact("keys"), row.reached) << report.raw;
    ExpectStillOpen(report);
}

const KeyRow KEY_ROWS[] = {
    {"Tab moves through the form", WM_KEYDOWN, VK_TAB, false, "Tab"},
    {"Enter submits", WM_KEYDOWN, VK_RETURN, false, "Enter"},
    {"Space presses a button", WM_KEYDOWN, VK_SPACE, false, "Space"},
    {"an arrow moves in a list", WM_KEYDOWN, VK_DOWN, false, "Down"},
    {"Delete deletes", WM_KEYDOWN, VK_DELETE, false, "Delete"},
    {"Ctrl+C copies", WM_KEYDOWN, 'C', true, "Ctrl+C"},
    {"Ctrl+V pastes", WM_KEYDOWN, 'V', true, "Ctrl+V"},
    {"N without Ctrl is typing", WM_KEYDOWN, 'N', false, "78"},
    {"Ctrl+N opens no browser window", WM_KEYDOWN, 'N', true, ""},
    {"Ctrl+P opens no print dialog", WM_KEYDOWN, 'P', true, ""},
    {"Ctrl+O opens no file", WM_KEYDOWN, 'O', true, ""},
    {"Backspace goes nowhere back", WM_KEYDOWN, VK_BACK, false, ""},
    {"Alt+Left goes nowhere back", WM_SYSKEYDOWN, VK_LEFT, false, ""},
    {"the keyboard's browser-back key goes nowhere", WM_KEYDOWN, VK_BROWSER_BACK, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageKeys, ::testing::ValuesIn(KEY_ROWS));

} // namespace
