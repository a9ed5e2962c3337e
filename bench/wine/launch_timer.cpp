// SPDX-License-Identifier: Apache-2.0
// Measures how long programs take from process creation to their window on
// screen, side by side, and what happens on the way.
//
//   launch_timer time RUNS CLASS|STATE|LINE...
//       Each program (a command line LINE whose window has class CLASS) is
//       started once to warm the caches, then the programs take turns RUNS
//       times, each turn twice:
//       - a plain run: CreateProcess, poll every millisecond for the window of
//         CLASS to be visible, let it settle, read the peak working set
//         (GetProcessMemoryInfo), post WM_CLOSE and wait for the exit;
//       - a watched run, for the timeline: the same, and on the way the C
//         runtime's start-up state (STATE: the offset of __native_startup_state
//         in the image, or of corvale.exe's own ProgramStartupState, in hex;
//         0 for none) tells when WinMain is called, the
//         window of CLASS is seen created and shown, and the stand-in control
//         marks its own moments in a shared section (timeline_marks.h).
//       Nothing is added to the programs: watching costs each poll's request
//       to the Wine server, and the plain runs show how much that is.
//       Prints a "run" line for each plain run, so that programs can be
//       compared round by round; then per program one "time" line (median,
//       minimum and maximum of the plain runs in milliseconds, the largest peak
//       working set in KiB) and one "timeline" line (the median time of each
//       moment of the watched runs).
//
//   launch_timer soak RUNS CLASS CLOSE LINE
//       Starts LINE RUNS times in a row; each time waits for the window of
//       CLASS to be shown, reads the peak working set, runs CLOSE (a command
//       line, the probe's close) and waits up to 5 s for the exit. Prints one
//       "soak" line per run: launch time, peak working set, exit code, time
//       from the close to the exit, and how many processes of the program's
//       image are still alive.
//
// Exit code 0 when every run showed its window (and, for soak, ended with 0 in
// time and left nothing behind), 1 otherwise, 2 on usage errors.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../windows/e2e/timeline_marks.h"

namespace {

const int kMaxRuns = 1000;
const int kMaxPrograms = 8;
const DWORD kTimeoutMs = 30000;
const DWORD kSettleMs = 700;
const DWORD kSoakSettleMs = 100;
// A watched run settles as long as a plain one, so that every launch follows
// the same kind of close.
const DWORD kTimelineSettleMs = kSettleMs;
const DWORD kSoakExitMs = 5000;
const char kMarksName[] = "CorvaleLaunchTimeline";

double Milliseconds(LONGLONG from, LONGLONG to) {
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Median(double* values, int count) {
    if (count == 0)
        return 0.0;
    std::sort(values, values + count);
    int middle = count / 2;
    if (count % 2)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}

// --- finding the program's window ---------------------------------------------------

struct WindowSearch {
    DWORD processId;
    const char* className; // null: any class
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM lParam) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    if (search->visibleOnly && !IsWindowVisible(window))
        return TRUE;
    if (search->className) {
        char name[128] = "";
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, search->className) != 0)
            return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND FindWindowOf(DWORD processId, const char* className, bool visibleOnly) {
    WindowSearch search = {processId, className, visibleOnly, nullptr};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool StartProcess(const char* commandLine, DWORD flags, PROCESS_INFORMATION* process) {
    char line[4096];
    lstrcpynA(line, commandLine, sizeof line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                          process) != 0;
}

SIZE_T PeakWorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters))
        return 0;
    return counters.PeakWorkingSetSize;
}

void EndProcess(PROCESS_INFORMATION* process, HWND window) {
    if (window)
        PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process->hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process->hProcess, 1);
    CloseHandle(process->hThread);
    CloseHandle(process->hProcess);
}

// A window is on screen once it is visible and its thread has come back to
// its message loop: the visible style is set at the start of ShowWindow, but
// the window system's own work (mapping the window, its first paint) comes
// after it, and only then does the thread answer a sent message.
bool Answers(HWND window) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &answer) != 0;
}

// Polls every millisecond until the process shows a top-level window of the
// class, ends, or the time runs out. start is when CreateProcess was called;
// *shownAt gets the moment the window was on screen (see Answers).
HWND WaitShown(const PROCESS_INFORMATION& process, const char* className, LONGLONG start,
               LONGLONG* shownAt) {
    for (;;) {
        HWND window = FindWindowOf(process.dwProcessId, className, true);
        if (window && Answers(window)) {
            *shownAt = Now();
            return window;
        }
        *shownAt = Now();
        if (Milliseconds(start, *shownAt) > kTimeoutMs)
            return nullptr;
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            return nullptr;
    }
}

