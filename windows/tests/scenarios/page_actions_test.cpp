// SPDX-License-Identifier: Apache-2.0
// What the page itself does to the popup: links it follows and windows it
// opens (handed to the shell with "links" at "browser"), window.close(), and
// window.external.close(code), which also chooses the exit code.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_process.h"
#include "tests/support/event_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Runs the popup on a local page, lets the page act at virtual time 100 and compares the facts
// reported when the run returns. PageScenario describes the run, WithAction adds the report and
// schedules the action, and RunScenario plays it; the tests then read back by label what
// ReportPageActions wrote. The end time separates the outcomes: ACTION_AT means that the page
// closed the popup, CLOSE_AT that it stayed until the scheduled close.
const char PAGE_LINE[] = "C:\\Apps\\pop.exe page.htm ";
// Must stay below CLOSE_AT, with room for the later call at ACTION_AT + 100. If the two times were
// equal, "ended at" could not tell a close by the page from the scheduled one.
const DWORD ACTION_AT = 100;
const DWORD CLOSE_AT = 300;

// The options follow the trailing space of PAGE_LINE without quotes, so they must not contain a
// space themselves. next.htm is there as a local target for links and windows; its title "Next"
// shows in the caption once it has replaced the page.
Scenario PageScenario(const std::string& options) {
    Scenario scenario;
    scenario.commandLine = PAGE_LINE + options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")},
                      {"C:\\Apps\\next.htm", PageWithTitle("Next")}};
    scenario.closeAt = CLOSE_AT;
    scenario.sampleUntil = CLOSE_AT;
    return scenario;
}

// When the run ended and what the control recorded of the page's actions.
void ReportPageActions() {
    // The time is virtual, so the tests compare it exactly, with no tolerance.
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
    const SimBrowserRecord& control = SimBrowser();
    SimReport("links cancelled: %d", control.linksCancelled);
    // The text before the colon is the label the tests pass to Fact, and the rest is compared
    // whole. A change of wording here has to be made in NONE_CANCELLED and in the rows as well.
    SimReport("new windows: cancelled %d opened %d", control.newWindowsCancelled,
              control.newWindowsOpened);
    SimReport("closings: cancelled %d by the control %d", control.closingsCancelled,
              control.closedItself);
    std::string external;
    for (const SimExternalCall& call : control.externalCalls) {
        char text[160];
        // snprintf cuts an entry at 159 characters. The entries expected below have about 75, so
        // only a much longer name would lose its end. The casts print each result as eight
        // hexadecimal digits, also when it is negative as a signed number.
        snprintf(text, sizeof text,
                 "%s: external 0x%08X object %d names 0x%08X id %d invoke 0x%08X",
                 call.name.c_str(), static_cast<unsigned>(call.external), call.gotObject ? 1 : 0,
                 static_cast<unsigned>(call.names), static_cast<int>(call.id),
                 static_cast<unsigned>(call.invoke));
        external += (external.empty() ? "" : "; ") + std::string(text);
    }
    // Written even when no call was made: the empty value is what ExternalCloseNever compares.
    SimReport("external calls: %s", external.c_str());
}

// Works on its own copy of the scenario and replaces any setup that copy had; a test that needs
// more setup has to wrap this one. The action is captured by value because it runs later, when
// this function has long returned.
Scenario WithAction(Scenario scenario, std::function<void()> action) {
    scenario.setup = [action] {
        SimAddReturnProbe(ReportPageActions);
        SimAt(ACTION_AT, action);
    };
    return scenario;
}

std::string ShellOpen(const std::string& address) {
    return "NULL open " + address + " \"\" NULL 5";
}

// --- links -----------------------------------------------------------------------

struct LinkRow {
    const char* what;
    // Appended to the command line as it stands; an empty text runs the popup without options.
    const char* options;
    std::function<void()> action;
    const char* shell;     // the shell's calls, as the harness writes them
    const char* cancelled; // links cancelled
    const char* windows;   // new windows
    const char* caption;   // at the close
};

