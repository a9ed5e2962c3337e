// SPDX-License-Identifier: Apache-2.0
#include "scenario_harness.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "sim_process.h"
#include "sim_session_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program against simulated Windows services, one forked process per scenario, and turns
// what happened into a ScenarioReport. The child sets up the simulation, samples the popup as
// simulated time passes, and writes lines of text when the program returns and again at exit. That
// text goes through a pipe; the parent reads it to the end, reaps the child and only then parses
// it into timeline, facts and exit data. The two sides share nothing but the line formats, so a
// change to a writer such as Fact or TimelineLine must be matched in AddFact, Parse and Sample.
const RECT SCENARIO_WORK_AREA = {0, 0, 1024, 728};

namespace {

const char POPUP_CLASS[] = "CORVALE";
const char PROGRAM_PATH[] = "C:\\Apps\\pop.exe";
// Real seconds, not simulated time. A child that hangs is ended by SIGALRM, which closes its pipe
// end and so also releases a parent blocked in read or poll.
const unsigned CHILD_SECONDS = 30;

std::string Hex8(DWORD value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Right and bottom are exclusive, so a plain difference is the size: {10, 20, 110, 70} gives
// "100x50".
std::string SizeText(const RECT& rect) {
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// --- The child: what a person would see ------------------------------------------

HWND Popup() {
    return SimFindWindow(POPUP_CLASS);
}

// Takes the first window that has the popup as parent and carries WS_CHILD; a window with that
// parent but without the style is passed over. *host is written only on success, so callers test
// the result before they read it.
bool FindHost(HWND popup, SimWindowInfo* host) {
    for (const SimWindowInfo& info : SimWindows()) {
        if (info.parent == popup && (info.style & WS_CHILD) != 0) {
            *host = info;
            return true;
        }
    }
    return false;
}

std::string RegionText(const SimWindowInfo& info) {
    return info.region != nullptr ? RectText(info.regionBox) : "none";
}

// The last state Sample reported, without its time. Only a child changes it, so each forked child
// starts with the empty string and its first sample of an existing popup is reported.
std::string g_lastView;

// Runs once per simulated millisecond but reports only changes, so the timeline has one line per
// new state. While there is no popup it reports nothing and leaves g_lastView alone, so a popup
// that comes back looking exactly the same adds no line.
void Sample(DWORD ms) {
    HWND popup = Popup();
    if (popup == nullptr)
        return;
    SimWindowInfo info = {};
    if (!SimGetWindowInfo(popup, &info))
        return;
    SimWindowInfo host = {};
    // FindHost has to come first in this condition: it fills the host whose style is then tested.
    bool hostShown = FindHost(popup, &host) && (host.style & WS_VISIBLE) != 0;
    std::string view =
        TimelineLine(ms, info.visible, info.windowRect, RegionText(info), info.caption, hostShown);
    // The time is not part of what changes.
    std::string state = view.substr(view.find(' '));
    if (state == g_lastView)
        return;
    g_lastView = state;
    SimReport("%s", view.c_str());
}

std::string IconSource(HICON icon) {
    if (icon == nullptr)
        return "none";
    if (icon == SimProgramIcon())
        return "program";
    std::string file = SimIconSourceFile(icon);
    return file.empty() ? "unknown" : file;
}

// Writes the "key: value" form that AddFact splits at the first ": ". A key must therefore not
// contain ": ", while a value may. An empty value still makes a line, which lets a reader tell an
// empty list from a fact that was not reported.
void Fact(const std::string& key, const std::string& value) {
    SimReport("%s: %s", key.c_str(), value.c_str());
}

// Function names in the order of their first call, e.g. "GetFileAttributesA".
std::string CallNames(const std::vector<std::string>& calls) {
    std::vector<std::string> names;
    for (const std::string& call : calls) {
        // Cuts a logged call at its first "(" or ":"; an entry with neither is kept whole, since
        // substr accepts npos as a length.
        std::string name = call.substr(0, call.find_first_of("(:"));
        bool seen = false;
        for (const std::string& known : names)
            seen = seen || known == name;
        if (!seen)
            names.push_back(name);
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// Matches by prefix, so callers include the opening parenthesis to keep longer function names that
// begin the same way out of the count.
size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& call : calls)
        count += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

void ReportPopup() {
    HWND popup = Popup();
    SimWindowInfo info = {};
    if (popup == nullptr || !SimGetWindowInfo(popup, &info)) {
        Fact("popup", "none");
        return;
    }
    Fact("popup",
         std::string(IsWindow(popup) ? "exists" : "gone") + (info.visible ? " shown" : " hidden"));
    Fact("shape",
         "class " + info.className + " style " + Hex8(info.style) + " ex " + Hex8(info.exStyle));
    Fact("outer", SizeText(info.windowRect));
    Fact("client", SizeText(info.clientRect));
    Fact("caption", "\"" + info.caption + "\"");
    Fact("icons", "small " + IconSource(info.iconSmall) + " big " + IconSource(info.iconBig));
    SimWindowInfo host = {};
    if (!FindHost(popup, &host)) {
        Fact("host", "none");
        return;
    }
    // Moves the host's rectangle from screen to client coordinates by subtracting the client
    // area's screen origin. With an origin of 103,122, a host at 103,122,503,422 is reported as
    // 0,0,400,300.
    RECT inClient = host.windowRect;
    inClient.left -= info.clientScreen.left;
    inClient.right -= info.clientScreen.left;
    inClient.top -= info.clientScreen.top;
    inClient.bottom -= info.clientScreen.top;
    Fact("host", RectText(inClient) + ((host.style & WS_VISIBLE) ? " shown" : " hidden"));
}

void ReportControl() {
    const SimBrowserRecord& control = SimBrowser();
    if (!control.created) {
        Fact("control", "none");
        return;
    }
    std::string visible;
    // The raw VARIANT_BOOL numbers are listed in call order, so showing and then hiding reads
    // "-1,0" rather than "1,0".
    for (VARIANT_BOOL value : control.visibleCalls)
        visible += (visible.empty() ? "" : ",") + std::to_string(value);
    Fact("control", "put_Visible [" + visible + "] refresh " +
                        std::to_string(control.refreshCalls) + " scroll " +
                        (control.scrollSet ? "\"" + control.scroll + "\"" : "unset"));
    std::string navigations;
    for (const SimNavigateRecord& navigation : control.navigations) {
        navigations += (navigations.empty() ? "" : "; ") + navigation.url + " flags vt " +
                       std::to_string(navigation.flags.vt) + " " +
                       std::to_string(navigation.flags.intValue);
    }
    Fact("navigations", navigations);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched
    // text, as "\\n" might for another pair, cannot be replaced again and loop forever. The
    // searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The calls that shape the popup, from its creation to the first GetMessageA.
// The program's own icon appears by name rather than by handle value.
void ReportStartupCalls(const std::vector<std::string>& calls) {
    HWND popup = Popup();
    // The popup may already be destroyed when the program returns; the name then falls back to
    // "hwnd#1", the name the popup_calls helpers also use.
    const std::string name = popup != nullptr ? SimHandleName(popup) : "hwnd#1";
    char icon[32];
    snprintf(icon, sizeof icon, "0x%lX",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(SimProgramIcon())));
    // The comma after the window name keeps "hwnd#1" from also matching "hwnd#10". CreateRectRgn
    // takes no window, so its calls are matched whatever the region is for.
    const std::vector<std::string> shaping = {
        "SetWindowPos(" + name + ",",   "SendMessageA(" + name + ", WM_SETICON",
        "SetWindowLongA(" + name + ",", "CreateRectRgn(",
        "SetWindowRgn(" + name + ",",   "ShowWindow(" + name + ","};
    for (const std::string& call : calls) {
        if (StartsWith(call, "GetMessageA("))
            return;
        // Creation is matched by the quoted class name anywhere in the call, because the other
        // windows the program creates go through the same function.
        bool wanted = StartsWith(call, "CreateWindowExA(") &&
                      call.find(std::string("\"") + POPUP_CLASS + "\"") != std::string::npos;
        for (const std::string& prefix : shaping)
            wanted = wanted || StartsWith(call, prefix);
        if (wanted)
            SimReport("startup: %s", ReplaceAll(call, icon, "PROGRAM_ICON").c_str());
    }
}

// Runs when the program returns, while the simulated windows and records can still be queried. The
// keys written here become the ones ScenarioReport::Fact looks up, so renaming one changes what
// callers must ask for.
void ReportAtReturn() {
    const std::vector<std::string> calls = SimCallsSince(SimProcessStartMark());
    Fact("program calls", CallNames(calls));
    std::vector<std::string> checks = SimCallsSince(SimProcessChecksMark());
    // The marks serve as positions in one call log. SimCallsSince gives everything from the checks
    // mark on, so the list is cut back to the part before the start mark: marks 3 and 8 keep the
    // first five calls. The start mark must not come before the checks mark.
    checks.resize(SimProcessStartMark() - SimProcessChecksMark());
    Fact("calls before WinMain", CallNames(checks));
    // One line each: the texts' own line ends written out.
    const auto oneLine = [](const std::string& text) {
        return ReplaceAll(ReplaceAll(text, "\r", "\\r"), "\n", "\\n");
    };
    Fact("console", oneLine(SimConsoleText()));
    Fact("redirected output", oneLine(SimRedirectedText()));
    Fact("open file handles", std::to_string(SimOpenFileHandles()));
    ReportStartupCalls(calls);
    Fact("quit posts", std::to_string(CountCalls(calls, "PostQuitMessage(")));
    std::string fileChecks;
    for (const std::string& call : calls) {
        if (StartsWith(call, "GetFileAttributesA("))
            fileChecks += (fileChecks.empty() ? "" : "; ") + call;
    }
    Fact("file checks", fileChecks);
    std::string shell;
    for (const SimShellExecuteCall& call : SimShellExecuteCalls()) {
        shell += (shell.empty() ? "" : "; ") + std::string(call.owner ? "owner" : "NULL") + " " +
                 (call.verbNull ? "NULL" : call.verb) + " " + (call.fileNull ? "NULL" : call.file) +
                 " \"" + (call.parametersNull ? "NULL" : call.parameters) + "\" " +
                 (call.directoryNull ? "NULL" : call.directory) + " " + std::to_string(call.show);
    }
    Fact("shell", shell);
    Fact("shell loaded", std::to_string(SimShellIsLoaded() ? 1 : 0));
    Fact("windows", std::to_string(SimWindowCount()));
    Fact("com inits", std::to_string(SimComInitCount()));
    ReportPopup();
    ReportControl();
    std::string timers;
    for (const SimTimerInfo& timer : SimTimers())
        timers += (timers.empty() ? "" : "; ") + std::to_string(timer.id) + "/" +
                  std::to_string(timer.period);
    Fact("timers", timers);
    std::string boxes;
    for (const SimMessageBoxRecord& box : SimMessageBoxes()) {
        // One box reads as owner, text, caption, type, opening and closing time, result. For
        // example, a box without owner, of type 16, open from 5 to 25 and answered with 1 ends in
        // "16 5-25 1".
        boxes += (boxes.empty() ? "" : "; ") + std::string(box.owner ? "owner" : "NULL") + " \"" +
                 box.text + "\" \"" + box.caption + "\" " + std::to_string(box.type) + " " +
                 std::to_string(box.openedAt) + "-" + std::to_string(box.closedAt) + " " +
                 std::to_string(box.result);
    }
    Fact("boxes", boxes);
    Fact("program regions", std::to_string(SimProgramRegionCount()));
    std::string faults;
    for (const std::string& fault : SimFaults())
        faults += (faults.empty() ? "" : "; ") + fault;
    Fact("faults", faults);
}

// After the static objects are gone: only what the exit report keeps alive.
void ReportAtExit() {
    const SimBrowserRefs refs = SimBrowserRefCounts();
    Fact("sinks", std::to_string(SimBrowser().connectedSinks));
    Fact("refs", "control " + std::to_string(refs.control) + " connection point " +
                     std::to_string(refs.connectionPoint) + " document " +
                     std::to_string(refs.document) + " body " + std::to_string(refs.body));
    Fact("live bstrs", std::to_string(SimLiveBstrCount()));
    std::string faults;
    for (const std::string& fault : SimFaults())
        faults += (faults.empty() ? "" : "; ") + fault;
    Fact("faults", faults);
}

// Turns the forked process into the simulated program and does not come back, so the child never
// runs on into the parent's code in StartChild. The resets come before all other settings, as
// those build on a fresh simulation.
[[noreturn]] void RunChild(const Scenario& scenario, int reportFd) {
    alarm(CHILD_SECONDS);
    SimResetKernel();
    SimResetDesktop();
    SimResetCom();
    SimSetModulePath(PROGRAM_PATH);
    SimSetCommandLine(scenario.commandLine.c_str());
    SimSetString(109, POPUP_CLASS);
    SimSetWorkArea(SCENARIO_WORK_AREA);
    // Lies 1000 beyond the last sample time, so the guard is later than any sample: sampleUntil
    // 100 gives 1100.
    SimSetTimeGuard(scenario.sampleUntil + 1000);
    SimAddFile(PROGRAM_PATH, "MZ");
    for (const ScenarioFile& file : scenario.files)
        SimAddFile(file.path.c_str(), file.content);
    // Both ends are included, so sampleUntil 100 schedules 101 samples, from 0 to 100. The time is
    // captured by value because the loop variable has moved on by the time a sample runs. With
    // scenario.sample false the loop ends before its first pass.
    for (DWORD ms = 0; scenario.sample && ms <= scenario.sampleUntil; ++ms)
        SimAt(ms, [ms] { Sample(ms); });
    // Zero means that no close is scheduled, so a close at time 0 cannot be asked for through this
    // field.
    if (scenario.closeAt != 0)
        SimCloseClassAt(scenario.closeAt, POPUP_CLASS);
    // Runs after the standard files, samples and close are in place, so a scenario's own setup can
    // add to them or change them before the process starts.
    if (scenario.setup)
        scenario.setup();
    SimAddReturnProbe(ReportAtReturn);
    SimAddExitProbe(ReportAtExit);
    SimSetExitReportFd(reportFd);
    SimRunProcess();
}

// --- The parent: reading the report ----------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void AddFact(ScenarioReport* report, std::map<std::string, std::string>* facts,
             const std::string& line) {
    // Startup calls share one key, so in the map each would overwrite the one before. They go to a
    // list instead, which also keeps their order; 9 is the length of "startup: ".
    if (StartsWith(line, "startup: ")) {
        report->startupCalls.push_back(line.substr(9));
        return;
    }
    size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return;
    (*facts)[line.substr(0, colon)] = line.substr(colon + 2);
}

// Works as a small state machine over the observations: the two "--" marker lines switch the part,
// and the part decides where later lines go. Before the first marker only "t=" and "note " lines
// are kept. Afterwards a line counts only if AddFact can split it.
void Parse(ScenarioReport* report) {
    enum { RUN, AT_RETURN, AT_EXIT } part = RUN;
    for (const std::string& line : Lines(SimReportSection(report->raw, "observations"))) {
        if (line == "-- at return") {
            part = AT_RETURN;
        } else if (line == "-- at exit") {
            part = AT_EXIT;
        } else if (part == AT_RETURN) {
            AddFact(report, &report->atReturn, line);
        } else if (part == AT_EXIT) {
            AddFact(report, &report->atExit, line);
        } else if (line.compare(0, 2, "t=") == 0) {
            report->timeline.push_back(line);
        } else if (line.compare(0, 5, "note ") == 0) {
            report->notes.push_back(line.substr(5));
        }
    }
    std::vector<std::string> exit = Lines(SimReportSection(report->raw, "exit"));
    if (!exit.empty() && exit[0].compare(0, 5, "code ") == 0)
        report->exitCode = exit[0].substr(5);
    report->afterExit = Lines(SimReportSection(report->raw, "after-exit"));
}

// A fact that was never reported yields "(missing)" instead of an empty string, so a comparison
// with an expected empty value does not pass by accident.
std::string Lookup(const std::map<std::string, std::string>& facts, const std::string& key) {
    auto found = facts.find(key);
    return found == facts.end() ? "(missing)" : found->second;
}

} // namespace

std::string ScenarioReport::Fact(const std::string& key) const {
    return Lookup(atReturn, key);
}

// Values come in the alphabetical order of their keys, because the map is sorted, not in the order
// the child reported them.
std::vector<std::string> ScenarioReport::FactsStartingWith(const std::string& prefix) const {
    std::vector<std::string> values;
    for (const auto& fact : atReturn) {
        if (StartsWith(fact.first, prefix))
            values.push_back(fact.second);
    }
    return values;
}

std::string ScenarioReport::ExitFact(const std::string& key) const {
    return Lookup(atExit, key);
}

namespace {

// A child on its way: its process and the read end of its report's pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    ScenarioReport report;
};

bool StartChild(const Scenario& scenario, Child* child) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // Output still buffered at the fork would be copied into the child and could be written twice,
    // once by each process.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(scenario, fds[1]);
    }
    // The parent must drop its write end, or read would never see the end of the pipe. Doing it
    // before the next fork also keeps later children from inheriting it, so one child's report
    // ends when that child does, even while others still run.
    close(fds[1]);
    child->pid = pid;
    child->fd = fds[0];
    return true;
}