// --- time ---------------------------------------------------------------------------

struct RunResult {
    bool shown;
    double milliseconds;
    SIZE_T peakWorkingSet;
};

RunResult TimeOneLaunch(const char* className, const char* commandLine) {
    RunResult result = {false, 0.0, 0};
    PROCESS_INFORMATION process = {};
    LONGLONG start = Now();
    if (!StartProcess(commandLine, 0, &process))
        return result;
    LONGLONG shownAt = start;
    HWND window = WaitShown(process, className, start, &shownAt);
    result.shown = window != nullptr;
    result.milliseconds = Milliseconds(start, shownAt);
    // The program settles (the page loads, a slide-in runs) before its peak is
    // read; Wine keeps no counters for a process that has ended.
    if (window) {
        WaitForSingleObject(process.hProcess, kSettleMs);
        result.peakWorkingSet = PeakWorkingSet(process.hProcess);
    }
    EndProcess(&process, window);
    return result;
}

struct Series {
    double times[kMaxRuns];
    int count;
    int failures;
    SIZE_T peakWorkingSet;
};

void Record(Series* s, const RunResult& run) {
    if (!run.shown) {
        ++s->failures;
        return;
    }
    s->times[s->count++] = run.milliseconds;
    s->peakWorkingSet = std::max(s->peakWorkingSet, run.peakWorkingSet);
}

void PrintSeries(int program, Series* s) {
    double median = Median(s->times, s->count);
    printf("time program=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f runs=%d failed=%d "
           "peak_working_set_kib=%lu\n",
           program, median, s->count ? s->times[0] : 0.0, s->count ? s->times[s->count - 1] : 0.0,
           s->count, s->failures, static_cast<unsigned long>(s->peakWorkingSet / 1024));
}

// --- timeline -----------------------------------------------------------------------

enum Moment {
    kWinMain,
    kPopupCreated,
    kControlCreated,
    kNavigate,
    kFirstEvent,
    kVisible,
    kShown,
    kPagePainted,
    kMomentCount
};
const char* const kMomentNames[kMomentCount] = {
    "winmain_ms",     "popup_created_ms", "control_created_ms", "navigate_ms",
    "first_event_ms", "visible_ms",       "shown_ms",           "page_painted_ms"};

struct ProgramSpec {
    char className[128];
    DWORD startupStateOffset;
    const char* line;
};

bool ParseSpec(const char* text, ProgramSpec* spec) {
    const char* bar = strchr(text, '|');
    if (!bar || bar - text >= static_cast<int>(sizeof spec->className))
        return false;
    lstrcpynA(spec->className, text, static_cast<int>(bar - text) + 1);
    char* end = nullptr;
    spec->startupStateOffset = strtoul(bar + 1, &end, 16);
    if (!end || *end != '|')
        return false;
    spec->line = end + 1;
    return true;
}

struct Timeline {
    bool shown;
    double at[kMomentCount]; // < 0: not reached
};

TimelineMarks* g_marks = nullptr;

bool OpenMarks() {
    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(TimelineMarks), kMarksName);
    if (!section)
        return false;
    g_marks = static_cast<TimelineMarks*>(
        MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(TimelineMarks)));
    if (!g_marks)
        return false;
    SetEnvironmentVariableA("CORVALE_STANDIN_MARKS", kMarksName);
    return true;
}

// The address of the C runtime's start-up state in the new process: its image
// base, read from the process environment block, plus the offset.
typedef LONG(WINAPI* QueryProcessProc)(HANDLE, int, void*, ULONG, ULONG*);
struct BasicInformation {
    LONG exitStatus;
    BYTE* peb;
    ULONG_PTR affinity;
    LONG priority;
    ULONG_PTR processId;
    ULONG_PTR parentId;
};

BYTE* StartupStateAddress(HANDLE process, DWORD offset) {
    static QueryProcessProc query = reinterpret_cast<QueryProcessProc>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    BasicInformation basic = {};
    if (!query || query(process, 0, &basic, sizeof basic, nullptr) != 0 || !basic.peb)
        return nullptr;
    BYTE* imageBase = nullptr;
    SIZE_T read = 0;
    // ImageBaseAddress follows four flag bytes and the mutant handle in a 32-bit PEB.
    if (!ReadProcessMemory(process, basic.peb + 8, &imageBase, sizeof imageBase, &read) ||
        !imageBase)
        return nullptr;
    return imageBase + offset;
}

