// SPDX-License-Identifier: Apache-2.0
#include "app/main.h"

#include "app/app_state.h"
#include "app/named_popup.h"
#include "app/run_failure.h"
#include "app/std_handles.h"
#include "app/std_output.h"
#include "browser/browser_host.h"
#include "browser/control_container.h"
#include "browser/page_channel.h"
#include "browser/page_input.h"
#include "popup/popup_window.h"
#include "text/bounded_text.h"
#include "text/command_line.h"
#include "text/paths.h"
#include "rules/exit_code.h"
#include "rules/web_address.h"
#include "platform/win32.h"

namespace {

const UINT CLASS_NAME_STRING = 109;
// Room to read a first argument longer than its buffer, so that it is known
// to be too long instead of arriving cut.
const int ARGUMENT_SCRATCH_SIZE = 1024;

typedef HINSTANCE(WINAPI* ShellExecuteProc)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                            LPCSTR directory, INT show);

void InitControlClasses() {
    INITCOMMONCONTROLSEX init;
    init.dwSize = sizeof init;
    init.dwICC = ICC_WIN95_CLASSES | ICC_COOL_CLASSES;
    InitCommonControlsEx(&init);
}

// The program registers no classes of its own: the map is its terminating entry alone.
_ATL_OBJMAP_ENTRY g_objectMap[] = {{NULL}};

// The module record's size and version fields are set as the container's
// version 3.0 records them, before Init.
void InitControlModule() {
    _Module.cbSize = 132;
    _Module.dwAtlBuildVer = 0x300;
    _Module.Init(g_objectMap, GetModuleHandleA(NULL));
}

void RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        // A popup that is gone ends the loop; what was just fetched is dropped.
        if (!IsWindow(AppState.popup.window))
            return;
        TranslateMessage(&msg);
        CloseOnEscape(&msg);
        FollowPointerForTimeLimit(&msg);
        g_browserHost.PreTranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The first argument, whole; false when it is longer than its buffer (a cut
// name may name another document, a cut address another page).
bool ReadFirstArgument(const char* commandTail) {
    char argument[ARGUMENT_SCRATCH_SIZE];
    GetCommandLineToken(commandTail, 1, 1, argument, ARGUMENT_SCRATCH_SIZE, ' ');
    return BoundedCopy(AppState.popup.firstArgument, argument,
                       sizeof AppState.popup.firstArgument) == 1;
}

int EndForMissingDocument() {
    const DWORD error = GetLastError();
    const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                        error == ERROR_INVALID_NAME;
    return EndRunWithFailure(AppState.popup.documentPath,
                             absent ? "no such file or folder" : "cannot be read");
}

// An option that can never work as given ends the run with 2, once the line
// that says so is written; any other failure to make the popup with 1.
int StartFailureCode() {
    // An id= that cannot be taken: said already.
    if (AppState.popup.endedWith != 0)
        return AppState.popup.endedWith;
    if (PopupOptionsUnusable()) {
        FinishStdOutput();
        return EXIT_CODE_USAGE;
    }
    return EndRunWithFailure(NULL, AppState.popup.window == NULL
                                       ? "the popup window cannot be created"
                                       : "the browser control cannot be created");
}

} // namespace

bool ShellOpen(HWND owner, const char* target, const char* parameters) {
    if (target == NULL)
        return false;
    HMODULE shell = GetModuleHandleA("SHELL32.DLL");
    bool loadedHere = false;
    if (shell == NULL) {
        shell = LoadLibraryA("SHELL32.DLL");
        if (shell == NULL)
            return false;
        loadedHere = true;
    }
    bool called = false;
    FARPROC entry = GetProcAddress(shell, "ShellExecuteA");
    if (entry != NULL) {
        KeepStdHandlesFromChildren();
        ShellExecuteProc execute =
            reinterpret_cast<ShellExecuteProc>(reinterpret_cast<void*>(entry));
        execute(owner, "open", target, parameters, NULL, SW_SHOW);
        called = true;
    }
    if (loadedHere)
        FreeLibrary(shell);
    return called;
}

// A run that shows its document ends with 0 unless the page chose the exit
// code when it closed the popup; one that cannot show it ends with 1 and a
// line on standard error; one whose options can never work as given ends
// with 2 and the line that says so (the options' other mistakes are told as
// well). Nothing is torn down here: the browser host disconnects its event
// sink when the process exits.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
    if (commandTail == NULL)
        return 0;
    if (!ReadFirstArgument(commandTail))
        return EndRunWithFailure(NULL, "the document's name is longer than 255 bytes");
    // Only an argument that begins with a web scheme goes to the shell. One
    // that merely holds "http:" somewhere (in the query of another protocol's
    // address, say) would otherwise reach whatever handler the shell finds for
    // it; it is resolved as a document instead, like any other name.
    if (IsWebAddress(AppState.popup.firstArgument)) {
        ShellOpen(NULL, AppState.popup.firstArgument, "");
        return 0;
    }
    if (!ResolveWholeDocumentPath(AppState.popup.firstArgument, AppState.popup.documentPath,
                                  sizeof AppState.popup.documentPath))
        return EndRunWithFailure(NULL, "the document's path is longer than 255 bytes");
    if (!FileExists(AppState.popup.documentPath))
        return EndForMissingDocument();

    LoadStringA(instance, CLASS_NAME_STRING, AppState.popup.className,
                sizeof AppState.popup.className);
    RegisterPopupClass(instance);
    InitControlClasses();
    CoInitialize(NULL);
    InitControlModule();
    HICON icon = LoadPopupIcon(AppState.popup.documentPath);
    if (!CreatePopupWindow(instance, icon))
        return StartFailureCode();
    StartPageInput(AppState.popup.window);
    ServePopupName(AppState.popup.window);
    RunMessageLoop();
    FinishPageChannel();
    return ChannelExitCode(AppState.popup.exitCodeSet, AppState.popup.exitCode);
}