// Reads what the child has written; false once its report is complete.
bool ReadChild(Child* child) {
    char buffer[4096];
    ssize_t got = read(child->fd, buffer, sizeof buffer);
    if (got > 0) {
        child->report.raw.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // Reached at the end of the pipe and equally when read fails; either way the descriptor is
    // closed exactly once and the child is ready for FinishChild.
    close(child->fd);
    child->fd = -1;
    return false;
}

// Call it only after ReadChild has returned false. Waiting first could block forever, as a child
// with a report larger than the pipe's buffer cannot exit until someone reads it. A child ended by
// a signal, such as its alarm, gets exit status -1.
void FinishChild(Child* child) {
    int status = 0;
    waitpid(child->pid, &status, 0);
    child->report.exitedNormally = WIFEXITED(status);
    child->report.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Parse(&child->report);
}

} // namespace

ScenarioReport RunScenario(const Scenario& scenario) {
    Child child;
    if (!StartChild(scenario, &child))
        return child.report;
    while (ReadChild(&child)) {
    }
    FinishChild(&child);
    const ScenarioReport& report = child.report;
    // The program ends with the exit code the scenario expects (0, 1 for a
    // run that cannot show its document, or the code a page chose): anything
    // else is a crash, the child's alarm, or a sanitizer report in the child,
    // and fails the test.
    if (!report.exitedNormally || report.exitStatus != scenario.exitStatus)
        ADD_FAILURE() << "the scenario's process ended abnormally (exit status "
                      << report.exitStatus << "):\n"
                      << report.raw;
    return report;
}

