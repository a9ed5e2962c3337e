#include "app/startup.h"

#include "app/main.h"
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

int RunWinMain() {
    return WinMain(GetModuleHandleA(NULL), NULL, ProgramCommandTail(), ProgramShowFlag());
}
