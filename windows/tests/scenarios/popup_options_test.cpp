// SPDX-License-Identifier: Apache-2.0
// What the launch options make of the popup: its class, styles, size,
// position, region and icons, from the calls that shaped it before the loop
// and from what is seen once the page has loaded.
#include "scenario_harness.h"

#include "sim_desktop.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace popup_calls;

// The sizing step's outer width for a client width: one scroll bar and the
// sizing frame on both sides.
int Sized(int clientWidth) {
    return clientWidth + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
}

struct ShapeRow {
    const char* what;
    const char* options;
    std::vector<std::string> startup;
    const char* shape; // once shown
    RECT seenAt;       // where the popup is seen once the page has loaded
    const char* region;
};

void PrintTo(const ShapeRow& row, std::ostream* out) {
    *out << row.what;
}

class PopupOptions : public ::testing::TestWithParam<ShapeRow> {};

TEST_P(PopupOptions, ShapeAndPlace) {
    const ShapeRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    ScenarioReport report = RunScenario(scenario);

    EXPECT_EQ(DiffLines(report.startupCalls, row.startup), "") << report.raw;
    EXPECT_EQ(report.Fact("shape"), std::string("class CORVALE ") + row.shape);
    // Shaped and hidden before the page's events; shown by its title, which
    // comes 25 ms after Navigate.
    const std::vector<std::string> timeline = {
        TimelineLine(0, false, row.seenAt, row.region, "", false),
        TimelineLine(26, true, row.seenAt, row.region, "Offer", true)};
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

const ShapeRow SHAPE_ROWS[] = {
    {"no options: 510 x 430, centred, every frame part, no region",
     "",
     {Create("0x0", "0x2CF0000", 510, 430), Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      HIDE},
     "style 0x16CF0000 ex 0x00000000",
     {257, 169, 767, 599},
     "none"},
    {"only a width: created that wide, no sizing step and no region even with region=yes",
     "width=300&region=yes",
     {Create("0x0", "0x2CF0000", 300, 430), Centre(362, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      HIDE},
     "style 0x16CF0000 ex 0x00000000",
     {362, 169, 662, 599},
     "none"},
    {"a width that reads as no number: default width, then asked for a client of one scroll "
     "bar, which the system widens to the popup's minimum tracking width",
     "width=abc&height=200",
     {Create("0x0", "0x2CF0000", 510, 200), Centre(257, 284), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(Sized(0), 200), HIDE},
     "style 0x16CF0000 ex 0x00000000",
     {257, 284, 257 + GetSystemMetrics(SM_CXMINTRACK), 484},
     "none"},
    {"region in capitals: caption and scroll bars off, the region clips to width x height",
     "width=300&height=200&region=YES",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(362, 284), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(Sized(300), 200), "SetWindowLongA(hwnd#1, -16, 0x60F0000)",
      "CreateRectRgn(0, 0, 300, 200)", "SetWindowRgn(hwnd#1, hrgn#1, 0)", HIDE},
     "style 0x160F0000 ex 0x00000000",
     {362, 284, 362 + Sized(300), 484},
     "0,0,300,200"},
    {"resize=no with nomaximize=yes: no maximize box, no sizing border",
     "resize=no&nomaximize=yes",
     {Create("0x0", "0x2CE0000", 510, 430), Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      "SetWindowLongA(hwnd#1, -16, 0x6CA0000)", HIDE},
     "style 0x16CA0000 ex 0x00000000",
     {257, 169, 767, 599},
     "none"},
    {"resize=no with both sizes: the sizing step measures the sizing border the popup still "
     "has, since a style written alone leaves the frame as it was",
     "width=300&height=200&resize=no",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(362, 284), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      "SetWindowLongA(hwnd#1, -16, 0x6CA0000)", Resize(Sized(300), 200), HIDE},
     "style 0x16CA0000 ex 0x00000000",
     {362, 284, 362 + Sized(300), 484},
     "none"},
    {"words in other cases count; other values do nothing",
     "nomaximize=YES&resize=No&topmost=no&region=yes",
     {Create("0x0", "0x2CE0000", 510, 430), Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      "SetWindowLongA(hwnd#1, -16, 0x6CA0000)", HIDE},
     "style 0x16CA0000 ex 0x00000000",
     {257, 169, 767, 599},
     "none"},
    {"topmost alone",
     "topmost=Yes",
     {Create("0x8", "0x2CF0000", 510, 430), Centre(257, 169), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      HIDE},
     "style 0x16CF0000 ex 0x00000008",
     {257, 169, 767, 599},
     "none"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PopupOptions, ::testing::ValuesIn(SHAPE_ROWS));

// "animate" with any non-empty value, "no" included, makes a tool window that
// slides; "topmost" with "no" is no topmost at all.
TEST(PopupOptionsAnimate, AnimateNoStillSlides) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe page.htm topmost=no&animate=no";
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")}};
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("shape"), "class CORVALE style 0x16CF0000 ex 0x00000080");
    EXPECT_EQ(report.Fact("timers"), "1/40");
    // Hidden, shown centred by the title, then the first step at the
    // document's completion and one more tick before the close.
    ASSERT_EQ(report.timeline.size(), 4u) << report.raw;
    const RECT first = {1024 - 510, 728 - 430 + 91, 1024, 728 + 91};
    EXPECT_EQ(report.timeline[2], TimelineLine(33, true, first, "0,0,510,339", "Offer", true));
}

