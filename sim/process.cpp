/*
 * Runs the program's WinMain inside the current process and, if a report descriptor was set,
 * writes a text about the run as the process ends. SimRunProcess stores the exit code and a mark
 * in the call log, then calls exit; the destructor of g_exitReport later joins the observations,
 * the code and the calls logged after the mark. The descriptor and the probes must therefore be
 * set before the process exits. SimReportSection takes one section back out of such a text.
 */
#include "sim_process.h"

#include "call_log.h"
#include "win32_system.h"

#include "app/main.h"
#include "text/command_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

const int MAX_PROBES = 8;

struct ProcessRecord {
    int reportFd = -1;
    bool exited = false;
    int exitCode = 0;
    size_t exitMark = 0;
    SimExitProbe probes[MAX_PROBES] = {};
    int probeCount = 0;
};

// A static inside the function is built at first use, so the early constructor of ExitReport can
// already reach it.
ProcessRecord& Process() {
    static ProcessRecord record;
    return record;
}

std::vector<std::string>& Observations() {
    static std::vector<std::string> lines;
    return lines;
}

// One write may take only part of the text, so the rest is offered again; an error or a zero count
// ends the attempt and leaves the output short.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

// Built before every program object and so destroyed after all of them: its
// destructor sees the process as the C runtime leaves it. The constructor
// touches the state the report reads, so that state is built first too and
// outlives the report.
struct ExitReport {
    ExitReport() {
        Process();
        Observations();
        SimCallLog();
    }
    ~ExitReport() {
        if (Process().reportFd < 0)
            return;
        std::string text = SimExitReportText();
        WriteAll(Process().reportFd, text);
        close(Process().reportFd);
    }
};

__attribute__((init_priority(101))) ExitReport g_exitReport;

bool IsSectionHeader(const std::string& line) {
    return line == "[observations]" || line == "[exit]" || line == "[after-exit]";
}

} // namespace

const char* SimCommandTail() {
    return SkipProgramName(GetCommandLineA());
}

int SimShowFlag() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        return startup.wShowWindow;
    return SW_SHOWDEFAULT;
}

void SimRunProcess() {
    // WinMain takes a writable tail, as the runtime's own copy of the line is.
    static char tail[32768];
    const char* source = SimCommandTail();
    snprintf(tail, sizeof tail, "%s", source != nullptr ? source : "");
    int code = WinMain(GetModuleHandleA(NULL), NULL, tail, SimShowFlag());
    // Set only once WinMain has returned: a process that ends from inside it is reported as "code
    // none" with an empty [after-exit] section.
    Process().exited = true;
    Process().exitCode = code;
    // Marked before exit runs the static destructors, so the calls they log count as made after
    // the exit.
    Process().exitMark = SimCallMark();
    fflush(nullptr);
    exit(code);
}

void SimSetExitReportFd(int fd) {
    Process().reportFd = fd;
}

void SimReport(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Observations().emplace_back(line);
}

void SimAddExitProbe(SimExitProbe probe) {
    ProcessRecord& record = Process();
    // A null probe, or one more than the MAX_PROBES slots hold, is dropped without notice.
    if (probe == nullptr || record.probeCount >= MAX_PROBES)
        return;
    record.probes[record.probeCount++] = probe;
}

std::string SimExitReportText() {
    ProcessRecord& record = Process();
    // Probes run before the observations are joined, so lines they add with SimReport still get
    // into this text, below the "-- at exit" line.
    if (record.probeCount > 0) {
        SimReport("-- at exit");
        for (int i = 0; i < record.probeCount; ++i)
            record.probes[i]();
    }
    std::string text = "[observations]\n";
    for (const std::string& line : Observations())
        text += line + "\n";
    text += "[exit]\n";
    text += record.exited ? "code " + std::to_string(record.exitCode) + "\n" : "code none\n";
    text += "[after-exit]\n";
    if (record.exited) {
        for (const std::string& call : SimCallsSince(record.exitMark))
            text += call + "\n";
    }
    return text;
}

// From "[exit]\ncode 0\n[after-exit]\n" the header "exit" gives "code 0\n": the search starts
// behind the marker and stops at the next header line. A header that is not found gives the empty
// text, just as an empty section does.
std::string SimReportSection(const std::string& report, const std::string& header) {
    const std::string marker = "[" + header + "]\n";
    size_t start = report.find(marker);
    if (start == std::string::npos)
        return std::string();
    start += marker.size();
    size_t end = start;
    while (end < report.size()) {
        size_t next = report.find('\n', end);
        size_t lineEnd = next == std::string::npos ? report.size() : next;
        if (IsSectionHeader(report.substr(end, lineEnd - end)))
            break;
        end = next == std::string::npos ? report.size() : next + 1;
    }
    return report.substr(start, end - start);
}