// GoogleTest finds this by the type of its argument and names the row in a failure by its
// description instead of dumping its bytes.
void PrintTo(const LinkRow& row, std::ostream* out) {
    *out << row.what;
}

// Adds nothing to the base class; it only ties the row type to the TEST_P and its
// INSTANTIATE_TEST_SUITE_P.
class Links : public ::testing::TestWithParam<LinkRow> {};

TEST_P(Links, WebAddressesGoToTheShellAndThePopupStays) {
    const LinkRow& row = GetParam();
    ScenarioReport report = RunScenario(WithAction(PageScenario(row.options), row.action));
    EXPECT_EQ(report.Fact("shell"), row.shell) << report.raw;
    EXPECT_EQ(report.Fact("links cancelled"), row.cancelled);
    EXPECT_EQ(report.Fact("new windows"), row.windows);
    // The reported caption carries quotation marks, so the bare title of the row is wrapped before
    // the two are compared.
    EXPECT_EQ(report.Fact("caption"), std::string("\"") + row.caption + "\"");
    EXPECT_EQ(report.Fact("ended at"), std::to_string(CLOSE_AT)) << "the popup stays open";
    EXPECT_EQ(report.Fact("faults"), "");
}

const char NONE_CANCELLED[] = "cancelled 0 opened 0";

