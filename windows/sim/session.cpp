// SPDX-License-Identifier: Apache-2.0
#include "call_log.h"
#include "session_state.h"
#include "sim_session_control.h"
#include "sim_streams.h"
#include "threads_internal.h"

#include <cstring>

namespace {

// Simulates the window station and parent console of a process. Test setters and the Win32 calls
// share one SessionState: AttachConsole needs a parent console set beforehand, CreateFileA opens
// CONOUT$ only once attached, and WriteSessionFile then appends to the text SimConsoleText
// returns. Redirected output is kept apart, in the standard streams.
HWINSTA const STATION = reinterpret_cast<HWINSTA>(0x3C);
HANDLE const CONSOLE = reinterpret_cast<HANDLE>(0x108);

struct SessionState {
    bool stationVisible = true;
    bool stationQueryFails = false;
    bool parentConsole = false;
    bool attached = false;
    int openHandles = 0;
    std::string consoleText;
};

SessionState& Session() {
    static SessionState state;
    return state;
}

} // namespace

void SimResetSession() {
    // Assigning a fresh state restores the defaults declared in SessionState, so a new field needs
    // only an initialiser there to be reset.
    Session() = SessionState();
}

void SimSetWindowStationVisible(bool visible) {
    Session().stationVisible = visible;
}

void SimSetWindowStationQueryFails(bool fails) {
    Session().stationQueryFails = fails;
}

void SimSetParentConsole(bool present) {
    Session().parentConsole = present;
}

// The redirected output is the process's standard output (sim_streams.h).
void SimSetRedirectedOutput(bool redirected) {
    SimSetStdStream(STD_OUTPUT_HANDLE, redirected ? SIM_STREAM_CAPTURED : SIM_STREAM_ABSENT);
}

const std::string& SimConsoleText() {
    return Session().consoleText;
}

const std::string& SimRedirectedText() {
    return SimStreamWritten(STD_OUTPUT_HANDLE);
}

int SimOpenFileHandles() {
    return Session().openHandles;
}

HWINSTA WINAPI GetProcessWindowStation() {
    SimLog("GetProcessWindowStation() = 0x3C");
    return STATION;
}

BOOL WINAPI GetUserObjectInformationA(HANDLE object, int index, LPVOID info, DWORD size,
                                      LPDWORD needed) {
    const bool known = object == static_cast<HANDLE>(STATION) && index == UOI_FLAGS;
    // The size is stored before any check, so a caller with a null or short buffer gets FALSE but
    // still learns how much to allocate.
    if (needed != nullptr)
        *needed = sizeof(USEROBJECTFLAGS);
    if (!known || info == nullptr || size < sizeof(USEROBJECTFLAGS) ||
        Session().stationQueryFails) {
        SimLog("GetUserObjectInformationA(%p, %d, %u) = FALSE", object, index, size);
        return FALSE;
    }
    USEROBJECTFLAGS flags = {};
    flags.dwFlags = Session().stationVisible ? WSF_VISIBLE : 0;
    memcpy(info, &flags, sizeof flags);
    SimLog("GetUserObjectInformationA(0x3C, UOI_FLAGS, %u) = TRUE, flags 0x%X", size,
           flags.dwFlags);
    return TRUE;
}

BOOL WINAPI AttachConsole(DWORD processId) {
    const bool ok =
        processId == ATTACH_PARENT_PROCESS && Session().parentConsole && !Session().attached;
    // Attachment is sticky: a second call finds attached already true, so ok is false and it
    // returns FALSE, yet the process stays attached.
    Session().attached = Session().attached || ok;
    SimLog("AttachConsole(0x%X) = %s", processId, ok ? "TRUE" : "FALSE");
    return ok ? TRUE : FALSE;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD, HANDLE) {
    // Only the console's output is a file here, and only once attached.
    const bool console = name != nullptr && strcmp(name, "CONOUT$") == 0 && Session().attached &&
                         (access & GENERIC_WRITE) != 0 && disposition == OPEN_EXISTING;
    SimLog("CreateFileA(\"%s\", 0x%X, 0x%X, %u) = %s", name != nullptr ? name : "NULL", access,
           share, disposition, console ? "console" : "INVALID_HANDLE_VALUE");
    if (!console)
        return INVALID_HANDLE_VALUE;
    // Each successful open returns the same CONSOLE value, so only this count tracks them: after
    // two opens and one close it is 1 and writes still succeed.
    ++Session().openHandles;
    return CONSOLE;
}

bool simdesk::WriteSessionFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written) {
    // A null buffer is accepted only with size 0, and on failure written is left untouched.
    if (file != CONSOLE || Session().openHandles == 0 || (buffer == nullptr && size > 0))
        return false;
    Session().consoleText.append(static_cast<const char*>(buffer), size);
    if (written != nullptr)
        *written = size;
    return true;
}

bool simdesk::CloseSessionHandle(HANDLE object) {
    // Refusing a close at zero keeps the count from going negative when a handle is closed twice.
    if (object != CONSOLE || Session().openHandles == 0)
        return false;
    --Session().openHandles;
    return true;
}
