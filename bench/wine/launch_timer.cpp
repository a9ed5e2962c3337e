// Measures, side by side, how long two programs take from process creation to
// their first visible top-level window, and their peak working set.
//
//   launch_timer.exe RUNS "COMMAND LINE A" "COMMAND LINE B"
//
// Each program is started once to warm the caches, then A and B alternate RUNS
// times. Each run: CreateProcess, poll every millisecond for a visible
// top-level window of the new process, let it settle, read its peak working
// set (GetProcessMemoryInfo), post WM_CLOSE to the window and wait for the exit.
// Prints one line per program: median, minimum and maximum in milliseconds and
// the largest peak working set in KiB, then the ratio of the medians (B / A).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kMaxRuns = 64;
const DWORD kTimeoutMs = 30000;
const DWORD kSettleMs = 700;

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

struct RunResult {
    bool shown;
    double milliseconds;
    SIZE_T peakWorkingSet;
};

RunResult TimeOneLaunch(const char* commandLine) {
    RunResult result = {false, 0.0, 0};
    char line[4096];
    lstrcpynA(line, commandLine, sizeof line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return result;

    WindowSearch search = {process.dwProcessId, nullptr};
    LARGE_INTEGER now = start;
    while (!search.found && Milliseconds(start, now) < kTimeoutMs) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        if (!search.found) {
            if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
                break;
            QueryPerformanceCounter(&now);
        }
    }
    result.shown = search.found != nullptr;
    result.milliseconds = Milliseconds(start, now);

    // The program settles (the page loads, a slide-in runs) before its peak is
    // read; Wine keeps no counters for a process that has ended.
    if (search.found) {
        WaitForSingleObject(process.hProcess, kSettleMs);
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters))
            result.peakWorkingSet = counters.PeakWorkingSetSize;
        PostMessageA(search.found, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

struct Series {
    const char* commandLine;
    double times[kMaxRuns];
    int count;
    int failures;
    SIZE_T peakWorkingSet;
};

void Record(Series* series, const RunResult& run) {
    if (!run.shown) {
        ++series->failures;
        return;
    }
    series->times[series->count++] = run.milliseconds;
    series->peakWorkingSet = std::max(series->peakWorkingSet, run.peakWorkingSet);
}

double Median(Series* series) {
    if (series->count == 0)
        return 0.0;
    std::sort(series->times, series->times + series->count);
    int middle = series->count / 2;
    if (series->count % 2)
        return series->times[middle];
    return (series->times[middle - 1] + series->times[middle]) / 2.0;
}

void Print(const char* label, Series* series) {
    double median = Median(series);
    double minimum = series->count ? series->times[0] : 0.0;
    double maximum = series->count ? series->times[series->count - 1] : 0.0;
    printf("%s median_ms=%.1f min_ms=%.1f max_ms=%.1f runs=%d failed=%d peak_working_set_kib=%lu\n",
           label, median, minimum, maximum, series->count, series->failures,
           static_cast<unsigned long>(series->peakWorkingSet / 1024));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: launch_timer RUNS \"COMMAND A\" \"COMMAND B\"\n");
        return 2;
    }
    int runs = std::min(std::max(atoi(argv[1]), 1), kMaxRuns);
    static Series a;
    static Series b;
    a.commandLine = argv[2];
    b.commandLine = argv[3];

    TimeOneLaunch(a.commandLine);
    TimeOneLaunch(b.commandLine);
    for (int i = 0; i < runs; ++i) {
        Record(&a, TimeOneLaunch(a.commandLine));
        Record(&b, TimeOneLaunch(b.commandLine));
    }
    Print("A", &a);
    Print("B", &b);
    double floor = Median(&a);
    printf("ratio=%.2f\n", floor > 0.0 ? Median(&b) / floor : 0.0);
    fflush(stdout);
    return a.failures || b.failures ? 1 : 0;
}
