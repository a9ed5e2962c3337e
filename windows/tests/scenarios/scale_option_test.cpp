// SPDX-License-Identifier: Apache-2.0
// "scale=auto": the process declares itself per-monitor DPI aware, and every
// size of the options and of the slide is read as 96-DPI pixels and scaled
// to the DPI of the popup's monitor; the control is told the host is DPI
// aware; a DPI change while shown takes the system's rectangle. Without it,
// at any DPI, the run is today's: unaware, unscaled, the same calls.
#include "placement_report.h"
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace popup_calls;

// The style written for "region=yes" with both sizes. It has no caption, which is why those rows
// expect a taller client: 288 instead of 259 at 144 DPI.
const char BARE_STYLE[] = "SetWindowLongA(hwnd#1, -16, 0x60F0000)";

const char NO_3D_BORDER[] = "0x4";
// The flags of the unscaled run with one bit added, so the option must not drop the border flag.
// Both are spelled as ReportPlacement prints them, without leading zeros.
const char DPI_AWARE_HOST[] = "0x40000004";

// On one 1920 x 1080 monitor at each DPI. The sizing step's outer width is
// the scaled client width, the frame at the popup's DPI (4 pixels each side at
// 96) and one scroll bar at that DPI (17 at 96, 26 at 144, 34 at 192).
struct ShapeRow {
    const char* what;
    UINT dpi;
    const char* options;
    // The calls up to the loop in their exact order; a call added, dropped or moved fails the row.
    std::vector<std::string> startup;
    // The outer rectangle, the same before and after the title shows the popup. The sizing step
    // widens the popup to the right only, so this is no longer centred.
    RECT seenAt;
    // The outer size less the frame and, where there is one, the caption: 488 x 300 at 144 DPI
    // leaves 476 x 259, with 6 pixels of frame on each side and a caption of 29.
    const char* client;
    const char* region;
    const char* hostFlags;
    // Also decides the window DPI the test expects.
    const char* awareness;
};

// GoogleTest finds this by argument-dependent look-up and names a failing row with it; otherwise
// it would print the struct's raw bytes.
void PrintTo(const ShapeRow& row, std::ostream* out) {
    *out << row.what;
}

class ScaleShape : public ::testing::TestWithParam<ShapeRow> {};