// The C runtime sets its start-up state to 2 ("initialized") just before it
// calls main, and so WinMain: within microseconds of WinMain's entry;
// corvale.exe, which starts itself, keeps its own state the same way.
bool RuntimeStarted(HANDLE process, BYTE* state) {
    LONG value = 0;
    SIZE_T read = 0;
    return state && ReadProcessMemory(process, state, &value, sizeof value, &read) && value == 2;
}

struct PopupSearch {
    DWORD processId;
    const char* className;
    HWND created;
    HWND shown;
};

BOOL CALLBACK FindPopup(HWND window, LPARAM lParam) {
    PopupSearch* search = reinterpret_cast<PopupSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    char name[128] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, search->className) != 0)
        return TRUE;
    search->created = window;
    if (IsWindowVisible(window))
        search->shown = window;
    return FALSE;
}

double MarkMs(LONGLONG start, long long mark) {
    return mark ? Milliseconds(start, mark) : -1.0;
}

// Polls, about once a millisecond, the runtime's state (until WinMain) and the
// process's windows (until the popup is shown); the stand-in's marks are read
// at the end. Each poll is one short request to the Wine server.
Timeline TimelineOfOneLaunch(const ProgramSpec& spec) {
    Timeline t = {};
    for (double& at : t.at)
        at = -1.0;
    ZeroMemory(g_marks, sizeof *g_marks);
    PROCESS_INFORMATION process = {};
    LONGLONG start = Now();
    if (!StartProcess(spec.line, 0, &process))
        return t;
    BYTE* state = nullptr;
    PopupSearch search = {process.dwProcessId, spec.className, nullptr, nullptr};
    LONGLONG now = start;
    while (!search.shown && Milliseconds(start, now) < kTimeoutMs) {
        if (t.at[kWinMain] < 0) {
            if (!state && spec.startupStateOffset)
                state = StartupStateAddress(process.hProcess, spec.startupStateOffset);
            if (RuntimeStarted(process.hProcess, state))
                t.at[kWinMain] = Milliseconds(start, Now());
        }
        EnumWindows(FindPopup, reinterpret_cast<LPARAM>(&search));
        now = Now();
        if (search.created && t.at[kPopupCreated] < 0)
            t.at[kPopupCreated] = Milliseconds(start, now);
        if (search.shown)
            break;
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
        now = Now();
    }
    if (search.shown) {
        t.at[kVisible] = Milliseconds(start, now);
        t.shown = Answers(search.shown);
        t.at[kShown] = Milliseconds(start, Now());
        WaitForSingleObject(process.hProcess, kTimelineSettleMs);
    }
    t.at[kControlCreated] = MarkMs(start, g_marks->at[kMarkControlCreated]);
    t.at[kNavigate] = MarkMs(start, g_marks->at[kMarkNavigate]);
    t.at[kFirstEvent] = MarkMs(start, g_marks->at[kMarkFirstEvent]);
    t.at[kPagePainted] = MarkMs(start, g_marks->at[kMarkFirstPaint]);
    EndProcess(&process, search.shown);
    return t;
}

struct Moments {
    double values[kMomentCount][kMaxRuns];
    int counts[kMomentCount];
    int failures;
};

void Record(Moments* m, const Timeline& t) {
    if (!t.shown) {
        ++m->failures;
        return;
    }
    for (int i = 0; i < kMomentCount; ++i) {
        if (t.at[i] >= 0)
            m->values[i][m->counts[i]++] = t.at[i];
    }
}

void PrintMoments(int program, Moments* m) {
    printf("timeline program=%d runs=%d", program, m->counts[kShown]);
    for (int i = 0; i < kMomentCount; ++i) {
        if (m->counts[i])
            printf(" %s=%.1f", kMomentNames[i], Median(m->values[i], m->counts[i]));
        else
            printf(" %s=-", kMomentNames[i]);
    }
    printf("\n");
}

