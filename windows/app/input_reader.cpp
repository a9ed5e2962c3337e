// SPDX-License-Identifier: Apache-2.0
#include "app/input_reader.h"

#include "rules/input_lines.h"
#include "rules/popup_name.h"

#include <new>
#include <vector>

namespace {

const DWORD kChunkBytes = 64 * 1024;

// Shared by the reader and the popup's thread, under the lock. Made once and
// never destroyed: the reader may still wait in ReadFile as the process ends.
struct InputQueue {
    CRITICAL_SECTION lock;
    HANDLE space; // auto-reset: the popup's thread took a line
    HWND popup;
    HANDLE input;
    // The queued lines: a ring of as many as the queue holds, count of them
    // from first on (a deque's code would be some 550 bytes of corvale.exe).
    // A line taken out leaves its slot empty.
    std::string lines[CHANNEL_INPUT_LINES];
    size_t first = 0;
    size_t count = 0;
    size_t bytes = 0;
    bool ended = false;
    // The message is on its way or the popup's thread is still taking lines.
    bool posted = false;
    // A popup with id=: what its own input is, for the rule of its end.
    bool named = false;
    OwnInputKind kind = OWN_INPUT_NONE;
};

InputQueue* g_input = nullptr;

// Under the lock: the message goes out unless one already has.
bool RingLocked() {
    if (g_input->posted)
        return false;
    g_input->posted = true;
    return true;
}

void Ring(bool ring) {
    if (ring)
        PostMessageA(g_input->popup, INPUT_LINES_MESSAGE, 0, 0);
}

bool IsFull() {
    return g_input->count >= CHANNEL_INPUT_LINES ||
           (g_input->count > 0 && g_input->bytes >= CHANNEL_INPUT_BYTES);
}

// Waits while the queue is full; a single line longer than the byte budget
// still goes into an empty queue.
void Push(std::string&& line) {
    EnterCriticalSection(&g_input->lock);
    while (IsFull()) {
        LeaveCriticalSection(&g_input->lock);
        WaitForSingleObject(g_input->space, INFINITE);
        EnterCriticalSection(&g_input->lock);
    }
    g_input->bytes += line.size();
    g_input->lines[(g_input->first + g_input->count) % CHANNEL_INPUT_LINES] = std::move(line);
    ++g_input->count;
    const bool ring = RingLocked();
    LeaveCriticalSection(&g_input->lock);
    Ring(ring);
}

void EndInput() {
    EnterCriticalSection(&g_input->lock);
    g_input->ended = true;
    const bool ring = RingLocked();
    LeaveCriticalSection(&g_input->lock);
    Ring(ring);
}

void PushAll(std::vector<InputLine>* lines) {
    for (InputLine& line : *lines)
        Push(std::move(line.text));
}

// The lines that these bytes complete (at the end, the last one) go into the
// queue, in order; how many there were.
size_t QueueLines(LineSplitter* splitter, std::string_view bytes, bool end) {
    std::vector<InputLine> lines;
    if (end)
        splitter->Finish(&lines);
    else
        splitter->Feed(bytes, &lines);
    PushAll(&lines);
    return lines.size();
}

// The end of the popup's own input: with id= only one that carried lines
// ends the input.
void EndOwnInput(size_t carried) {
    if (OwnInputEndEndsInput(g_input->named, g_input->kind, carried))
        EndInput();
}

// A pipe whose writer has gone fails the read; a file at its end reads
// nothing: either ends the input.
DWORD WINAPI ReaderThread(LPVOID) {
    char* chunk = new (std::nothrow) char[kChunkBytes];
    LineSplitter* splitter = new (std::nothrow) LineSplitter();
    if (chunk == nullptr || splitter == nullptr) {
        delete[] chunk;
        delete splitter;
        EndInput();
        return 0;
    }
    size_t carried = 0;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(g_input->input, chunk, kChunkBytes, &read, NULL) || read == 0)
            break;
        carried += QueueLines(splitter, std::string_view(chunk, read), false);
    }
    carried += QueueLines(splitter, std::string_view(), true);
    delete[] chunk;
    delete splitter;
    EndOwnInput(carried);
    return 0;
}

bool IsUsable(HANDLE handle) {
    return handle != NULL && handle != INVALID_HANDLE_VALUE;
}

OwnInputKind InputKind(HANDLE input) {
    if (!IsUsable(input))
        return OWN_INPUT_NONE;
    switch (GetFileType(input)) {
    case FILE_TYPE_PIPE:
        return OWN_INPUT_PIPE;
    case FILE_TYPE_DISK:
        return OWN_INPUT_FILE;
    case FILE_TYPE_CHAR:
        return OWN_INPUT_DEVICE;
    default:
        return OWN_INPUT_NONE;
    }
}

} // namespace

void StartInputReader(HWND popup, bool named) {
    if (g_input != nullptr)
        return;
    g_input = new (std::nothrow) InputQueue();
    if (g_input == nullptr)
        return;
    InitializeCriticalSection(&g_input->lock);
    g_input->popup = popup;
    g_input->input = GetStdHandle(STD_INPUT_HANDLE);
    g_input->space = CreateEventA(NULL, FALSE, FALSE, NULL);
    g_input->named = named;
    if (named)
        g_input->kind = InputKind(g_input->input);
    const bool reads = ReadsOwnInput(named, g_input->kind);
    HANDLE thread = NULL;
    if (reads && IsUsable(g_input->input) && g_input->space != NULL)
        thread = CreateThread(NULL, 0, ReaderThread, NULL, 0, NULL);
    if (thread == NULL) {
        EndOwnInput(0);
        return;
    }
    CloseHandle(thread);
}

bool InputGiven() {
    return g_input != nullptr;
}

bool InputEnded() {
    if (g_input == nullptr)
        return true;
    EnterCriticalSection(&g_input->lock);
    const bool ended = g_input->ended;
    LeaveCriticalSection(&g_input->lock);
    return ended;
}

void QueueSentBytes(LineSplitter* splitter, std::string_view bytes, bool end) {
    if (g_input != nullptr)
        QueueLines(splitter, bytes, end);
}

void EndSentInput() {
    if (g_input != nullptr)
        EndInput();
}

bool TakeInputLine(std::string* line, bool* ended) {
    *ended = false;
    if (g_input == nullptr)
        return false;
    EnterCriticalSection(&g_input->lock);
    const bool any = g_input->count > 0;
    if (any) {
        *line = std::move(g_input->lines[g_input->first]);
        g_input->first = (g_input->first + 1) % CHANNEL_INPUT_LINES;
        --g_input->count;
        g_input->bytes -= line->size();
    }
    *ended = !any && g_input->ended;
    LeaveCriticalSection(&g_input->lock);
    if (any)
        SetEvent(g_input->space);
    return any;
}

bool SettleInput() {
    if (g_input == nullptr)
        return true;
    EnterCriticalSection(&g_input->lock);
    const bool idle = g_input->count == 0;
    if (idle)
        g_input->posted = false;
    LeaveCriticalSection(&g_input->lock);
    return idle;
}