// Each row is checked from two sides: the calls the program made to shape the popup, and what the
// simulated desktop then shows. The first catches a changed order that happens to end in the same
// picture, the second a right call with a wrong effect.
TEST_P(ScaleShape, SizesRegionAndHostFlags) {
    const ShapeRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    const UINT dpi = row.dpi;
    scenario.setup = [dpi] {
        SimSetMonitors(WideMonitor(dpi));
        // The host flags, awareness, window DPI and the two leak counts read below are facts of
        // this probe; without it they would not be in the report.
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);

    EXPECT_EQ(DiffLines(report.startupCalls, row.startup), "") << report.raw;
    EXPECT_EQ(DiffLines(report.timeline, ShownAt(row.seenAt, row.region)), "") << report.raw;
    EXPECT_EQ(report.Fact("client"), row.client);
    EXPECT_EQ(report.Fact("host flags"), row.hostFlags);
    EXPECT_EQ(report.Fact("awareness"), row.awareness);
    // An unaware process is shown a 96-DPI desktop, so its window reports 96 even on the 144 and
    // 192 DPI monitors.
    EXPECT_EQ(report.Fact("window dpi"),
              std::string(row.awareness) == "unaware" ? "96" : std::to_string(row.dpi));
    // The scaling library is loaded only for the length of a question, so no reference may be left
    // at the end. The device context count below checks the same for the screen's.
    EXPECT_EQ(report.Fact("shcore references"), "0");
    EXPECT_EQ(report.Fact("live dcs"), "0");
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

// At 144 DPI, 300 x 200 becomes 450 x 300. It is centred on the whole monitor, not the work area:
// (1920 - 450) / 2 = 735 and (1080 - 300) / 2 = 390. The sizing step then makes it 450 + 26 + 2 *
// 6 = 488 wide from the same left edge. Halves are dropped when centring: the scaled default of
// 765 x 645 lands at 577, 217, from 577.5 and 217.5.
const ShapeRow SHAPE_ROWS[] = {
    {"96 DPI without scale",
     96,
     "width=300&height=200",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), HIDE},
     {810, 440, 1135, 640},
     "317x173",
     "none",
     NO_3D_BORDER,
     "unaware"},
    {"96 DPI with scale: aware, the same sizes",
     96,
     "width=300&height=200&scale=auto",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), HIDE},
     {810, 440, 1135, 640},
     "317x173",
     "none",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"144 DPI without scale: as at 96",
     144,
     "width=300&height=200",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), HIDE},
     {810, 440, 1135, 640},
     "317x173",
     "none",
     NO_3D_BORDER,
     "unaware"},
    {"144 DPI with scale: 450 x 300, frame 6, scroll bar 26",
     144,
     "width=300&height=200&scale=auto",
     {Create("0x0", "0x2CF0000", 450, 300), Centre(735, 390), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(488, 300), HIDE},
     {735, 390, 1223, 690},
     "476x259",
     "none",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"192 DPI without scale: as at 96",
     192,
     "width=300&height=200",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), HIDE},
     {810, 440, 1135, 640},
     "317x173",
     "none",
     NO_3D_BORDER,
     "unaware"},
    {"192 DPI with scale: 600 x 400, frame 8, scroll bar 34",
     192,
     "width=300&height=200&scale=auto",
     {Create("0x0", "0x2CF0000", 600, 400), Centre(660, 340), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(650, 400), HIDE},
     {660, 340, 1310, 740},
     "634x346",
     "none",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"144 DPI with scale and no sizes: the defaults scaled, 765 x 645",
     144,
     "scale=auto",
     {Create("0x0", "0x2CF0000", 765, 645), Centre(577, 217), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      HIDE},
     {577, 217, 1342, 862},
     "753x604",
     "none",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"144 DPI with scale and region: the region is 450 x 300",
     144,
     "width=300&height=200&region=yes&scale=auto",
     {Create("0x0", "0x2CF0000", 450, 300), Centre(735, 390), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(488, 300), BARE_STYLE, "CreateRectRgn(0, 0, 450, 300)",
      "SetWindowRgn(hwnd#1, hrgn#1, 0)", HIDE},
     {735, 390, 1223, 690},
     "476x288",
     "0,0,450,300",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"144 DPI with region and without scale: 300 x 200",
     144,
     "width=300&height=200&region=yes",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), BARE_STYLE, "CreateRectRgn(0, 0, 300, 200)",
      "SetWindowRgn(hwnd#1, hrgn#1, 0)", HIDE},
     {810, 440, 1135, 640},
     "317x192",
     "0,0,300,200",
     NO_3D_BORDER,
     "unaware"},
    {"the word in capitals counts",
     144,
     "width=300&height=200&SCALE=Auto",
     {Create("0x0", "0x2CF0000", 450, 300), Centre(735, 390), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(488, 300), HIDE},
     {735, 390, 1223, 690},
     "476x259",
     "none",
     DPI_AWARE_HOST,
     "per-monitor v2"},
    {"another word does nothing",
     144,
     "width=300&height=200&scale=yes",
     {Create("0x0", "0x2CF0000", 300, 200), Centre(810, 440), PROGRAM_ICONS[0], PROGRAM_ICONS[1],
      Resize(325, 200), HIDE},
     {810, 440, 1135, 640},
     "317x173",
     "none",
     NO_3D_BORDER,
     "unaware"},
};

// GoogleTest numbers the cases by their place in the table, so inserting a row renumbers those
// after it in any test filter.
INSTANTIATE_TEST_SUITE_P(Rows, ScaleShape, ::testing::ValuesIn(SHAPE_ROWS));

