// SPDX-License-Identifier: Apache-2.0
// What page events make the popup show: the title as caption, the popup shown
// by a proper title or by the completed document, the "hidden" and
// "scrollbar" options, and the slide running on a popup that is still hidden.
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace {

// No size options: 510 x 430, centred on the screen.
const RECT CENTRED = {257, 169, 767, 599};
const int LATER_TITLE_AT = 190;

enum TitleSource { PAGE_TITLE, EMPTY_TITLE, NULL_TITLE };

struct TitleRow {
    const char* what;
    const char* document; // the first argument
    const char* options;
    const char* title; // the page's <title>; none when null
    TitleSource source;
    const char* laterTitle; // fired at LATER_TITLE_AT when not null
    std::vector<std::string> timeline;
    const char* control;
};

void PrintTo(const TitleRow& row, std::ostream* out) {
    *out << row.what;
}

std::string Seen(DWORD ms, bool shown, const std::string& caption) {
    return TimelineLine(ms, shown, CENTRED, "none", caption, true);
}

// Before the page's first events: hidden, host hidden, no caption.
const std::string AT_START = TimelineLine(0, false, CENTRED, "none", "", false);

// When a page's events are first seen, a millisecond after they come: the
// page's own title 25 ms after Navigate, the completed document 32 ms after
// it; a page without a title completes 24 ms after it.
const DWORD TITLE_SEEN = 26;
const DWORD COMPLETE_SEEN = 33;
const DWORD UNTITLED_COMPLETE_SEEN = 25;

class PageEvents : public ::testing::TestWithParam<TitleRow> {};

TEST_P(PageEvents, CaptionAndVisibility) {
    const TitleRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe ") + row.document +
                           (row.options[0] ? " " : "") + row.options;
    scenario.files = {{"C:\\Apps\\" + std::string(row.document), PageWithTitle(row.title)}};
    scenario.closeAt = 300;
    scenario.sampleUntil = 300;
    const TitleSource source = row.source;
    const bool later = row.laterTitle != nullptr;
    scenario.setup = [source, later] {
        if (source == EMPTY_TITLE)
            SimBrowserSetTitleOverride(u"", 0);
        if (source == NULL_TITLE)
            SimBrowserSetTitleOverride(nullptr, 0);
        if (later)
            SimAt(LATER_TITLE_AT, [] { FireTitleEvent(u"Later"); });
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(report.timeline, row.timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("control"), row.control);
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

const std::string LONG_TITLE = [] {
    std::string title;
    for (int i = 0; i < 60; ++i)
        title += "Offer" + std::to_string(i % 10) + "abcd";
    return title; // 600 characters
}();

const char SHOWN_TWICE[] = "put_Visible [-1,-1] refresh 0 scroll unset";
const char SHOWN_ONCE[] = "put_Visible [-1] refresh 0 scroll unset";

const TitleRow TITLE_ROWS[] = {
    {"a proper title becomes the caption",
     "page.htm",
     "",
     "Spring offer",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "Spring offer")},
     SHOWN_TWICE},
    {"a title with a backslash is ignored; the completed document shows the popup",
     "page.htm",
     "",
     "C:\\docs\\offer",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(COMPLETE_SEEN, true, "")},
     SHOWN_ONCE},
    {"a page without a title reports its path, which is ignored",
     "page.htm",
     "",
     nullptr,
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(UNTITLED_COMPLETE_SEEN, true, "")},
     SHOWN_ONCE},
    {"the first argument in another case is no title",
     "promo.htm",
     "",
     "PROMO.HTM",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(COMPLETE_SEEN, true, "")},
     SHOWN_ONCE},
    {"a 600-character title leaves 255 in the caption",
     "page.htm",
     "",
     LONG_TITLE.c_str(),
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, LONG_TITLE.substr(0, 255))},
     SHOWN_TWICE},
    {"hidden=on: an accepted title still shows the popup",
     "page.htm",
     "hidden=on",
     "Offer",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "Offer")},
     SHOWN_ONCE},
    {"hidden=on with an empty title: accepted, so shown with an empty caption",
     "page.htm",
     "hidden=on",
     "Offer",
     EMPTY_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "")},
     SHOWN_ONCE},
    {"hidden=on with a null title: read as empty, so shown",
     "page.htm",
     "hidden=on",
     "Offer",
     NULL_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "")},
     SHOWN_ONCE},
    {"hidden=on, no proper title: hidden, host shown, until a later title shows it",
     "page.htm",
     "hidden=on",
     nullptr,
     PAGE_TITLE,
     "Later",
     {AT_START, Seen(UNTITLED_COMPLETE_SEEN, false, ""), Seen(LATER_TITLE_AT + 1, true, "Later")},
     SHOWN_ONCE},
    {"hidden=ON counts as on",
     "page.htm",
     "hidden=ON",
     nullptr,
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(UNTITLED_COMPLETE_SEEN, false, "")},
     "put_Visible [] refresh 0 scroll unset"},
    {"hidden=yes is not on",
     "page.htm",
     "hidden=yes",
     nullptr,
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(UNTITLED_COMPLETE_SEEN, true, "")},
     SHOWN_ONCE},
    {"scrollbar=No switches the body's scroll bars off",
     "page.htm",
     "scrollbar=No",
     "Offer",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "Offer")},
     "put_Visible [-1,-1] refresh 0 scroll \"no\""},
    {"scrollbar=yes leaves the body alone",
     "page.htm",
     "scrollbar=yes",
     "Offer",
     PAGE_TITLE,
     nullptr,
     {AT_START, Seen(TITLE_SEEN, true, "Offer")},
     SHOWN_TWICE},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageEvents, ::testing::ValuesIn(TITLE_ROWS));

