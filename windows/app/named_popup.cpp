// SPDX-License-Identifier: Apache-2.0
#include "app/named_popup.h"

#include "app/input_reader.h"
#include "app/name_channel.h"
#include "app/run_failure.h"
#include "rules/exit_code.h"
#include "rules/input_lines.h"
#include "popup/slide_in.h"

#include <string.h>

namespace {

const DWORD PIPE_BUFFER = 64 * 1024;
// How long a new popup waits for the name's holder to let it go.
const DWORD TAKE_WAIT_MS = 15000;

struct NameState {
    HWND popup;
    HANDLE mutex;
    HANDLE listener;
    char mutexName[NAME_OBJECT_SIZE];
    char pipeName[NAME_OBJECT_SIZE];
    // The popup this one replaces, until this one is shown.
    HANDLE replaced;
    bool replacing;
    ReplacedPlace place;
};

// One popup a process, so one name; null handles for none.
NameState g_name;

// The message being read, on the name's own thread (and, before it starts,
// on the popup's).
char g_message[1 + NAME_CHUNK_BYTES];

// An instance of the name's pipe; null when it cannot be made. The first
// one fails when the pipe exists already: made by someone else, it would
// take this popup's senders.
HANDLE MakeListener(DWORD first) {
    HANDLE pipe = CreateNamedPipeA(
        g_name.pipeName, PIPE_ACCESS_DUPLEX | first,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, PIPE_BUFFER, PIPE_BUFFER, 0, UserOnlyAccess());
    return pipe != INVALID_HANDLE_VALUE ? pipe : NULL;
}

// The holder answers with its place and lets the name go; the pipe stays
// open until this popup is shown.
void AskHolderForPlace() {
    HANDLE pipe = OpenNamePipe(g_name.mutexName, g_name.pipeName);
    if (pipe == INVALID_HANDLE_VALUE)
        return;
    const DWORD got =
        WriteNameKind(pipe, NAME_REPLACE) ? ReadNameMessage(pipe, g_message, sizeof g_message) : 0;
    if (got == 0 || g_message[0] != NAME_PLACE) {
        CloseHandle(pipe);
        return;
    }
    g_name.replacing = got == 1 + sizeof g_name.place;
    if (g_name.replacing)
        memcpy(&g_name.place, g_message + 1, sizeof g_name.place);
    g_name.replaced = pipe;
}

// Whether the popup takes a sender's lines, said to the sender.
bool TakesLines(HANDLE pipe) {
    static const char ended[] = {NAME_NO_INPUT, 'e', 'n', 'd', 'e', 'd'};
    if (!InputGiven()) {
        WriteNameKind(pipe, NAME_NO_INPUT);
        return false;
    }
    if (InputEnded()) {
        WriteNameMessage(pipe, ended, sizeof ended);
        return false;
    }
    return WriteNameKind(pipe, NAME_READY);
}

// A sender's lines, split as the popup's own standard input is. A sender
// that goes before it is done leaves its last, unfinished line behind.
void TakeLines(HANDLE pipe) {
    if (!TakesLines(pipe))
        return;
    LineSplitter splitter;
    for (;;) {
        const DWORD got = ReadNameMessage(pipe, g_message, sizeof g_message);
        if (got == 0)
            return;
        if (g_message[0] == NAME_LINE) {
            QueueSentBytes(&splitter, std::string_view(g_message + 1, got - 1), false);
            continue;
        }
        if (g_message[0] != NAME_DONE && g_message[0] != NAME_END)
            return;
        QueueSentBytes(&splitter, std::string_view(), true);
        if (g_message[0] == NAME_END)
            EndSentInput();
        WriteNameKind(pipe, NAME_TAKEN);
        return;
    }
}

// The popup says where it stands and lets the name go; it ends once the
// new one has been shown, or has gone.
void HandOverName(HANDLE pipe) {
    ReplacedPlace place = {};
    const bool placed =
        SendMessageA(g_name.popup, NAME_PLACE_MESSAGE, 0, reinterpret_cast<LPARAM>(&place));
    g_message[0] = NAME_PLACE;
    memcpy(g_message + 1, &place, sizeof place);
    WriteNameMessage(pipe, g_message, placed ? 1 + sizeof place : 1);
    ReadNameMessage(pipe, g_message, sizeof g_message);
    PostMessageA(g_name.popup, NAME_CLOSE_MESSAGE, EXIT_CODE_REPLACED, 0);
}

// One sender; false once the name has been handed over.
bool Serve(HANDLE pipe) {
    const DWORD got = ReadNameMessage(pipe, g_message, sizeof g_message);
    if (got == 0)
        return true;
    switch (g_message[0]) {
    case NAME_SEND:
        TakeLines(pipe);
        return true;
    case NAME_CLOSE:
        if (got != 2)
            return true;
        PostMessageA(g_name.popup, NAME_CLOSE_MESSAGE, static_cast<unsigned char>(g_message[1]), 0);
        WriteNameKind(pipe, NAME_TAKEN);
        return true;
    case NAME_REPLACE:
        HandOverName(pipe);
        return false;
    default:
        return true;
    }
}

// Each sender has a pipe instance of its own, and the next one is made
// before the last one is closed, so that a sender always finds the name.
DWORD WINAPI ServeThread(LPVOID) {
    HANDLE pipe = g_name.listener;
    while (pipe != NULL) {
        const bool connected =
            ConnectNamedPipe(pipe, NULL) || GetLastError() == ERROR_PIPE_CONNECTED;
        const bool keep = !connected || Serve(pipe);
        // Closing throws away what the sender has not read yet: the answer
        // waits until the sender has closed its end.
        while (connected && keep && ReadNameMessage(pipe, g_message, sizeof g_message) != 0) {
        }
        HANDLE next = keep ? MakeListener(0) : NULL;
        CloseHandle(pipe);
        pipe = next;
    }
    return 0;
}

} // namespace