// The typical toast at each DPI: with scale the slide starts 100 scaled
// pixels short of the corner and closes in by 9 scaled pixels a tick (150 by
// 14 at 144, 200 by 18 at 192), clipped at the work area's bottom edge.
struct SlideRow {
    const char* what;
    UINT dpi;
    // Adds "scale=auto" to the command line; the rest of the options are the same in both cases.
    bool scale;
    RECT centred; // where the title shows it, before the first step
    int width;    // the outer size after the sizing step
    int height;
    // How far below its final place the popup stands after each step, the first at the document's
    // completion. The list ends with the 0 at which it rests.
    std::vector<LONG> offsets;
};

void PrintTo(const SlideRow& row, std::ostream* out) {
    *out << row.what;
}

class ScaleSlide : public ::testing::TestWithParam<SlideRow> {};

// The expected timeline is built in two parts: the popup hidden and then shown centred by the
// title, and after that one line for each slide step. The whole timeline is compared, so a step
// too many fails as well as one too few.
TEST_P(ScaleSlide, Timeline) {
    const SlideRow& row = GetParam();
    Scenario scenario;
    scenario.commandLine =
        std::string("C:\\Apps\\pop.exe promo.htm width=300&height=200&animate=1&topmost=yes") +
        (row.scale ? "&scale=auto" : "");
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    const UINT dpi = row.dpi;
    scenario.setup = [dpi] { SimSetMonitors(WideMonitor(dpi)); };
    ScenarioReport report = RunScenario(scenario);

    // No region yet: the popup is clipped from its first step on, and until then stands whole at
    // the centre.
    std::vector<std::string> timeline = ShownAt(row.centred, "none");
    // The monitor list is a temporary that lives only through the call; SlideSeen returns lines of
    // its own and keeps no reference to the work area.
    for (const std::string& line :
         SlideSeen(WideMonitor(dpi).front().work, row.width, row.height, row.offsets))
        timeline.push_back(line);
    EXPECT_EQ(DiffLines(report.timeline, timeline), "") << report.raw;
    // Timer 1 at 40 ms whatever the DPI: scaling changes the pixels of a step, not the pace.
    EXPECT_EQ(report.Fact("timers"), "1/40");
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// From 100 down by 9: eleven steps reach 1, and the twelfth would pass the corner by 8 pixels, so
// it stops at 0.
const std::vector<LONG> OFFSETS_96 = {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0};

// A step of 9 at 144 DPI is 13.5, rounded up to 14, so the slide from 150 reaches 10 after ten
// steps and 0 with the eleventh, one tick sooner than at 96. At 192 DPI the step is exactly 18 and
// the slide again takes twelve steps.
const SlideRow SLIDE_ROWS[] = {
    {"96 DPI without scale", 96, false, {810, 440, 1135, 640}, 325, 200, OFFSETS_96},
    {"96 DPI with scale", 96, true, {810, 440, 1135, 640}, 325, 200, OFFSETS_96},
    {"144 DPI without scale", 144, false, {810, 440, 1135, 640}, 325, 200, OFFSETS_96},
    {"144 DPI with scale",
     144,
     true,
     {735, 390, 1223, 690},
     488,
     300,
     {136, 122, 108, 94, 80, 66, 52, 38, 24, 10, 0}},
    {"192 DPI without scale", 192, false, {810, 440, 1135, 640}, 325, 200, OFFSETS_96},
    {"192 DPI with scale",
     192,
     true,
     {660, 340, 1310, 740},
     650,
     400,
     {182, 164, 146, 128, 110, 92, 74, 56, 38, 20, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScaleSlide, ::testing::ValuesIn(SLIDE_ROWS));

// Which calls find the DPI, by what the system offers: each missing call
// falls back to the next older one, and the exe runs on all of them. At 144
// DPI on one 1920 x 1080 monitor, with width=300&height=200&scale=auto.
const char USER32[] = "0x77D10000";
// The handle as the call log prints it. The load, the look-ups and the release below are all
// spelled from this one constant, so a release of some other handle would not match.
const char SHCORE[] = "0x74A40000";

// The log gives a function that was found by its name rather than by an address, and a missing one
// as NULL.
std::string UserLookUp(const char* name, bool found) {
    return std::string("GetProcAddress(") + USER32 + ", \"" + name +
           "\") = " + (found ? name : "NULL");
}

// Has no "not found" form, because in the rows for systems without these functions the library
// itself fails to load and no look-up follows.
std::string ScalingLookUp(const char* name) {
    return std::string("GetProcAddress(") + SHCORE + ", \"" + name + "\") = " + name;
}

// GetModuleHandleA adds no reference, so this handle has no matching FreeLibrary. This and the
// lists below are built at start-up in the order they are written; they must stay above the lists
// and rows that copy them, which would otherwise read strings not yet constructed.
const std::string USER_HANDLE = std::string("GetModuleHandleA(\"USER32.DLL\") = ") + USER32;
const std::string LOAD_SHCORE = std::string("LoadLibraryA(\"SHCORE.DLL\") = ") + SHCORE;
const std::string NO_SHCORE = "LoadLibraryA(\"SHCORE.DLL\") = NULL";
const std::string FREE_SHCORE = std::string("FreeLibrary(") + SHCORE + ") = 1";
// The monitor is found from the point 0, 0, which lies on the primary one, and not from a window:
// the DPI is needed for the size the popup is created with.
const std::string PRIMARY = "MonitorFromPoint(0, 0, 0x1) = hmonitor#1";
// The release names the handle that GetDC gave, which is what brings the count of live device
// contexts back to 0.
const std::vector<std::string> SCREEN_DPI = {"GetDC(null)", "GetDeviceCaps(0x80004, 88)",
                                             "ReleaseDC(null, 0x80004)"};

// Lets a row mix calls written in place with the named sequences, in the order they are made.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The library is loaded again here even when declaring the awareness has just loaded and freed it;
// each question holds it only while it asks.
const std::vector<std::string> MONITOR_DPI = {PRIMARY, LOAD_SHCORE,
                                              ScalingLookUp("GetDpiForMonitor"),
                                              "GetDpiForMonitor(hmonitor#1, 0) = 0x0", FREE_SHCORE};

struct LevelRow {
    const char* what;
    SimDpiApi level;
    // The declaring functions exist but fail when called, unlike a lower level, where they are not
    // found at all.
    bool refused;
    std::vector<std::string> calls;
    const char* awareness;
    int width; // created
    // The outer width after the sizing step: the created width plus the scroll bar and two frames.
    int sizedWidth;
};

void PrintTo(const LevelRow& row, std::ostream* out) {
    *out << row.what;
}

class ScaleSystems : public ::testing::TestWithParam<LevelRow> {};

// Checks the route and its result together: the exact calls by which the program learned the DPI,
// then the sizes it made of the answer. Two systems may reach the same size only by their own
// calls.
TEST_P(ScaleSystems, NewestCallFirstThenOlderOnes) {
    const LevelRow& row = GetParam();
    Scenario scenario = PageScenario("width=300&height=200&scale=auto");
    const SimDpiApi level = row.level;
    const bool refused = row.refused;
    scenario.setup = [level, refused] {
        SimSetMonitors(WideMonitor(144));
        SimSetDpiApi(level);
        // Refusal is set apart from the level: the look-ups still succeed, and only the
        // declarations answer with failure.
        SimSetDpiAwarenessRefused(refused);
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);
    EXPECT_EQ(DiffLines(PlacementCalls(report), row.calls), "") << report.raw;
    EXPECT_EQ(report.Fact("awareness"), row.awareness);
    // A created width of 450 means the popup was scaled by 1.5, so its height is 300; the unscaled
    // one has 200. A row with another scale would need its own height here.
    const int height = row.width == 450 ? 300 : 200;
    // Stops the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(report.startupCalls.empty()) << report.raw;
    EXPECT_EQ(report.startupCalls.front(), Create("0x0", "0x2CF0000", row.width, height));
    EXPECT_EQ(report.Fact("outer"), std::to_string(row.sizedWidth) + "x" + std::to_string(height));
    // Expected in the refused row too: the flag follows the option, not the awareness the process
    // ended up with.
    EXPECT_EQ(report.Fact("host flags"), DPI_AWARE_HOST);
    EXPECT_EQ(report.Fact("shcore references"), "0") << "every load is freed";
    EXPECT_EQ(report.Fact("live dcs"), "0");
    EXPECT_EQ(report.Fact("popup"), "exists shown");
    EXPECT_EQ(report.exitCode, "0");
}

// The scroll bar is 26 pixels by either metrics call, because with a single monitor the system's
// DPI and the monitor's are both 144: 450 + 26 + 2 * 6 = 488. In the refused row all three
// declarations are tried in turn. The monitor then answers 96, the metrics are asked for 96, and
// the width is 300 + 17 + 2 * 4 = 325.
const LevelRow LEVEL_ROWS[] = {
    {"per-monitor v2 (Windows 10 1703 and later)", SIM_DPI_API_WIN10, false,
     Join({{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", true),
            "SetProcessDpiAwarenessContext(-4) = 1"},
           MONITOR_DPI,
           {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", true),
            "GetSystemMetricsForDpi(2, 144)"}}),
     "per-monitor v2", 450, 488},
    {"per-monitor through the scaling library, metrics for a DPI (Windows 10 1607)",
     SIM_DPI_API_WIN1607, false,
     Join(
         {{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", false), LOAD_SHCORE,
           ScalingLookUp("SetProcessDpiAwareness"), "SetProcessDpiAwareness(2) = 0x0", FREE_SHCORE},
          MONITOR_DPI,
          {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", true),
           "GetSystemMetricsForDpi(2, 144)"}}),
     "per-monitor", 450, 488},
    {"per-monitor, the scroll bar from the system DPI's metrics (Windows 8.1)", SIM_DPI_API_WIN81,
     false,
     Join(
         {{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", false), LOAD_SHCORE,
           ScalingLookUp("SetProcessDpiAwareness"), "SetProcessDpiAwareness(2) = 0x0", FREE_SHCORE},
          MONITOR_DPI,
          {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", false),
           "GetSystemMetrics(2)"}}),
     "per-monitor", 450, 488},
    {"system awareness, the screen's DPI (Vista, 7, 8)", SIM_DPI_API_VISTA, false,
     Join({{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", false), NO_SHCORE,
            UserLookUp("SetProcessDPIAware", true), "SetProcessDPIAware() = 1", PRIMARY, NO_SHCORE},
           SCREEN_DPI,
           {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", false),
            "GetSystemMetrics(2)"}}),
     "system", 450, 488},
    {"no DPI calls at all: every program sees the screen's DPI (XP)", SIM_DPI_API_NONE, false,
     Join({{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", false), NO_SHCORE,
            UserLookUp("SetProcessDPIAware", false), PRIMARY, NO_SHCORE},
           SCREEN_DPI,
           {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", false),
            "GetSystemMetrics(2)"}}),
     "system", 450, 488},
    {"every declaration refused: the process stays unaware and sees 96 DPI", SIM_DPI_API_WIN10,
     true,
     Join({{USER_HANDLE, UserLookUp("SetProcessDpiAwarenessContext", true),
            "SetProcessDpiAwarenessContext(-4) = 0", LOAD_SHCORE,
            ScalingLookUp("SetProcessDpiAwareness"), "SetProcessDpiAwareness(2) = 0x80070005",
            FREE_SHCORE, UserLookUp("SetProcessDPIAware", true), "SetProcessDPIAware() = 0"},
           MONITOR_DPI,
           {"GetDesktopWindow()", USER_HANDLE, UserLookUp("GetSystemMetricsForDpi", true),
            "GetSystemMetricsForDpi(2, 96)"}}),
     "unaware", 300, 325},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScaleSystems, ::testing::ValuesIn(LEVEL_ROWS));

// A DPI change while the popup is up: its monitor's DPI changes in the
// display settings, or it is moved onto a monitor of another DPI. A popup of
// the option takes the rectangle the system suggests (its top-left corner
// kept, its size scaled) and makes its region again at the new size; an
// unaware popup is never told.
struct ChangeRow {
    const char* what;
    const char* options;
    UINT secondDpi; // 0: one 1024 x 768 monitor at 96 DPI
    // What happens to the popup and when, in milliseconds. The entries are plain function
    // pointers, so an action cannot carry arguments and each needs a function of its own.
    std::vector<std::pair<DWORD, void (*)()>> actions;
    // Both the close and the end of sampling; it must leave time for the last action, or the last
    // slide step, to be seen.
    DWORD until;
    // Only as many lines as are given here are compared, counted from the end, so a row can leave
    // out the earlier slide steps.
    std::vector<std::string> lastLines; // the end of the timeline
    const char* outer;
    const char* client;
};

void PrintTo(const ChangeRow& row, std::ostream* out) {
    *out << row.what;
}

void MonitorTo144() {
    SimSetMonitorDpi(0, 144);
}

// The point lies on the second monitor, which begins at x 1024, and the 325-pixel popup fits there
// whole. SWP_NOSIZE makes the two zeros ignored, so a new size in the timeline can only come from
// the DPI change.
void MoveOntoSecond() {
    SetWindowPos(SimFindWindow("CORVALE"), NULL, 1200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Back on the 96-DPI monitor, where the popup must return to exactly 325 x 200; a rounding error
// gathered on the way would show here.
void MoveBack() {
    SetWindowPos(SimFindWindow("CORVALE"), NULL, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

class ScaleDpiChange : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(ScaleDpiChange, TakesTheSuggestedRectangle) {
    const ChangeRow& row = GetParam();
    Scenario scenario = PageScenario(row.options);
    scenario.closeAt = row.until;
    scenario.sampleUntil = row.until;
    const UINT secondDpi = row.secondDpi;
    const auto actions = row.actions;
    scenario.setup = [secondDpi, actions] {
        // With 0 the scenario's own single monitor stays in place, the one whose work area
        // SCENARIO_WORK_AREA describes.
        if (secondDpi != 0)
            SimSetMonitors(TwoMonitors(secondDpi));
        for (const auto& action : actions)
            SimAt(action.first, action.second);
    };
    ScenarioReport report = RunScenario(scenario);
    // Guards the subtraction below: stepping back from the end by more lines than there are is
    // undefined.
    ASSERT_GE(report.timeline.size(), row.lastLines.size()) << report.raw;
    const std::vector<std::string> last(report.timeline.end() - row.lastLines.size(),
                                        report.timeline.end());
    EXPECT_EQ(DiffLines(last, row.lastLines), "") << report.raw;
    EXPECT_EQ(report.Fact("outer"), row.outer);
    EXPECT_EQ(report.Fact("client"), row.client);
    // Turns the client size into the host's rectangle by replacing the fourth character: "476x288"
    // becomes "0,0,476,288". This needs client widths of three digits.
    EXPECT_EQ(report.Fact("host"), "0,0," + std::string(row.client).replace(3, 1, ",") + " shown")
        << "the host fills the client area";
    EXPECT_EQ(report.Fact("program regions"), "0");
    EXPECT_EQ(report.Fact("faults"), "");
}

// The sized popup scales as a whole: 325 * 1.5 = 487.5, rounded to 488, while the region is made
// from the option's 300 x 200. After the slide the corner stays at 699, 528, so the larger popup
// reaches past the work area, and its region must grow to 488 x 300 to keep it whole. In the last
// row the change comes at offset 82, which becomes 123 and leaves 300 - 123 = 177 pixels visible;
// the next tick, the third step, moves to 123 - 14 = 109. The sliding popup is a tool window with
// a lower caption, hence a client height of 265 and not 259.
const ChangeRow CHANGE_ROWS[] = {
    {"the monitor goes to 144 DPI: 488 x 300, the region 450 x 300",
     "width=300&height=200&region=yes&scale=auto",
     0,
     {{50, MonitorTo144}},
     100,
     {TimelineLine(26, true, {362, 284, 687, 484}, "0,0,300,200", "Offer", true),
      TimelineLine(51, true, {362, 284, 850, 584}, "0,0,450,300", "Offer", true)},
     "488x300",
     "476x288"},
    {"without the option an unaware popup is not told",
     "width=300&height=200&region=yes",
     0,
     {{50, MonitorTo144}},
     100,
     {TimelineLine(26, true, {362, 284, 687, 484}, "0,0,300,200", "Offer", true)},
     "325x200",
     "317x192"},
    {"moved onto a monitor of 192 DPI and back",
     "width=300&height=200&scale=auto",
     192,
     {{50, MoveOntoSecond}, {80, MoveBack}},
     100,
     {TimelineLine(26, true, {362, 284, 687, 484}, "none", "Offer", true),
      TimelineLine(51, true, {1200, 100, 1850, 500}, "none", "Offer", true),
      TimelineLine(81, true, {100, 100, 425, 300}, "none", "Offer", true)},
     "325x200",
     "317x173"},
    {"after the slide the whole popup stays visible at its new size",
     "width=300&height=200&animate=1&scale=auto",
     0,
     {{600, MonitorTo144}},
     650,
     {TimelineLine(547, true, {699, 528, 1024, 728}, "0,0,325,200", "Offer", true),
      TimelineLine(601, true, {699, 528, 1187, 828}, "0,0,488,300", "Offer", true)},
     "488x300",
     "476x265"},
    // Two steps in (offset 82 at 96 DPI), the offset left becomes 123 and the
    // step 14; the slide then ends flush in the corner at the new size.
    {"during the slide: the offset and the step go to the new DPI",
     "width=300&height=200&animate=1&scale=auto",
     0,
     {{100, MonitorTo144}},
     650,
     JoinLines({TimelineLine(101, true, {699, 610, 1187, 910}, "0,0,488,177", "Offer", true)},
               SlideSeen(SCENARIO_WORK_AREA, 488, 300, {109, 95, 81, 67, 53, 39, 25, 11, 0}, 2)),
     "488x300",
     "476x265"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScaleDpiChange, ::testing::ValuesIn(CHANGE_ROWS));

// Without the option no DPI call is made at all, whatever the DPI.
// A monitor that answers GetDpiForMonitor with 0 has no DPI to scale by: the
// screen's DPI (144 here) sizes the popup instead, as at 144 above.
TEST(ScaleOption, AMonitorWithoutDpiTakesTheScreens) {
    Scenario scenario = PageScenario("width=300&height=200&scale=auto");
    scenario.setup = [] {
        SimSetMonitors(WideMonitor(144));
        // Comes after the monitor list, which brings a DPI of 144 of its own.
        SimSetMonitorDpi(0, 0);
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);
    // Both of the first two calls are read by index below.
    ASSERT_GE(report.startupCalls.size(), 2u) << report.raw;
    // Created at 450 x 300 and centred as that size, as at 144 DPI.
    EXPECT_EQ(report.startupCalls[0], Create("0x0", "0x2CF0000", 450, 300)) << report.raw;
    // (1920 - 450) / 2 and (1080 - 300) / 2. A popup left unscaled would be centred at 810, 440
    // instead.
    EXPECT_EQ(report.startupCalls[1], Centre(735, 390));
    EXPECT_EQ(report.Fact("faults"), "");
    EXPECT_EQ(report.exitCode, "0");
}

// Run at 192 DPI with the slide on, where scaling would show most, and judged by the calls before
// the message loop.
TEST(ScaleOption, WithoutItNoDpiCall) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe promo.htm width=300&height=200&animate=1";
    scenario.files = {{"C:\\Apps\\promo.htm", PageWithTitle("Offer")}};
    scenario.setup = [] {
        SimSetMonitors(WideMonitor(192));
        SimAddReturnProbe(ReportPlacement);
    };
    ScenarioReport report = RunScenario(scenario);
    // The two calls left are those for centring and for the scroll bar's width in the sizing step.
    // No module handle or function is looked up either, so the program does not even ask what the
    // system offers.
    EXPECT_EQ(DiffLines(PlacementCalls(report), {"GetDesktopWindow()", "GetSystemMetrics(2)"}), "")
        << report.raw;
    EXPECT_EQ(report.Fact("awareness"), "unaware");
}

} // namespace