// The page lies beside the program, so the relative name page.htm on the command line has a file
// to match. The options are appended as they are, and callers can still change any field of the
// returned scenario.
Scenario PageScenario(const std::string& options) {
    Scenario scenario;
    scenario.commandLine = "C:\\Apps\\pop.exe page.htm " + options;
    scenario.files = {{"C:\\Apps\\page.htm", PageWithTitle("Offer")}};
    scenario.closeAt = 100;
    scenario.sampleUntil = 100;
    return scenario;
}

// Keeps up to parallel children running and starts another as soon as one finishes. Results are
// stored by scenario index, so their order matches the input whatever order the children end in.
// parallel must be at least 1; otherwise nothing starts and poll waits without end. Exit statuses
// are recorded in the reports but, unlike in RunScenario, not checked here.
std::vector<ScenarioReport> RunScenarios(const std::vector<Scenario>& scenarios, int parallel) {
    std::vector<ScenarioReport> reports(scenarios.size());
    std::vector<std::pair<size_t, Child>> running;
    size_t next = 0;
    while (next < scenarios.size() || !running.empty()) {
        while (next < scenarios.size() && static_cast<int>(running.size()) < parallel) {
            Child child;
            if (StartChild(scenarios[next], &child))
                running.emplace_back(next, child);
            ++next;
        }
        // Rebuilt on each round because running changes; polls[i] must describe running[i] in the
        // loop below.
        std::vector<pollfd> polls;
        for (const auto& entry : running)
            polls.push_back({entry.second.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0)
            continue;
        // Goes backwards so that erasing entry i moves only entries already handled, and the lower
        // indexes still agree with polls.
        for (size_t i = running.size(); i-- > 0;) {
            // Any event counts, not just POLLIN: a child that closes its pipe with nothing left to
            // read may show only POLLHUP, and ReadChild must still run to notice the end.
            if (polls[i].revents == 0 || ReadChild(&running[i].second))
                continue;
            FinishChild(&running[i].second);
            reports[running[i].first] = running[i].second.report;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return reports;
}

// The string belongs to this function and is freed once the event has been fired, so a handler
// that wants to keep the title needs its own copy.
void FireTitleEvent(const char16_t* text) {
    VARIANT title = {};
    title.vt = VT_BSTR;
    title.bstrVal = SysAllocString(text);
    SimBrowserFire(DISPID_TITLECHANGE, {title});
    SysFreeString(title.bstrVal);
}

// Only the line feed is written out as a backslash and an n; a carriage return passes through
// unchanged.
std::string ShownLineEnds(const std::string& bytes) {
    std::string shown;
    for (char ch : bytes)
        shown += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return shown;
}

// A null title leaves the title element out altogether, while an empty string produces an empty
// one.
std::string PageWithTitle(const char* title) {
    std::string head = title != nullptr ? "<title>" + std::string(title) + "</title>" : "";
    return "<html><head>" + head + "</head><body>Offer</body></html>";
}

std::string RectText(const RECT& rect) {
    return RectText(rect.left, rect.top, rect.right, rect.bottom);
}

std::string RectText(LONG left, LONG top, LONG right, LONG bottom) {
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom);
}

// The time must stay first and be followed by the line's first space, since Sample strips it
// there, and Parse recognises timeline lines by their "t=" start.
std::string TimelineLine(DWORD ms, bool shown, const RECT& rect, const std::string& region,
                         const std::string& caption, bool hostShown) {
    return "t=" + std::to_string(ms) + " popup " + (shown ? "shown " : "hidden ") + RectText(rect) +
           " region " + region + " caption \"" + caption + "\" host " +
           (hostShown ? "shown" : "hidden");
}

std::string DiffLines(const std::vector<std::string>& actual,
                      const std::vector<std::string>& expected) {
    return SimDiffCalls(actual, expected);
}

namespace popup_calls {

// These helpers spell calls as the startup report does, down to spaces and flag order, since they
// are compared as text. The styles are passed as ready text, not as numbers.
std::string Create(const char* exStyle, const char* style, int width, int height) {
    return std::string("CreateWindowExA(") + exStyle + ", \"CORVALE\", \"\", " + style +
           ", CW_USEDEFAULT, CW_USEDEFAULT, " + std::to_string(width) + ", " +
           std::to_string(height) + ", null, null, 0x400000, null)";
}

// Only the position counts here, as NOSIZE makes the two zeros for the size ignored. Centre(312,
// 214) gives "SetWindowPos(hwnd#1, null, 312, 214, 0, 0, NOSIZE|NOZORDER)".
std::string Centre(int x, int y) {
    return "SetWindowPos(hwnd#1, null, " + std::to_string(x) + ", " + std::to_string(y) +
           ", 0, 0, NOSIZE|NOZORDER)";
}

std::string Resize(int cx, int cy) {
    return "SetWindowPos(hwnd#1, null, 0, 0, " + std::to_string(cx) + ", " + std::to_string(cy) +
           ", NOMOVE|NOZORDER|NOACTIVATE)";
}

// The small icon (0x0) comes before the big one (0x1). PROGRAM_ICON is the word ReportStartupCalls
// puts in place of the handle value, so these lines fit its output and not the raw call log.
const char* const PROGRAM_ICONS[2] = {"SendMessageA(hwnd#1, WM_SETICON, 0x0, PROGRAM_ICON)",
                                      "SendMessageA(hwnd#1, WM_SETICON, 0x1, PROGRAM_ICON)"};
const char HIDE[] = "ShowWindow(hwnd#1, 0)";

} // namespace popup_calls
