// SPDX-License-Identifier: Apache-2.0
#include "placement_report.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_kernel_control.h"
#include "sim_process.h"

#include <cstdio>

namespace {

// A logged call is kept when its text begins with one of these. Entries without an opening
// parenthesis cover a family: "GetSystemMetrics" also takes GetSystemMetricsForDpi, and
// "MonitorFrom" takes MonitorFromPoint. The quote after GetModuleHandleA keeps only look-ups by
// module name.
const char* const PLACEMENT_PREFIXES[] = {
    "GetModuleHandleA(\"",
    "GetProcAddress(",
    "SetProcessDpiAwarenessContext(",
    "SetProcessDpiAwareness(",
    "SetProcessDPIAware(",
    "LoadLibraryA(",
    "FreeLibrary(",
    "MonitorFrom",
    "GetMonitorInfoA(",
    "GetCursorPos(",
    "GetDpiFor",
    "GetSystemMetrics",
    "GetDC(",
    "GetDeviceCaps(",
    "ReleaseDC(",
    "GetDesktopWindow(",
};

const char* AwarenessName(SimDpiAwareness awareness) {
    switch (awareness) {
    case SIM_DPI_UNAWARE:
        return "unaware";
    case SIM_DPI_SYSTEM_AWARE:
        return "system";
    case SIM_DPI_PER_MONITOR_AWARE:
        return "per-monitor";
    case SIM_DPI_PER_MONITOR_AWARE_V2:
        return "per-monitor v2";
    }
    return "?";
}

// A text shorter than the prefix compares unequal, so short log lines need no length check.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::string(prefix).size(), prefix) == 0;
}

} // namespace

// The single facts are reported before the calls are walked, because the walk returns from the
// function at the message loop; a fact placed after it would be lost in a normal run.
void ReportPlacement() {
    SimReport("awareness: %s", AwarenessName(SimProcessDpiAwareness()));
    SimReport("host flags: 0x%X", static_cast<unsigned>(SimBrowser().hostInfoFlags));
    HWND popup = SimFindWindow("CORVALE");
    SimWindowInfo info = {};
    SimGetWindowInfo(popup, &info);
    SimReport("window dpi: %u", info.dpi);
    SimReport("monitor: %d", SimWindowMonitor(popup));
    SimReport("shcore references: %d", SimShcoreReferences());
    SimReport("live dcs: %d", SimLiveDeviceContexts());
    int index = 0;
    for (const std::string& call : SimCallsSince(SimProcessStartMark())) {
        if (StartsWith(call, "GetMessageA("))
            return;
        bool wanted = false;
        for (const char* prefix : PLACEMENT_PREFIXES)
            wanted = wanted || StartsWith(call, prefix);
        // Matching sets a flag first, so a call that fits two prefixes is still reported once.
        if (wanted)
            SimReport("placement call %02d: %s", ++index, call.c_str());
    }
}

// The running number is part of each fact's name, so a call made twice, such as a second load of
// SHCORE.DLL, stays two entries.
std::vector<std::string> PlacementCalls(const ScenarioReport& report) {
    return report.FactsStartingWith("placement call ");
}

std::vector<SimMonitor> WideMonitor(UINT dpi) {
    return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, dpi}};
}

std::vector<SimMonitor> TwoMonitors(UINT secondDpi) {
    return {{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96},
            {{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}, secondDpi}};
}

std::vector<std::string> ShownAt(const RECT& rect, const std::string& region) {
    return {TimelineLine(0, false, rect, region, "", false),
            TimelineLine(26, true, rect, region, "Offer", true)};
}

// With a work area ending at 1920 x 1040, a 325 x 200 popup at offset 91 has its top at 1040 - 200
// + 91 = 931 and a region 200 - 91 = 109 pixels high.
std::vector<std::string> SlideSeen(const RECT& work, int width, int height,
                                   const std::vector<LONG>& offsets, size_t firstStep) {
    // A change is seen in the millisecond after it: the clock's fifth tick, at 78.125 ms, gives
    // 79, and the eighth, at 125 ms, gives 126. Offsets beyond the last time listed here produce
    // no line.
    static const DWORD seen[] = {33, 79, 126, 172, 219, 266, 313, 360, 407, 454, 501, 547};
    std::vector<std::string> lines;
    for (size_t i = 0; i < offsets.size() && firstStep + i < sizeof seen / sizeof seen[0]; ++i) {
        const LONG offset = offsets[i];
        const LONG top = work.bottom - height + offset;
        const RECT rect = {work.right - width, top, work.right, top + height};
        lines.push_back(TimelineLine(seen[firstStep + i], true, rect,
                                     RectText(0, 0, width, height - offset), "Offer", true));
    }
    return lines;
}

std::vector<std::string> JoinLines(std::vector<std::string> first,
                                   const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}