// With "animate" and "hidden" "on" the steps move and clip the hidden popup;
// a later title shows it where the latest step put it, and the slide goes on.
TEST(PageEventsSlide, HiddenPopupSlidesAndIsShownWhereItStands) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe page.htm hidden=on&animate=1";
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle(nullptr)}};
    scenario.closeAt = 260;
    scenario.sampleUntil = 260;
    scenario.setup = [] { SimAt(LATER_TITLE_AT, [] { FireTitleEvent(u"Later"); }); };
    ScenarioReport report = RunScenario(scenario);

    auto step = [](DWORD ms, bool shown, LONG offset, const char* caption) {
        const RECT& work = SCENARIO_WORK_AREA;
        const LONG top = work.bottom - 430 + offset;
        RECT rect = {work.right - 510, top, work.right, top + 430};
        return TimelineLine(ms, shown, rect, RectText(0, 0, 510, 430 - offset), caption, true);
    };
    // The untitled page completes at 24 ms; the timer's ticks come on every
    // third tick of the system's clock from there.
    const std::vector<std::string> timeline = {
        AT_START,
        step(UNTITLED_COMPLETE_SEEN, false, 91, ""),
        step(79, false, 82, ""),
        step(126, false, 73, ""),
        step(172, false, 64, ""),
        step(LATER_TITLE_AT + 1, true, 64, "Later"),
        step(219, true, 55, "Later"),
    };
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("shape"), "class CORVALE style 0x16CF0000 ex 0x00000080");
}

// What the handlers do and in which order, from the first turn of the loop to
// the close: the calls that caption, clip, move, time and show the popup
// (hwnd#1), the host (hwnd#2) and the control. The page's events come in the control's order, the
// title before the completed document.
const std::vector<std::string> HANDLER_CALL_PREFIXES = {
    "SetWindowTextA(",
    "ShowWindow(hwnd#1",
    "ShowWindow(hwnd#2",
    "IWebBrowser2::put_Visible(",
    "CreateRectRgn(",
    "SetWindowRgn(",
    "SystemParametersInfoA(",
    "SetWindowPos(hwnd#1",
    "SetTimer(",
    "IHTMLBodyElement::put_scroll(",
};

void ReportHandlerCalls() {
    const std::vector<std::string> calls = SimCallsSince(SimProcessStartMark());
    std::string text;
    bool inLoop = false;
    for (const std::string& call : calls) {
        inLoop = inLoop || call.compare(0, 12, "GetMessageA(") == 0;
        if (!inLoop)
            continue;
        for (const std::string& prefix : HANDLER_CALL_PREFIXES) {
            if (call.compare(0, prefix.size(), prefix) == 0)
                text += (text.empty() ? "" : " | ") + call;
        }
    }
    SimReport("handler calls: %s", text.c_str());
}

std::vector<std::string> SplitCalls(const std::string& text) {
    std::vector<std::string> calls;
    const std::string separator = " | ";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        calls.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return calls;
}

struct HandlerRow {
    const char* what;
    const char* options;
    const char* title; // the page's <title>; none when null
    std::vector<std::string> calls;
};

void PrintTo(const HandlerRow& row, std::ostream* out) {
    *out << row.what;
}

class PageHandlerCalls : public ::testing::TestWithParam<HandlerRow> {};

TEST_P(PageHandlerCalls, InOrder) {
    const HandlerRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe page.htm ") + row.options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle(row.title)}};
    // Closed after the page has loaded and before the slide's first tick.
    scenario.closeAt = 40;
    scenario.sampleUntil = 40;
    scenario.setup = [] { SimAddReturnProbe(ReportHandlerCalls); };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(SplitCalls(report.Fact("handler calls")), row.calls), "") << report.raw;
}

std::string SlideMove(LONG offset) {
    std::ostringstream call;
    call << "SetWindowPos(hwnd#1, null, " << 1024 - 510 << ", " << 728 - 430 + offset
         << ", 0, 0, NOSIZE|NOZORDER|NOACTIVATE|NOSENDCHANGING)";
    return call.str();
}

const char SHOW_HOST[] = "ShowWindow(hwnd#2, 5)";
const char SHOW_CONTROL[] = "IWebBrowser2::put_Visible(-1)";
const char SHOW_POPUP[] = "ShowWindow(hwnd#1, 5)";

const HandlerRow HANDLER_ROWS[] = {
    {"title: caption, then host, control and popup shown; completion: one slide step, the "
     "timer, the scroll bars, then host, control and popup shown",
     "animate=1&scrollbar=no",
     "Offer",
     {"SetWindowTextA(hwnd#1, \"Offer\")", SHOW_HOST, SHOW_CONTROL, SHOW_POPUP,
      "CreateRectRgn(0, 0, 510, 339)", "SetWindowRgn(hwnd#1, hrgn#1, 1)",
      "SystemParametersInfoA(0x30, 0, 0x0)", SlideMove(91), "SetTimer(hwnd#1, 0x1, 40, null)",
      "IHTMLBodyElement::put_scroll(\"no\")", SHOW_HOST, SHOW_CONTROL, SHOW_POPUP}},
    {"hidden=on and no proper title: completion shows the host and stops",
     "hidden=on",
     nullptr,
     {SHOW_HOST}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageHandlerCalls, ::testing::ValuesIn(HANDLER_ROWS));

} // namespace
