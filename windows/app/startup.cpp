// SPDX-License-Identifier: Apache-2.0
#include "app/startup.h"

#include "app/console_requests.h"
#include "app/main.h"
#include "app/name_sender.h"
#include "app/window_station.h"
#include "rules/exit_code.h"
#include "text/command_line.h"
#include "platform/win32.h"

LPSTR ProgramCommandTail() {
    LPSTR line = GetCommandLineA();
    if (line == NULL)
        return NULL;
    // The tail is the rest of the same buffer, so the cast only gives back the
    // writability the line had.
    return const_cast<LPSTR>(SkipProgramName(line));
}

int ProgramShowFlag() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        return startup.wShowWindow;
    return SW_SHOWDEFAULT;
}

bool EndsBeforeWinMain(const char* commandTail, int* exitCode) {
    if (AnswerConsoleRequest(commandTail)) {
        *exitCode = 0;
        return true;
    }
    if (AnswerNameRequest(commandTail, exitCode))
        return true;
    // A popup there would wait for ever for a close that no one can give.
    if (!WindowStationVisible()) {
        *exitCode = EXIT_CODE_NO_VISIBLE_DESKTOP;
        return true;
    }
    return false;
}

int RunWinMain() {
    LPSTR tail = ProgramCommandTail();
    int exitCode = 0;
    if (EndsBeforeWinMain(tail, &exitCode))
        return exitCode;
    return WinMain(GetModuleHandleA(NULL), NULL, tail, ProgramShowFlag());
}