bool TakePopupName(const char* name) {
    NameObjectNames(name, g_name.mutexName, g_name.pipeName);
    SECURITY_ATTRIBUTES* access = UserOnlyAccess();
    if (access != NULL)
        g_name.mutex = CreateMutexA(access, TRUE, g_name.mutexName);
    if (g_name.mutex != NULL && GetLastError() == ERROR_ALREADY_EXISTS) {
        AskHolderForPlace();
        const DWORD waited = WaitForSingleObject(g_name.mutex, TAKE_WAIT_MS);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            EndRunWithFailure(name, "the popup with this id does not let it go");
            return false;
        }
    }
    // Without the user's access list, the mutex or the pipe, no name. A popup
    // that replaces another adds to that one's pipe, which stands until this
    // one is shown.
    if (g_name.mutex != NULL)
        g_name.listener = MakeListener(g_name.replaced != NULL ? 0 : FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (g_name.listener == NULL) {
        EndRunWithFailure(name, "the id cannot be taken");
        return false;
    }
    return true;
}

void ServePopupName(HWND popup) {
    if (g_name.listener == NULL)
        return;
    g_name.popup = popup;
    HANDLE thread = CreateThread(NULL, 0, ServeThread, NULL, 0, NULL);
    if (thread != NULL)
        CloseHandle(thread);
}

bool ReplacedPlaceOf(ReplacedPlace* place) {
    if (!g_name.replacing)
        return false;
    *place = g_name.place;
    return true;
}

void LetReplacedPopupGo() {
    if (g_name.replaced == NULL)
        return;
    WriteNameKind(g_name.replaced, NAME_DONE);
    CloseHandle(g_name.replaced);
    g_name.replaced = NULL;
}

bool HandOverPlace(ReplacedPlace* place) {
    const bool placed = PopupPlace(place);
    if (g_name.mutex != NULL) {
        ReleaseMutex(g_name.mutex);
        CloseHandle(g_name.mutex);
        g_name.mutex = NULL;
    }
    return placed;
}