// The caption alone does not prove that a link was stopped: a web link that loads without the
// option also leaves "Offer". Read it together with the count of cancelled links. For the first
// row that count is 1 and the shell has one call; for the same kind of link without the option it
// is 0 and the shell has none.
const LinkRow LINK_ROWS[] = {
    {"a followed http link goes to the shell", "links=browser",
     [] { SimBrowserFollowLink("http://example.com/offer?id=7"); },
     "NULL open http://example.com/offer?id=7 \"\" NULL 5", "1", NONE_CANCELLED, "Offer"},
    {"a followed https link goes to the shell", "LINKS=Browser",
     [] { SimBrowserFollowLink("https://example.com/"); },
     "NULL open https://example.com/ \"\" NULL 5", "1", NONE_CANCELLED, "Offer"},
    {"a local link loads in the popup as always", "links=browser",
     [] { SimBrowserFollowLink("C:\\Apps\\next.htm"); }, "", "0", NONE_CANCELLED, "Next"},
    {"a frame's web navigation is cancelled, and nothing goes to the shell", "links=browser",
     [] { SimBrowserFollowLink("http://example.com/ad", true); }, "", "1", NONE_CANCELLED, "Offer"},
    {"a scheme in capitals is no web address", "links=browser",
     [] { SimBrowserFollowLink("HTTP://example.com/"); }, "", "0", NONE_CANCELLED, "Offer"},
    {"window.open of a web address: NewWindow3 cancelled, the shell opens it", "links=browser",
     [] { SimBrowserOpenWindow("http://example.com/more"); },
     "NULL open http://example.com/more \"\" NULL 5", "0", "cancelled 1 opened 0", "Offer"},
    {"window.open of a local page opens the control's window as always", "links=browser",
     [] { SimBrowserOpenWindow("C:\\Apps\\next.htm"); }, "", "0", "cancelled 0 opened 1", "Offer"},
    {"without the option a web link loads in the popup as always", "",
     [] { SimBrowserFollowLink("http://example.com/offer"); }, "", "0", NONE_CANCELLED, "Offer"},
    {"without the option window.open opens the control's window", "",
     [] { SimBrowserOpenWindow("http://example.com/more"); }, "", "0", "cancelled 0 opened 1",
     "Offer"},
    {"links=popup is no option", "links=popup",
     [] { SimBrowserFollowLink("http://example.com/offer"); }, "", "0", NONE_CANCELLED, "Offer"},
    // The page boundary: no frame of another zone, no window without the user.
    {"without the option a frame's web navigation is cancelled too", "",
     [] { SimBrowserFollowLink("https://example.com/ad", true); }, "", "1", NONE_CANCELLED,
     "Offer"},
    {"a frame's ftp navigation is cancelled", "",
     [] { SimBrowserFollowLink("ftp://example.com/x", true); }, "", "1", NONE_CANCELLED, "Offer"},
    {"a frame's local page loads", "links=browser",
     [] { SimBrowserFollowLink("C:\\Apps\\next.htm", true); }, "", "0", NONE_CANCELLED, "Offer"},
    {"a frame's file: address loads", "",
     [] { SimBrowserFollowLink("file:///C:/Apps/next.htm", true); }, "", "0", NONE_CANCELLED,
     "Offer"},
    {"a frame the page fills itself (about:blank) loads", "",
     [] { SimBrowserFollowLink("about:blank", true); }, "", "0", NONE_CANCELLED, "Offer"},
    {"a script's window.open without the user: nothing opens, nothing goes to the shell",
     "links=browser", [] { SimBrowserOpenWindow("http://example.com/more", 0); }, "", "0",
     "cancelled 1 opened 0", "Offer"},
    {"without the option a script's window.open opens no window of the control's either", "",
     [] { SimBrowserOpenWindow("http://example.com/more", 0); }, "", "0", "cancelled 1 opened 0",
     "Offer"},
    {"a window opened as the page unloads counts as no user's", "links=browser",
     [] { SimBrowserOpenWindow("http://example.com/bye", 0x1); }, "", "0", "cancelled 1 opened 0",
     "Offer"},
    {"the user's own \"open in new window\" goes to the shell", "links=browser",
     [] { SimBrowserOpenWindow("http://example.com/more", 0x80); },
     "NULL open http://example.com/more \"\" NULL 5", "0", "cancelled 1 opened 0", "Offer"},
    {"a click whose script opens three web windows opens the browser once", "links=browser",
     [] { SimBrowserOpenWindow("http://example.com/storm", 0x2, 3); },
     "NULL open http://example.com/storm \"\" NULL 5", "0", "cancelled 3 opened 0", "Offer"},
    {"two clicks, each opening a web window: the browser twice", "links=browser",
     [] {
         // Two separate calls stand for two clicks, so the shell is called twice, in this order.
         // The row before asks for three windows in a single call and expects one shell call.
         SimBrowserOpenWindow("http://example.com/one");
         SimBrowserOpenWindow("http://example.com/two");
     },
     "NULL open http://example.com/one \"\" NULL 5; NULL open http://example.com/two \"\" NULL 5",
     "0", "cancelled 2 opened 0", "Offer"},
    // A window of a local page opens only for the popup's own page: not for a
    // web page it was led to, and never for another machine's share.
    {"a web page's window.open of a local page opens nothing", "",
     [] {
         // The order matters: the popup is on the web page when the window is asked for. The same
         // call made from page.htm opens a window, as an earlier row shows.
         SimBrowserFollowLink("http://example.com/offer");
         SimBrowserOpenWindow("C:\\Apps\\next.htm");
     },
     "", "0", "cancelled 1 opened 0", "Offer"},
    {"window.open of another host's share opens nothing", "",
     [] { SimBrowserOpenWindow("\\\\other\\share\\page.htm"); }, "", "0", "cancelled 1 opened 0",
     "Offer"},
    {"a storm of twenty window.open calls as the page loads opens nothing", "links=browser",
     [] {
         // Each of the twenty requests is counted on its own, hence "cancelled 20", while the
         // shell must not be called even once.
         for (int i = 0; i < 20; ++i)
             SimBrowserOpenWindow("http://example.com/storm", 0);
     },
     "", "0", "cancelled 20 opened 0", "Offer"},
};

