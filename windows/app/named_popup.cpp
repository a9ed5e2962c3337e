#include "app/named_popup.h"

#include "app/input_reader.h"
#include "app/name_channel.h"
#include "app/run_failure.h"
#include "popup/slide_in.h"

namespace {

const DWORD PIPE_BUFFER = 64 * 1024;
// How long a new popup waits for the name's holder to answer and let go.
const DWORD TAKE_WAIT_MS = 15000;
const DWORD TAKE_POLL_MS = 10;

struct NameState {
    HWND popup;
    HANDLE mutex;
    HANDLE listener;
    char pipeName[NAME_OBJECT_SIZE];
    // The popup this one replaces, until this one is shown.
    HANDLE replaced;
    bool replacing;
    ReplacedPlace place;
};

// One popup a process, so one name.
NameState g_name = {NULL, NULL, INVALID_HANDLE_VALUE, "", INVALID_HANDLE_VALUE, false, {}};

HANDLE MakeListener() {
    return CreateNamedPipeA(
        g_name.pipeName, PIPE_ACCESS_DUPLEX,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, PIPE_BUFFER, PIPE_BUFFER, 0, UserOnlyAccess());
}

HANDLE OpenHolder() {
    for (DWORD waited = 0; waited < TAKE_WAIT_MS; waited += TAKE_POLL_MS) {
        HANDLE pipe = CreateFileA(g_name.pipeName, GENERIC_READ | GENERIC_WRITE, 0, NULL,
                                  OPEN_EXISTING, 0, NULL);
        if (pipe != INVALID_HANDLE_VALUE)
            return pipe;
        if (GetLastError() == ERROR_PIPE_BUSY)
            WaitNamedPipeA(g_name.pipeName, TAKE_POLL_MS);
        else
            Sleep(TAKE_POLL_MS);
    }
    return INVALID_HANDLE_VALUE;
}

// The holder answers with its place and lets the name go; the pipe stays
// open until this popup is shown.
void AskHolderForPlace() {
    HANDLE pipe = OpenHolder();
    if (pipe == INVALID_HANDLE_VALUE)
        return;
    PipeMessages messages(pipe);
    NameMessage answer;
    if (!WriteNameMessage(pipe, NAME_REPLACE, "") || !messages.Next(&answer) ||
        answer.kind != NAME_PLACE) {
        CloseHandle(pipe);
        return;
    }
    g_name.replacing = DecodePlace(answer.payload, &g_name.place);
    g_name.replaced = pipe;
}

// One sender, message by message; false once the name has been handed over.
bool Serve(HANDLE pipe) {
    PipeMessages messages(pipe);
    NameMessage message;
    while (messages.Next(&message)) {
        switch (message.kind) {
        case NAME_SEND:
            if (!InputGiven())
                return WriteNameMessage(pipe, NAME_NO_INPUT, "") || true;
            if (InputEnded())
                return WriteNameMessage(pipe, NAME_NO_INPUT, "ended") || true;
            WriteNameMessage(pipe, NAME_READY, "");
            break;
        case NAME_LINE:
            PushSentLine(message.payload);
            break;
        case NAME_END:
            EndSentInput();
            break;
        case NAME_DONE:
            WriteNameMessage(pipe, NAME_TAKEN, "");
            break;
        case NAME_CLOSE: {
            int code = 0;
            if (!message.payload.empty() && !ReadCloseCode(message.payload, &code))
                return true;
            PostMessageA(g_name.popup, NAME_CLOSE_MESSAGE, static_cast<WPARAM>(code), 0);
            WriteNameMessage(pipe, NAME_TAKEN, "");
            break;
        }
        case NAME_REPLACE: {
            ReplacedPlace place = {};
            const bool placed =
                SendMessageA(g_name.popup, NAME_PLACE_MESSAGE, 0, reinterpret_cast<LPARAM>(&place));
            WriteNameMessage(pipe, NAME_PLACE, placed ? EncodePlace(place) : "");
            // Until the new popup is shown, or goes.
            messages.Next(&message);
            PostMessageA(g_name.popup, NAME_REPLACED_MESSAGE, 0, 0);
            return false;
        }
        default:
            return true;
        }
    }
    return true;
}

DWORD WINAPI ServeThread(LPVOID) {
    for (;;) {
        if (!ConnectNamedPipe(g_name.listener, NULL) && GetLastError() != ERROR_PIPE_CONNECTED) {
            DisconnectNamedPipe(g_name.listener);
            continue;
        }
        const bool keep = Serve(g_name.listener);
        DisconnectNamedPipe(g_name.listener);
        if (!keep)
            break;
    }
    CloseHandle(g_name.listener);
    return 0;
}

} // namespace

bool TakePopupName(const char* name) {
    SECURITY_ATTRIBUTES* access = UserOnlyAccess();
    if (access == NULL) {
        EndRunWithFailure(name, "the user's access list cannot be made, so the id is not taken");
        return false;
    }
    char mutexName[NAME_OBJECT_SIZE];
    NameMutexName(name, mutexName);
    NamePipeName(name, g_name.pipeName);
    g_name.mutex = CreateMutexA(access, TRUE, mutexName);
    if (g_name.mutex == NULL) {
        EndRunWithFailure(name, "the id cannot be taken");
        return false;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        AskHolderForPlace();
        const DWORD waited = WaitForSingleObject(g_name.mutex, TAKE_WAIT_MS);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            EndRunWithFailure(name, "the popup with this id does not let it go");
            return false;
        }
    }
    g_name.listener = MakeListener();
    if (g_name.listener == INVALID_HANDLE_VALUE) {
        EndRunWithFailure(name, "the id's pipe cannot be made");
        return false;
    }
    return true;
}

void ServePopupName(HWND popup) {
    if (g_name.listener == INVALID_HANDLE_VALUE)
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
    if (g_name.replaced == INVALID_HANDLE_VALUE)
        return;
    WriteNameMessage(g_name.replaced, NAME_DONE, "");
    CloseHandle(g_name.replaced);
    g_name.replaced = INVALID_HANDLE_VALUE;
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
