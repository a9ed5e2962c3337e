// SPDX-License-Identifier: Apache-2.0
#include "other_windows.h"

#include "sim_desktop.h"
#include "sim_process.h"
#include "call_log.h"

#include <string>

// Sets up another program's window for focus scenarios and reduces the call log to the facts a
// time scenario compares. ReportEndAndTimeLimit gets its second fact from TimerCalls, which
// filters the calls logged since the process start mark.
HWND CreateEditor() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(0x500000);
    windowClass.lpszClassName = "Editor";
    RegisterClassExA(&windowClass);
    HWND editor = CreateWindowExA(0, "Editor", "notes.txt", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(editor, SW_SHOW);
    return editor;
}

std::string TimerCalls(const std::string& id) {
    std::string calls;
    for (const std::string& call :
         SimCallsSince(SimProcessStartMark(), {"SetTimer(", "KillTimer("})) {
        // The id must stand between separators: ", 0x2," fits an argument in the middle and ",
        // 0x2)" the last one, so 0x20 does not match.
        if (call.find(", " + id + ",") != std::string::npos ||
            call.find(", " + id + ")") != std::string::npos)
            calls += (calls.empty() ? "" : "; ") + call;
    }
    return calls;
}

void ReportEndAndTimeLimit() {
    SimReport("ended at: %u", static_cast<unsigned>(SimNow()));
    SimReport("time limit calls: %s", TimerCalls("0x2").c_str());
}
