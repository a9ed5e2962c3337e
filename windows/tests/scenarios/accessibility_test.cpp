// SPDX-License-Identifier: Apache-2.0
// What screen readers are told of the popup in whole runs: the role and name
// annotated on its window, the alert a toast raises as it first shows, and a
// system without the accessibility library, where the popup shows all the
// same.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_accessibility_control.h"
#include "sim_desktop.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const char PAGE_LINE[] = "C:\\Apps\\pop.exe page.htm ";
const char ACC_PROP_SERVICES[] = "CoCreateInstance({B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}";
const char ALERT[] = "NotifyWinEvent(EVENT_SYSTEM_ALERT, hwnd#1, OBJID_CLIENT, CHILDID_SELF)";
const char SHOW[] = "ShowWindow(hwnd#1, 5)";
const char SHOW_NO_ACTIVATE[] = "ShowWindow(hwnd#1, 8)";

// The popup's annotations, the service objects still alive, and in order the
// calls that make them and show the popup.
void ReportAccessibility() {
    HWND popup = SimFindWindow("CORVALE");
    SimReport("role: %s", SimAccessibleProperty(popup, OBJID_CLIENT, PROPID_ACC_ROLE).c_str());
    SimReport("name: %s", SimAccessibleProperty(popup, OBJID_CLIENT, PROPID_ACC_NAME).c_str());
    SimReport("alive: %d", SimAccPropServicesAlive());
    int index = 0;
    for (const std::string& call : SimCallsSince(0, {ACC_PROP_SERVICES, "IAccPropServices::",
                                                     "NotifyWinEvent", SHOW, SHOW_NO_ACTIVATE}))
        SimReport("call %03d: %s", ++index, call.c_str());
}

std::vector<std::string> Calls(const ScenarioReport& report) {
    return report.FactsStartingWith("call ");
}

Scenario AccessibilityScenario(const std::string& options, const char* title = "Offer") {
    Scenario scenario;
    scenario.commandLine = PAGE_LINE + options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle(title)}};
    scenario.sample = false;
    scenario.setup = [] { SimAddReturnProbe(ReportAccessibility); };
    return scenario;
}

std::string RoleCall(int role) {
    return "IAccPropServices::SetHwndProp(hwnd#1, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, "
           "VT_I4 " +
           std::to_string(role) + ") = S_OK";
}

std::string NameCall(const char* name) {
    return std::string("IAccPropServices::SetHwndPropStr(hwnd#1, OBJID_CLIENT, CHILDID_SELF, "
                       "PROPID_ACC_NAME, text \"") +
           name + "\") = S_OK";
}

const std::string SERVICES_MADE =
    std::string(ACC_PROP_SERVICES) + ", NULL, 0x1, {6E26E776-04F0-495D-80E4-3330352E3169}) = S_OK";

struct AccessibilityRow {
    const char* what;
    const char* options;
    const char* role; // as annotated; empty for none
    std::vector<std::string> calls;
    // A form=json popup closed without an answer ends with 3.
    int exitStatus = 0;
};

void PrintTo(const AccessibilityRow& row, std::ostream* out) {
    *out << row.what;
}

class PopupAccessibility : public ::testing::TestWithParam<AccessibilityRow> {};

// The role and name before the popup is first shown, the alert after; the
// first show only (the page's title shows it, its completion again).
TEST_P(PopupAccessibility, AnnotatedAndAlertedAsItsKind) {
    const AccessibilityRow& row = GetParam();
    Scenario scenario = AccessibilityScenario(row.options);
    scenario.exitStatus = row.exitStatus;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("role"), row.role) << report.raw;
    EXPECT_EQ(report.Fact("name"), row.role[0] != 0 ? "text \"Offer\"" : "") << report.raw;
    EXPECT_EQ(report.Fact("alive"), "0");
    EXPECT_EQ(DiffLines(Calls(report), row.calls), "") << report.raw;
}

const AccessibilityRow ACCESSIBILITY_ROWS[] = {
    {"a plain popup: no call of its own", "", "", {SHOW, SHOW}},
    {"a sliding toast",
     "animate=1",
     "VT_I4 8",
     {SERVICES_MADE, RoleCall(8), NameCall("Offer"), SHOW, ALERT, SHOW}},
    {"a toast in a corner without the slide",
     "corner=top-left",
     "VT_I4 8",
     {SERVICES_MADE, RoleCall(8), NameCall("Offer"), SHOW, ALERT, SHOW}},
    {"a toast shown without the focus",
     "corner=top-left&activate=no",
     "VT_I4 8",
     {SERVICES_MADE, RoleCall(8), NameCall("Offer"), SHOW_NO_ACTIVATE, ALERT, SHOW_NO_ACTIVATE}},
    {"a quiet toast: its role, no alert",
     "animate=1&announce=no",
     "VT_I4 8",
     {SERVICES_MADE, RoleCall(8), NameCall("Offer"), SHOW, SHOW}},
    {"a form page: a dialog, no alert",
     "form=json",
     "VT_I4 18",
     {SERVICES_MADE, RoleCall(18), NameCall("Offer"), SHOW, SHOW},
     3},
    {"announce=no on a plain popup changes nothing", "announce=no", "", {SHOW, SHOW}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PopupAccessibility, ::testing::ValuesIn(ACCESSIBILITY_ROWS));

// Without the library the class is not registered: nothing is annotated,
// the alert still goes (it is the window manager's, not the library's) and
// the popup shows and closes as ever.
TEST(PopupAccessibility, WithoutTheAccessibilityLibrary) {
    Scenario scenario = AccessibilityScenario("corner=top-left");
    scenario.setup = [] {
        SimSetAccessibilityMissing(true);
        SimAddReturnProbe(ReportAccessibility);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.exitCode, "0") << report.raw;
    EXPECT_EQ(report.Fact("role"), "");
    EXPECT_EQ(report.Fact("name"), "");
    const std::vector<std::string> calls = {
        std::string(ACC_PROP_SERVICES) +
            ", NULL, 0x1, {6E26E776-04F0-495D-80E4-3330352E3169}) = REGDB_E_CLASSNOTREG",
        SHOW, ALERT, SHOW};
    EXPECT_EQ(DiffLines(Calls(report), calls), "") << report.raw;
}

// A page that takes its title only after it has shown: no name at the show
// (the system's own, the empty caption, stands), the title's when it comes.
TEST(PopupAccessibility, NameFollowsALaterTitle) {
    Scenario scenario = AccessibilityScenario("corner=top-left", nullptr);
    scenario.setup = [] {
        SimAddReturnProbe(ReportAccessibility);
        SimAt(200, [] { FireTitleEvent(u"Later"); });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("name"), "text \"Later\"") << report.raw;
    // The role is set again with the name: one way to annotate.
    const std::vector<std::string> calls = {
        SERVICES_MADE, RoleCall(8),       SHOW, ALERT, SERVICES_MADE,
        RoleCall(8),   NameCall("Later"), SHOW};
    EXPECT_EQ(DiffLines(Calls(report), calls), "") << report.raw;
}

} // namespace