// GoogleTest numbers the tests by their place in the table, so a row inserted in the middle shifts
// the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Rows, Links, ::testing::ValuesIn(LINK_ROWS));

// --- window.close() ---------------------------------------------------------------

struct ClosingRow {
    const char* what;
    const char* options;
};

void PrintTo(const ClosingRow& row, std::ostream* out) {
    *out << row.what;
}

class WindowClosing : public ::testing::TestWithParam<ClosingRow> {};

// The control's own closing is cancelled, so it neither asks the user nor
// drops its page; the popup closes as a close by the user does, with 0.
TEST_P(WindowClosing, CancelsTheControlsClosingAndClosesThePopup) {
    ScenarioReport report =
        RunScenario(WithAction(PageScenario(GetParam().options), [] { SimBrowserScriptClose(); }));
    // An end at 100 instead of 300 shows that the script's call closed the popup, not the
    // scheduled close.
    EXPECT_EQ(report.Fact("ended at"), std::to_string(ACTION_AT)) << report.raw;
    EXPECT_EQ(report.Fact("closings"), "cancelled 1 by the control 0");
    EXPECT_EQ(report.Fact("quit posts"), "1");
    EXPECT_EQ(report.Fact("boxes"), "") << "no question to the user";
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// Every row expects the same facts: the options must not change how a script's close ends the run.
const ClosingRow CLOSING_ROWS[] = {
    {"without options", ""},
    {"with the slide and a corner", "animate=1&corner=top-left"},
    {"while hidden", "hidden=on"},
    {"with activate=no", "activate=no"},
};

INSTANTIATE_TEST_SUITE_P(Rows, WindowClosing, ::testing::ValuesIn(CLOSING_ROWS));

// --- window.external.close(code) -----------------------------------------------

using eventtest::Bool;
using eventtest::Long;

// The type tag has to agree with the member that is filled, since a reader of the VARIANT picks
// the member by the tag.
VARIANT Real(double value) {
    VARIANT v = eventtest::Empty();
    V_VT(&v) = VT_R8;
    V_R8(&v) = value;
    return v;
}

// The simulated control copies the text when the call is asked for.
VARIANT Text(const WCHAR* value) {
    // The cast only satisfies the parameter type. A literal has no length prefix and was not
    // allocated as a BSTR, so it must not be freed as one.
    return eventtest::Text(const_cast<BSTR>(value));
}

struct ExternalRow {
    const char* what;
    const char* name;
    // In the order the script writes them: {Long(3), Long(9)} is close(3, 9) and ends with 3.
    std::vector<VARIANT> args;
    int exitCode;
    // Kept apart from the exit code because 0 is ambiguous: close(256) closes the popup with 0,
    // and an unknown name leaves it open until the user's close, also with 0.
    bool closes;
};

void PrintTo(const ExternalRow& row, std::ostream* out) {
    *out << row.what;
}

class ExternalClose : public ::testing::TestWithParam<ExternalRow> {};

TEST_P(ExternalClose, ClosesWithTheCodeItIsGiven) {
    const ExternalRow& row = GetParam();
    // Captures a copy of the row, not the reference, so the action holds its own name and
    // arguments when it runs.
    Scenario scenario =
        WithAction(PageScenario(""), [row] { SimBrowserCallExternal(row.name, row.args); });
    scenario.exitStatus = row.exitCode;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, std::to_string(row.exitCode)) << report.raw;
    EXPECT_EQ(report.exitStatus, row.exitCode);
    EXPECT_EQ(report.Fact("ended at"), std::to_string(row.closes ? ACTION_AT : CLOSE_AT));
    // The record repeats the name as the page spelled it, so "Close" is expected with its capital.
    // For an unknown name the lookup itself fails, the id stays -1 and the invoke result is an
    // error too.
    const std::string known =
        std::string(row.name) +
        ": external 0x00000000 object 1 names 0x00000000 id 1 invoke 0x00000000";
    const std::string unknown = std::string(row.name) +
                                ": external 0x00000000 object 1 names 0x80020006 id -1 invoke "
                                "0x80004005";
    EXPECT_EQ(report.Fact("external calls"), row.closes ? known : unknown);
    // Holds for both outcomes: whether the page or the user closes the popup, the run posts one
    // quit.
    EXPECT_EQ(report.Fact("quit posts"), "1");
}