int RunTime(int runs, int programs, char** specs) {
    static ProgramSpec spec[kMaxPrograms];
    for (int p = 0; p < programs; ++p) {
        if (!ParseSpec(specs[p], &spec[p])) {
            fprintf(stderr, "launch_timer: bad program \"%s\" (CLASS|STATE|LINE)\n", specs[p]);
            return 2;
        }
    }
    if (!OpenMarks()) {
        fprintf(stderr, "launch_timer: no shared section for the marks\n");
        return 1;
    }
    static Series plain[kMaxPrograms];
    static Moments watched[kMaxPrograms];
    for (int p = 0; p < programs; ++p)
        TimeOneLaunch(spec[p].className, spec[p].line);
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < programs; ++p) {
            RunResult run = TimeOneLaunch(spec[p].className, spec[p].line);
            Record(&plain[p], run);
            if (run.shown)
                printf("run round=%d program=%d shown_ms=%.1f\n", i + 1, p + 1, run.milliseconds);
        }
        for (int p = 0; p < programs; ++p)
            Record(&watched[p], TimelineOfOneLaunch(spec[p]));
    }
    int failures = 0;
    for (int p = 0; p < programs; ++p) {
        PrintSeries(p + 1, &plain[p]);
        PrintMoments(p + 1, &watched[p]);
        failures += plain[p].failures + watched[p].failures;
    }
    return failures ? 1 : 0;
}

// --- soak ---------------------------------------------------------------------------

// The image name of a command line's program: the first word, without its folder.
void ImageName(const char* line, char* out, int size) {
    char first[MAX_PATH];
    int i = 0;
    for (; line[i] && line[i] != ' ' && i < MAX_PATH - 1; ++i)
        first[i] = line[i];
    first[i] = 0;
    const char* base = strrchr(first, '\\');
    lstrcpynA(out, base ? base + 1 : first, size);
}

int ProcessesNamed(const char* image) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, image) == 0)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// Runs the close command to its end.
bool RunClose(const char* closeLine) {
    PROCESS_INFORMATION closer = {};
    if (!StartProcess(closeLine, 0, &closer))
        return false;
    WaitForSingleObject(closer.hProcess, kSoakExitMs);
    DWORD code = 1;
    GetExitCodeProcess(closer.hProcess, &code);
    CloseHandle(closer.hThread);
    CloseHandle(closer.hProcess);
    return code == 0;
}

bool SoakOnce(int run, const char* className, const char* closeLine, const char* line,
              const char* image) {
    PROCESS_INFORMATION process = {};
    LONGLONG start = Now();
    if (!StartProcess(line, 0, &process)) {
        printf("soak run=%d started=0\n", run);
        return false;
    }
    LONGLONG shownAt = start;
    HWND window = WaitShown(process, className, start, &shownAt);
    double launchMs = Milliseconds(start, shownAt);
    SIZE_T peak = 0;
    bool closed = false;
    if (window) {
        WaitForSingleObject(process.hProcess, kSoakSettleMs);
        peak = PeakWorkingSet(process.hProcess);
        closed = RunClose(closeLine);
    }
    LONGLONG closedAt = Now();
    bool ended = WaitForSingleObject(process.hProcess, kSoakExitMs) == WAIT_OBJECT_0;
    double exitMs = Milliseconds(closedAt, Now());
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kSoakExitMs);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    int left = ProcessesNamed(image);
    printf("soak run=%d shown=%d launch_ms=%.1f peak_working_set_kib=%lu closed=%d exit=%s", run,
           window ? 1 : 0, launchMs, static_cast<unsigned long>(peak / 1024), closed ? 1 : 0,
           ended ? "" : "running");
    if (ended)
        printf("%lu", code);
    printf(" exit_ms=%.1f left=%d\n", exitMs, left);
    fflush(stdout);
    return window && closed && ended && code == 0 && left == 0;
}

int RunSoak(int runs, const char* className, const char* closeLine, const char* line) {
    char image[MAX_PATH];
    ImageName(line, image, sizeof image);
    int failures = 0;
    for (int i = 1; i <= runs; ++i) {
        if (!SoakOnce(i, className, closeLine, line, image))
            ++failures;
    }
    printf("soak runs=%d failed=%d\n", runs, failures);
    return failures ? 1 : 0;
}

int Usage() {
    fprintf(stderr, "usage: launch_timer time RUNS CLASS|STATE|LINE...\n"
                    "       launch_timer soak RUNS CLASS CLOSE LINE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    int runs = std::min(std::max(atoi(argv[2]), 1), kMaxRuns);
    int programs = argc - 3;
    int result = 2;
    if (strcmp(argv[1], "time") == 0 && programs <= kMaxPrograms)
        result = RunTime(runs, programs, argv + 3);
    else if (strcmp(argv[1], "soak") == 0 && argc == 6)
        result = RunSoak(runs, argv[3], argv[4], argv[5]);
    else
        return Usage();
    fflush(stdout);
    return result;
}
