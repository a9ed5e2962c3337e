// SPDX-License-Identifier: Apache-2.0
#include "sim_process.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include "app/main.h"
#include "app/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Runs the program from its command line to its exit and turns what was seen into a text report.
// SimRunProcess marks the call log around the early checks and WinMain, runs the return probes and
// calls exit. The destructor of g_exitReport then has the exit probes run and writes the report to
// the descriptor given to SimSetExitReportFd. Probes add their findings through SimReport, and
// SimReportSection cuts one section back out of the finished text.
const int MAX_PROBES = 8;

struct ProcessRecord {
    // While this is negative, no report is written at exit.
    int reportFd = -1;
    bool exited = false;
    int exitCode = 0;
    // Places in the call log: before the early checks, just before WinMain, and after the return
    // probes.
    size_t checksMark = 0;
    size_t startMark = 0;
    size_t exitMark = 0;
    SimProbe returnProbes[MAX_PROBES] = {};
    int returnProbeCount = 0;
    SimProbe exitProbes[MAX_PROBES] = {};
    int exitProbeCount = 0;
};

ProcessRecord& Process() {
    static ProcessRecord record;
    return record;
}

std::vector<std::string>& Observations() {
    static std::vector<std::string> lines;
    return lines;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so the rest is offered again. An error or a count
        // of zero ends the attempt, leaving the report short.
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

void AddProbe(SimProbe* probes, int* count, SimProbe probe) {
    // A null probe, or a ninth one in the same list, is dropped without notice.
    if (probe == nullptr || *count >= MAX_PROBES)
        return;
    probes[(*count)++] = probe;
}

void RunProbes(const char* heading, SimProbe* probes, int count) {
    if (count == 0)
        return;
    SimReport("%s", heading);
    for (int i = 0; i < count; ++i)
        probes[i]();
}

// Built before every program object and so destroyed after all of them: its
// destructor sees the process as the C runtime leaves it. The simulator keeps
// its state in objects built on first use; the constructor uses the ones the
// program's teardown and the exit probes reach, so they are built before the
// program's objects and outlive them too.
struct ExitReport {
    ExitReport() {
        Process();
        Observations();
        SimCallLog();
        SimBrowser();
        SimBrowserRefCounts();
        SimLiveBstrCount();
        SimFaults();
    }
    ~ExitReport() {
        if (Process().reportFd < 0)
            return;
        std::string text = SimExitReportText();
        WriteAll(Process().reportFd, text);
        close(Process().reportFd);
    }
};

// Priorities up to 100 are reserved for the implementation, so 101 is the earliest a program may
// ask for. Objects are destroyed in reverse order, which makes this one late to go.
__attribute__((init_priority(101))) ExitReport g_exitReport;

bool IsSectionHeader(const std::string& line) {
    return line == "[observations]" || line == "[exit]" || line == "[after-exit]";
}

} // namespace

const char* SimCommandTail() {
    return ProgramCommandTail();
}

int SimShowFlag() {
    return ProgramShowFlag();
}

void SimRunProcess() {
    // WinMain takes a writable tail, as the runtime's own copy of the line is.
    static char tail[32768];
    const char* source = SimCommandTail();
    // A null tail becomes an empty one, and a longer line is cut to 32767 characters.
    snprintf(tail, sizeof tail, "%s", source != nullptr ? source : "");
    HINSTANCE instance = GetModuleHandleA(NULL);
    const int showFlag = SimShowFlag();
    // The checks before the entry point, as RunWinMain makes them; the run's
    // own calls are counted from WinMain on.
    int code = 0;
    Process().checksMark = SimCallMark();
    const bool endedEarly = EndsBeforeWinMain(tail, &code);
    Process().startMark = SimCallMark();
    // When the checks end the run, WinMain is skipped and the code they gave stands as the exit
    // code.
    if (!endedEarly)
        code = WinMain(instance, NULL, tail, showFlag);
    ProcessRecord& record = Process();
    // Recorded before the probes and exit. A process that leaves without coming through here is
    // reported as "code none".
    record.exited = true;
    record.exitCode = code;
    RunProbes("-- at return", record.returnProbes, record.returnProbeCount);
    // Taken after the return probes, so the calls they make are not listed as made after the exit.
    record.exitMark = SimCallMark();
    fflush(nullptr);
    // Must be exit and not _exit: the report is written by a static destructor, which _exit would
    // skip.
    exit(code);
}

size_t SimProcessStartMark() {
    return Process().startMark;
}

size_t SimProcessChecksMark() {
    return Process().checksMark;
}

void SimSetExitReportFd(int fd) {
    Process().reportFd = fd;
}

void SimReport(const char* format, ...) {
    // Longer lines are cut to 2047 characters.
    char line[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Observations().emplace_back(line);
}

void SimAddReturnProbe(SimProbe probe) {
    AddProbe(Process().returnProbes, &Process().returnProbeCount, probe);
}

void SimAddExitProbe(SimProbe probe) {
    AddProbe(Process().exitProbes, &Process().exitProbeCount, probe);
}

std::string SimExitReportText() {
    ProcessRecord& record = Process();
    // The probes come first because they may add observations, which the loop below then includes.
    // Each call of this function runs them again.
    RunProbes("-- at exit", record.exitProbes, record.exitProbeCount);
    std::string text = "[observations]\n";
    for (const std::string& line : Observations())
        text += line + "\n";
    text += "[exit]\n";
    text += record.exited ? "code " + std::to_string(record.exitCode) + "\n" : "code none\n";
    text += "[after-exit]\n";
    if (record.exited) {
        // Read after the exit probes have run, so calls they log are listed here as well.
        for (const std::string& call : SimCallsSince(record.exitMark))
            text += call + "\n";
    }
    return text;
}

std::string SimReportSection(const std::string& report, const std::string& header) {
    // The opening bracket is part of the search, so asking for "exit" does not match inside
    // "[after-exit]".
    const std::string marker = "[" + header + "]\n";
    size_t start = report.find(marker);
    if (start == std::string::npos)
        return std::string();
    start += marker.size();
    size_t end = start;
    // At each turn, end stands at the start of a line. It stops at the next section header or at
    // the end of the report, and a last line without a newline is still taken in.
    while (end < report.size()) {
        size_t next = report.find('\n', end);
        size_t lineEnd = next == std::string::npos ? report.size() : next;
        if (IsSectionHeader(report.substr(end, lineEnd - end)))
            break;
        end = next == std::string::npos ? report.size() : next + 1;
    }
    return report.substr(start, end - start);
}
