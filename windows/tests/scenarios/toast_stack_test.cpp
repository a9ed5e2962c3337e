// SPDX-License-Identifier: Apache-2.0
// Stacked toasts in whole runs: each run publishes the place it took, the next
// run finds it on a window of another process and takes the next place; a
// corner that is full; runs that meet the mutex held by another process; and
// runs without the option, which make the calls they always made.
#include "scenario_harness.h"

#include "sim_desktop.h"
#include "sim_process.h"
#include "sim_sync_control.h"
#include "call_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

const char STACK_MUTEX[] = "Local\\CorvaleToastStack";
const LONG HEIGHT = 200;
const LONG GAP = 8;

// The place another process's popup published, as two property values.
struct Published {
    std::string place;
    std::string size;
};

// Another Corvale process's popup: a window of the same class name (from
// another module) standing on its place, with the place published on it.
void AddOtherToast(const Published& published) {
    static const HINSTANCE OTHER_MODULE = reinterpret_cast<HINSTANCE>(0x600000);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = OTHER_MODULE;
    windowClass.lpszClassName = "CORVALE";
    RegisterClassExA(&windowClass);
    HWND other = CreateWindowExA(WS_EX_TOOLWINDOW, "CORVALE", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, OTHER_MODULE, nullptr);
    const auto value = [](const std::string& hex) {
        return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::stoul(hex, nullptr, 16)));
    };
    SetPropA(other, "CorvaleStackPlace", value(published.place));
    SetPropA(other, "CorvaleStackSize", value(published.size));
    ShowWindow(other, SW_SHOWNA);
}

std::string PropText(HWND popup, const char* name) {
    char text[32];
    snprintf(text, sizeof text, "%lx",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetPropA(popup, name))));
    return text;
}

// While the popup is up, before the close takes its place back.
void ReportPublished() {
    HWND popup = SimFindWindow("CORVALE");
    SimWindowInfo info;
    SimGetWindowInfo(popup, &info);
    SimReport("final place: %s", RectText(info.windowRect).c_str());
    SimReport("published place: %s", PropText(popup, "CorvaleStackPlace").c_str());
    SimReport("published size: %s", PropText(popup, "CorvaleStackSize").c_str());
}

void ReportStack() {
    HWND popup = SimFindWindow("CORVALE");
    SimReport("size after the close: %s", PropText(popup, "CorvaleStackSize").c_str());
    SimReport("mutex owned: %d", SimProgramOwnsMutex(STACK_MUTEX) ? 1 : 0);
    SimReport("mutex handles: %d", SimOpenMutexHandles());
    SimReport("longest wait: %u", static_cast<unsigned>(SimLongestMutexWait()));
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
}

// The other toasts of a scenario, made at 1 ms: after the program's popup,
// which keeps the first handle of its class, and before its first show.
std::vector<Published> g_others;

void AddOthers() {
    for (const Published& published : g_others)
        AddOtherToast(published);
}

Scenario ToastScenario(const std::string& options, const std::vector<Published>& others) {
    Scenario scenario = PageScenario("width=300&height=200&stack=yes&" + options);
    scenario.closeAt = 900;
    scenario.sampleUntil = 900;
    scenario.setup = [others] {
        g_others = others;
        SimAt(1, AddOthers);
        SimAt(899, ReportPublished);
        SimAddReturnProbe(ReportStack);
    };
    return scenario;
}

// A line the run noted while the popup was up: "key: value".
std::string Seen(const ScenarioReport& report, const std::string& key) {
    const std::string start = key + ": ";
    size_t at = report.raw.find("\n" + start);
    if (at == std::string::npos)
        return "(missing)";
    at += 1 + start.size();
    return report.raw.substr(at, report.raw.find('\n', at) - at);
}

RECT ReadRect(const std::string& text) {
    RECT rect = {};
    long l = 0, t = 0, r = 0, b = 0;
    if (sscanf(text.c_str(), "%ld,%ld,%ld,%ld", &l, &t, &r, &b) == 4)
        rect = {static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r),
                static_cast<LONG>(b)};
    return rect;
}

// No line of the timeline shows the popup beyond the edge it slides from:
// what shows of it stays inside [top, bottom].
void ExpectShownWithin(const ScenarioReport& report, LONG top, LONG bottom) {
    for (const std::string& line : report.timeline) {
        long l = 0, t = 0, r = 0, b = 0, rl = 0, rt = 0, rr = 0, rb = 0;
        if (sscanf(line.c_str(), "t=%*u popup shown %ld,%ld,%ld,%ld region %ld,%ld,%ld,%ld", &l, &t,
                   &r, &b, &rl, &rt, &rr, &rb) != 8)
            continue;
        EXPECT_GE(t + rt, top) << line;
        EXPECT_LE(t + rb, bottom) << line;
    }
}