// A popup resized after start-up, as its sizing border allows: each size
// change fits the host to the new client area.
TEST(PopupResize, HostFollowsTheClientArea) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe page.htm";
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")}};
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    scenario.setup = [] {
        SimAt(50, [] {
            SetWindowPos(SimFindWindow("CORVALE"), NULL, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
        });
    };
    ScenarioReport report = RunScenario(scenario);
    const int clientWidth = 640 - 2 * GetSystemMetrics(SM_CXFRAME);
    const int clientHeight =
        480 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(report.Fact("outer"), "640x480") << report.raw;
    EXPECT_EQ(report.Fact("client"),
              std::to_string(clientWidth) + "x" + std::to_string(clientHeight));
    EXPECT_EQ(report.Fact("host"), RectText(0, 0, clientWidth, clientHeight) + " shown");
}

// The icon: the "icon" option's file, else the document's name with ".ico",
// both in the program's folder; the program's own icon when neither loads.
struct IconRow {
    const char* what;
    const char* options;
    std::vector<ScenarioFile> files;
    const char* icons;
};

void PrintTo(const IconRow& row, std::ostream* out) {
    *out << row.what;
}

class PopupIcons : public ::testing::TestWithParam<IconRow> {};

TEST_P(PopupIcons, BothSizesFromOneSource) {
    const IconRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine = std::string("C:\\Apps\\pop.exe page.htm ") + row.options;
    scenario.files = row.files;
    scenario.files.push_back({"C:\\Apps\\page.htm", PageWithTitle("Offer")});
    scenario.closeAt = 50;
    scenario.sampleUntil = 50;
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(report.Fact("icons"), row.icons) << report.raw;
    EXPECT_EQ(report.Fact("popup"), "exists shown");
}

const IconRow ICON_ROWS[] = {
    {"the document's own icon",
     "",
     {{"C:\\Apps\\page.ico", SimMakeIconFile(16, 16)}},
     "small C:\\Apps\\page.ico big C:\\Apps\\page.ico"},
    {"the icon option names another file",
     "icon=brand.ico",
     {{"C:\\Apps\\brand.ico", SimMakeIconFile(16, 16)},
      {"C:\\Apps\\page.ico", SimMakeIconFile(16, 16)}},
     "small C:\\Apps\\brand.ico big C:\\Apps\\brand.ico"},
    {"no icon file", "", {}, "small program big program"},
    {"the named file is missing",
     "icon=none.ico",
     {{"C:\\Apps\\page.ico", SimMakeIconFile(16, 16)}},
     "small program big program"},
    {"the file is no icon",
     "",
     {{"C:\\Apps\\page.ico", "not an icon at all"}},
     "small program big program"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PopupIcons, ::testing::ValuesIn(ICON_ROWS));

} // namespace
