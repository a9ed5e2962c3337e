// SPDX-License-Identifier: Apache-2.0
// Whole runs of the program in the simulated desktop, each in a child process
// of its own, as the program itself runs: fresh process-wide state every time.
//
// The child sets the desktop up, samples what a person would see once every
// virtual millisecond while the program runs, and reports the final state when
// WinMain has returned and again after the process's static objects are gone.
// The parent reads that report and makes the assertions.
#pragma once

#include "win32_system.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ScenarioFile {
    std::string path;
    std::string content;
};

struct Scenario {
    std::string commandLine;
    // Besides these, the program file C:\Apps\pop.exe always exists.
    std::vector<ScenarioFile> files;
    // Runs in the child after the standard set-up and before WinMain: switches
    // of the simulated control, scripted actions (SimAt) and the like.
    std::function<void()> setup;
    // WM_CLOSE to the popup at this virtual time; 0 for none.
    DWORD closeAt = 600;
    // The last virtual millisecond that is sampled.
    DWORD sampleUntil = 600;
    // Whether the timeline is sampled at all; a run without it is quicker.
    bool sample = true;
    // The exit status the process ends with: 0 unless the run cannot show its
    // document (1) or the page chose another when it closed the popup. Any
    // other end fails the test.
    int exitStatus = 0;
};

// The work area every scenario runs with: a 40-pixel task bar at the bottom
// of the 1024 x 768 screen.
extern const RECT SCENARIO_WORK_AREA;

struct ScenarioReport {
    std::string raw; // the whole report, for failure messages
    bool exitedNormally = false;
    int exitStatus = -1;  // the child's exit status
    std::string exitCode; // as WinMain returned it: "0", or "none"
    // Each change of what is seen: "t=<ms> popup shown|hidden <rect> region
    // <box|none> caption "<text>" host shown|hidden". A sample runs before a
    // timer tick due at the same millisecond, so a tick's change is seen at
    // the following millisecond.
    std::vector<std::string> timeline;
    // Lines the scenario's own actions noted with SimReport("note ...").
    std::vector<std::string> notes;
    // The calls that shaped the popup before the message loop began: its
    // creation, moves, sizes, icons, styles, regions and ShowWindow, in order.
    std::vector<std::string> startupCalls;
    // "key: value" lines written when WinMain had returned.
    std::map<std::string, std::string> atReturn;
    // "key: value" lines written after the program's static objects were destroyed.
    std::map<std::string, std::string> atExit;
    // The simulated calls made from WinMain's return to the end of the process.
    std::vector<std::string> afterExit;

    // The value of a key at return, or "(missing)".
    std::string Fact(const std::string& key) const;
    // The values at return whose keys begin with prefix, in the keys' order.
    std::vector<std::string> FactsStartingWith(const std::string& prefix) const;
    std::string ExitFact(const std::string& key) const;
};

ScenarioReport RunScenario(const Scenario& scenario);

// C:\Apps\pop.exe page.htm OPTIONS, the page titled "Offer", sampled and
// closed at 100 ms.
Scenario PageScenario(const std::string& options);

// Runs every scenario, at most parallel children at once, and gives their
// reports in the scenarios' order. A child that ends abnormally is not
// reported as a failure here: its report says so.
std::vector<ScenarioReport> RunScenarios(const std::vector<Scenario>& scenarios, int parallel);

// A page with the given title (no <title> element when title is null).
std::string PageWithTitle(const char* title);

// Fires TitleChange with the text through the control's sinks, now.
void FireTitleEvent(const char16_t* text);

// "l,t,r,b".
std::string RectText(const RECT& rect);
std::string RectText(LONG left, LONG top, LONG right, LONG bottom);

// One line of the timeline, as the harness writes it.
std::string TimelineLine(DWORD ms, bool shown, const RECT& rect, const std::string& region,
                         const std::string& caption, bool hostShown);

// Bytes with each line end written as \n, for a fact of one line.
std::string ShownLineEnds(const std::string& bytes);

// Lines in which the two sequences differ, both listed in full; empty when equal.
std::string DiffLines(const std::vector<std::string>& actual,
                      const std::vector<std::string>& expected);

// The popup's shaping calls as ScenarioReport::startupCalls lists them, for
// the tables of expected start-ups.
namespace popup_calls {
std::string Create(const char* exStyle, const char* style, int width, int height);
std::string Centre(int x, int y);
std::string Resize(int cx, int cy);
extern const char* const PROGRAM_ICONS[2];
extern const char HIDE[];
} // namespace popup_calls