struct CornerRow {
    const char* corner;
    bool top;
    bool left;
};

void PrintTo(const CornerRow& row, std::ostream* out) {
    *out << row.corner;
}

class StackedToasts : public ::testing::TestWithParam<CornerRow> {};

// Three runs one after the other, each seeing what the runs before it
// published: flush in the corner, then 8 pixels beyond the one before.
TEST_P(StackedToasts, ThreeInARowFromTheCorner) {
    const CornerRow& row = GetParam();
    const RECT& work = SCENARIO_WORK_AREA;
    std::vector<Published> published;
    RECT previous = {};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "toast " << k + 1);
        const std::string options = std::string("animate=1&corner=") + row.corner;
        ScenarioReport report = RunScenario(ToastScenario(options, published));
        ASSERT_EQ(report.Fact("faults"), "") << report.raw;
        const RECT place = ReadRect(Seen(report, "final place"));
        EXPECT_EQ(place.bottom - place.top, HEIGHT) << report.raw;
        if (row.left)
            EXPECT_EQ(place.left, work.left);
        else
            EXPECT_EQ(place.right, work.right);
        if (k == 0 && row.top)
            EXPECT_EQ(place.top, work.top);
        if (k == 0 && !row.top)
            EXPECT_EQ(place.bottom, work.bottom);
        if (k > 0 && row.top)
            EXPECT_EQ(place.top, previous.bottom + GAP);
        if (k > 0 && !row.top)
            EXPECT_EQ(place.bottom, previous.top - GAP);
        // It rises from behind the toast below it (drops from behind the one above).
        if (row.top)
            ExpectShownWithin(report, k == 0 ? work.top : previous.bottom + GAP, work.bottom);
        else
            ExpectShownWithin(report, work.top, k == 0 ? work.bottom : previous.top - GAP);
        EXPECT_EQ(report.Fact("mutex owned"), "0");
        EXPECT_EQ(report.Fact("mutex handles"), "0");
        EXPECT_EQ(report.Fact("program regions"), "0");
        EXPECT_EQ(report.Fact("size after the close"), "0") << "the close frees the place";
        published.push_back({Seen(report, "published place"), Seen(report, "published size")});
        EXPECT_NE(published.back().size, "0") << "the place is published";
        previous = place;
    }
}

const CornerRow CORNER_ROWS[] = {
    {"bottom-right", false, false},
    {"bottom-left", false, true},
    {"top-right", true, false},
    {"top-left", true, true},
};

INSTANTIATE_TEST_SUITE_P(Corners, StackedToasts, ::testing::ValuesIn(CORNER_ROWS));

// Placed without the slide, by corner alone, the same way.
TEST(StackedToast, CornerWithoutTheSlideTakesTheNextPlace) {
    ScenarioReport first = RunScenario(ToastScenario("corner=top-left", {}));
    ScenarioReport second = RunScenario(ToastScenario(
        "corner=top-left", {{Seen(first, "published place"), Seen(first, "published size")}}));
    const RECT a = ReadRect(Seen(first, "final place"));
    const RECT b = ReadRect(Seen(second, "final place"));
    EXPECT_EQ(a.top, SCENARIO_WORK_AREA.top) << first.raw;
    EXPECT_EQ(b.top, a.bottom + GAP) << second.raw;
    EXPECT_EQ(b.left, 0);
}

// Two toasts one after the other with the options, on the desktop that
// before sets up: the second finds the first's published place. Their final
// places, or empty ones when a run had a fault.
struct TwoPlaces {
    RECT first;
    RECT second;
};

TwoPlaces TwoToasts(const std::string& options, const std::function<void()>& before) {
    std::vector<Published> published;
    RECT places[2] = {};
    for (int k = 0; k < 2; ++k) {
        Scenario scenario = ToastScenario(options, published);
        const std::function<void()> base = scenario.setup;
        scenario.setup = [before, base] {
            before();
            base();
        };
        ScenarioReport report = RunScenario(scenario);
        EXPECT_EQ(report.Fact("faults"), "") << report.raw;
        places[k] = ReadRect(Seen(report, "final place"));
        published.push_back({Seen(report, "published place"), Seen(report, "published size")});
    }
    return {places[0], places[1]};
}

// With scale=auto the sizes and the gap are 96-DPI pixels: at 144 DPI the
// toasts are 300 high and 12 pixels apart.
TEST(StackedToast, GapScaledWithTheSizes) {
    const TwoPlaces places = TwoToasts("animate=1&scale=auto", [] {
        SimSetMonitors({{{0, 0, 1536, 1152}, {0, 0, 1536, 1092}, 144}});
    });
    EXPECT_EQ(places.first.bottom, 1092);
    EXPECT_EQ(places.first.bottom - places.first.top, 300);
    EXPECT_EQ(places.second.bottom, places.first.top - 12);
}