// Whole numbers from 0 to 255 become the exit code, also when they come as a double: 2.0 gives 2.
// Values outside the range, fractions, strings, booleans and a missing argument still close the
// popup, but with 0.
const ExternalRow EXTERNAL_ROWS[] = {
    {"close(0)", "close", {Long(0)}, 0, true},
    {"close(7)", "close", {Long(7)}, 7, true},
    {"close(255)", "close", {Long(255)}, 255, true},
    {"close(-1) gives 0", "close", {Long(-1)}, 0, true},
    {"close(256) gives 0", "close", {Long(256)}, 0, true},
    {"close(2) as a script's double", "close", {Real(2.0)}, 2, true},
    {"close(2.5) gives 0", "close", {Real(2.5)}, 0, true},
    {"close(\"7\"), a string, gives 0", "close", {Text(u"7")}, 0, true},
    {"close(true) gives 0", "close", {Bool(VARIANT_TRUE)}, 0, true},
    {"close() without an argument gives 0", "close", {}, 0, true},
    {"close(3, 9): the first argument counts", "close", {Long(3), Long(9)}, 3, true},
    {"Close(4): names without regard to case", "Close", {Long(4)}, 4, true},
    {"an unknown name: the page gets an error, the popup stays", "quit", {Long(5)}, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, ExternalClose, ::testing::ValuesIn(EXTERNAL_ROWS));

// The first close chooses the code; the popup closes once.
TEST(ExternalCloseTwice, TheFirstCodeStands) {
    // Both calls are made in one action, so the second comes when the first has already chosen 3.
    // It must neither change the code to 4 nor post a second quit.
    Scenario scenario = WithAction(PageScenario(""), [] {
        SimBrowserCallExternal("close", {Long(3)});
        SimBrowserCallExternal("close", {Long(4)});
    });
    scenario.exitStatus = 3;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "3") << report.raw;
    EXPECT_EQ(report.Fact("quit posts"), "1");
}

// A page the popup was led to (a web link without "links" at "browser") has
// window.external in its reach, but its calls do not count: the popup stays
// and the user's close ends the run with 0.
TEST(ExternalCloseFromAnotherPage, DoesNotCount) {
    // The call is scheduled from within the action, after the link was followed, so it comes from
    // the page the popup was led to.
    Scenario scenario = WithAction(PageScenario(""), [] {
        SimBrowserFollowLink("http://example.com/evil");
        SimAt(ACTION_AT + 100, [] { SimBrowserCallExternal("close", {Long(9)}); });
    });
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "0") << report.raw;
    EXPECT_EQ(report.Fact("ended at"), std::to_string(CLOSE_AT)) << "the popup stays open";
    // The page is answered as if the call had worked, with the same results as a close that
    // counts. Only the end time and the exit code show that it was ignored.
    EXPECT_EQ(report.Fact("external calls"),
              "close: external 0x00000000 object 1 names 0x00000000 id 1 invoke 0x00000000");
    EXPECT_EQ(report.Fact("faults"), "");
}

// A run without such a call still ends with 0 when the user closes it.
TEST(ExternalCloseNever, TheUsersCloseEndsWithZero) {
    // The empty action still goes through WithAction, because that installs the probe that reports
    // "external calls".
    ScenarioReport report = RunScenario(WithAction(PageScenario(""), [] {}));
    EXPECT_EQ(report.exitCode, "0");
    EXPECT_EQ(report.Fact("external calls"), "");
}

} // namespace