// A monitor above the primary one has a work area with a negative top: a
// toast there publishes its place with negative coordinates, and the next
// toast reads them back as they were and stands above it.
TEST(StackedToast, PlaceAboveThePrimaryMonitorReadsBackNegative) {
    const TwoPlaces places = TwoToasts("animate=1&monitor=cursor", [] {
        SimSetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96},
                        {{0, -768, 1024, 0}, {0, -768, 1024, -40}, 96}});
        SimSetCursorPos(500, -300);
    });
    EXPECT_EQ(places.first.bottom, -40);
    EXPECT_EQ(places.first.top, -40 - HEIGHT);
    EXPECT_EQ(places.second.bottom, places.first.top - GAP);
    EXPECT_EQ(places.second.top, places.first.top - GAP - HEIGHT);
}

// The work area (728 high) holds three toasts of 200: a fourth finds no free
// place and ends flush in the corner as it would without the option, and
// publishes nothing.
TEST(StackedToast, FourthThatDoesNotFitEndsInTheCorner) {
    std::vector<Published> three;
    for (int k = 0; k < 3; ++k) {
        ScenarioReport report = RunScenario(ToastScenario("animate=1", three));
        three.push_back({Seen(report, "published place"), Seen(report, "published size")});
    }
    ScenarioReport fourth = RunScenario(ToastScenario("animate=1", three));
    const RECT place = ReadRect(Seen(fourth, "final place"));
    EXPECT_EQ(place.bottom, SCENARIO_WORK_AREA.bottom) << fourth.raw;
    EXPECT_EQ(place.right, SCENARIO_WORK_AREA.right);
    EXPECT_EQ(Seen(fourth, "published size"), "0");
    EXPECT_EQ(fourth.Fact("mutex owned"), "0");
    EXPECT_EQ(fourth.Fact("mutex handles"), "0");
}

// --- the mutex held by another process ------------------------------------------

struct HeldRow {
    const char* what;
    DWORD releaseAt;
    bool abandoned;
    bool otherPublishes; // what the holder does under the mutex
    // The popup's end: above the other's place, or in the corner.
    bool abovePlaceOfOther;
    const char* publishedSize; // "0" when nothing was published
};

void PrintTo(const HeldRow& row, std::ostream* out) {
    *out << row.what;
}

HeldRow g_held;
// The place the holder takes while the program waits: the corner one, as
// the first of two toasts started together publishes it.
const Published CORNER_PLACE = {"21002bb", "c80145"}; // 699,528 and 325 x 200

void HoldTheMutex() {
    const bool publishes = g_held.otherPublishes;
    SimHoldMutex(STACK_MUTEX, g_held.releaseAt, g_held.abandoned, [publishes] {
        if (publishes)
            AddOtherToast(CORNER_PLACE);
    });
}

class HeldMutex : public ::testing::TestWithParam<HeldRow> {};

TEST_P(HeldMutex, WaitsForItAndCountsWhatTheHolderPublished) {
    const HeldRow& row = GetParam();
    Scenario scenario = PageScenario("width=300&height=200&stack=yes&animate=1");
    scenario.closeAt = 0;
    scenario.sample = false;
    scenario.sampleUntil = 3500;
    const HeldRow copy = row;
    scenario.setup = [copy] {
        g_held = copy;
        HoldTheMutex();
        SimAddReturnProbe(ReportStack);
        SimAt(3400, ReportPublished);
        SimCloseClassAt(3500, "CORVALE");
    };
    ScenarioReport report = RunScenario(scenario);
    const RECT place = ReadRect(Seen(report, "final place"));
    ASSERT_EQ(report.Fact("faults"), "") << report.raw;
    if (row.abovePlaceOfOther)
        EXPECT_EQ(place.bottom, SCENARIO_WORK_AREA.bottom - HEIGHT - GAP) << report.raw;
    else
        EXPECT_EQ(place.bottom, SCENARIO_WORK_AREA.bottom) << report.raw;
    EXPECT_EQ(Seen(report, "published size"), row.publishedSize);
    // Released and closed on every path, and never waited for without end.
    EXPECT_EQ(report.Fact("mutex owned"), "0");
    EXPECT_EQ(report.Fact("mutex handles"), "0");
    EXPECT_EQ(report.Fact("longest wait"), "2000");
}

const HeldRow HELD_ROWS[] = {
    {"held while the other publishes the corner: the next place", 300, false, true, true, "c80145"},
    {"abandoned by a holder that ended: owned all the same, the corner is free", 300, true, false,
     false, "c80145"},
    {"held past the wait: the corner as without the option, nothing published", 9000, false, false,
     false, "0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, HeldMutex, ::testing::ValuesIn(HELD_ROWS));

} // namespace
