// SPDX-License-Identifier: Apache-2.0
#include "app/std_output.h"

#include "app/byte_buffer.h"
#include "platform/win32.h"

namespace {

const char kDroppedNote[] = "corvale: standard output is not being read; later prints are dropped";

// What the end of the run waits for standard error after standard output.
const DWORD kErrorFinishMs = 500;

// The most one WriteFile hands a pipe: a pipe's buffer is about this size,
// so each piece its reader takes shows as progress, however slowly it reads.
const size_t kWritePiece = 4096;

// One writer thread per handle, so that a standard output nobody reads never
// keeps the note about it from standard error. Every field but the handle
// and the events under the queue's lock.
struct Writer {
    HANDLE handle;
    bool running;
    HANDLE wake;     // auto-reset: something was queued
    HANDLE drained;  // manual: nothing waits
    HANDLE progress; // auto-reset: a piece was written
    ByteBuffer pending;
    // Queued or being written, for the limit.
    size_t waitingBytes;
    // When the reader last took a piece (or when the first line came).
    DWORD lastProgress;
    // The reader has taken nothing for STD_OUTPUT_FINISH_MS; cleared when it
    // takes a piece again.
    bool stalled;
    // A handle whose write failed (a reader gone) takes nothing more.
    bool dead;
};

struct OutputQueue {
    bool started;
    CRITICAL_SECTION lock;
    Writer output;
    Writer error;
};

OutputQueue g_queue;

bool IsUsable(HANDLE handle) {
    return handle != NULL && handle != INVALID_HANDLE_VALUE;
}

// Under the lock: the reader took bytes.
void NoteProgress(Writer* writer, size_t bytes) {
    writer->waitingBytes -= bytes;
    writer->lastProgress = GetTickCount();
    writer->stalled = false;
}

// False when the handle's reader has gone.
bool WriteAll(Writer* writer, const ByteBuffer& bytes) {
    size_t done = 0;
    while (done < bytes.size) {
        DWORD written = 0;
        const size_t left = bytes.size - done;
        const DWORD piece = static_cast<DWORD>(left > kWritePiece ? kWritePiece : left);
        if (!WriteFile(writer->handle, bytes.data + done, piece, &written, NULL) || written == 0)
            return false;
        done += written;
        EnterCriticalSection(&g_queue.lock);
        NoteProgress(writer, written);
        LeaveCriticalSection(&g_queue.lock);
        SetEvent(writer->progress);
    }
    return true;
}

// Takes everything queued, writes it, and again, until nothing waits.
DWORD WINAPI WriterThread(LPVOID parameter) {
    Writer* writer = static_cast<Writer*>(parameter);
    ByteBuffer taken = {};
    for (;;) {
        WaitForSingleObject(writer->wake, INFINITE);
        for (;;) {
            EnterCriticalSection(&g_queue.lock);
            if (writer->pending.size == 0) {
                SetEvent(writer->drained);
                LeaveCriticalSection(&g_queue.lock);
                break;
            }
            SwapBytes(&taken, &writer->pending);
            LeaveCriticalSection(&g_queue.lock);
            const bool ok = WriteAll(writer, taken);
            EnterCriticalSection(&g_queue.lock);
            writer->dead = writer->dead || !ok;
            LeaveCriticalSection(&g_queue.lock);
            SetEvent(writer->progress);
            taken.size = 0;
        }
    }
}

void StartWriter(Writer* writer, DWORD which) {
    writer->handle = GetStdHandle(which);
    if (!IsUsable(writer->handle))
        return;
    writer->wake = CreateEventA(NULL, FALSE, FALSE, NULL);
    writer->drained = CreateEventA(NULL, TRUE, TRUE, NULL);
    writer->progress = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (writer->wake == NULL || writer->drained == NULL || writer->progress == NULL)
        return;
    HANDLE thread = CreateThread(NULL, 0, WriterThread, writer, 0, NULL);
    if (thread == NULL)
        return;
    CloseHandle(thread);
    writer->lastProgress = GetTickCount();
    writer->running = true;
}

// Without a handle, or without a thread to write it, nothing is queued for
// it: the page's prints go nowhere.
void Start() {
    if (g_queue.started)
        return;
    g_queue.started = true;
    InitializeCriticalSection(&g_queue.lock);
    StartWriter(&g_queue.output, STD_OUTPUT_HANDLE);
    StartWriter(&g_queue.error, STD_ERROR_HANDLE);
}

// Under the lock: whether a line of length bytes may wait now.
bool Fits(const Writer& writer, size_t length) {
    if (writer.waitingBytes == 0)
        return true;
    return writer.waitingBytes < CHANNEL_PRINT_BYTES &&
           length + 1 <= CHANNEL_PRINT_BYTES - writer.waitingBytes;
}

// Under the lock. False when the line is not queued (memory is short).
bool QueueLocked(Writer* writer, const char* text, size_t length) {
    ByteBuffer* buffer = &writer->pending;
    const size_t before = buffer->size;
    if (!AppendBytes(buffer, text, length) || !AppendBytes(buffer, "\n", 1)) {
        buffer->size = before;
        return false;
    }
    writer->waitingBytes += length + 1;
    ResetEvent(writer->drained);
    return true;
}

void Wake(const Writer& writer) {
    if (writer.running)
        SetEvent(writer.wake);
}

// Under the lock: how much longer the reader has before it counts as one
// that does not read; 0 once it does not.
DWORD PatienceLeft(const Writer& writer) {
    const DWORD quiet = GetTickCount() - writer.lastProgress;
    return quiet >= STD_OUTPUT_FINISH_MS ? 0 : STD_OUTPUT_FINISH_MS - quiet;
}

// Under the lock, which it leaves while it waits: until the line fits, the
// reader is gone, or it has read nothing for too long. True when it fits.
bool WaitForRoom(Writer* writer, size_t length) {
    for (;;) {
        if (writer->dead || writer->stalled)
            return false;
        if (Fits(*writer, length))
            return true;
        const DWORD patience = PatienceLeft(*writer);
        if (patience == 0) {
            writer->stalled = true;
            return false;
        }
        LeaveCriticalSection(&g_queue.lock);
        Wake(*writer);
        WaitForSingleObject(writer->progress, patience);
        EnterCriticalSection(&g_queue.lock);
    }
}

void ErrorLineLocked(const char* text, size_t length) {
    Writer* error = &g_queue.error;
    if (!error->running || error->dead || !Fits(*error, length))
        return;
    QueueLocked(error, text, length);
}

} // namespace

bool StdOutputLine(const char* text, size_t length) {
    Start();
    Writer* output = &g_queue.output;
    if (!output->running)
        return false;
    EnterCriticalSection(&g_queue.lock);
    const bool wasStalled = output->stalled;
    const bool room = WaitForRoom(output, length);
    const bool queued = room && QueueLocked(output, text, length);
    // A stall is said once, when it begins.
    const bool note = !wasStalled && output->stalled;
    if (note)
        ErrorLineLocked(kDroppedNote, sizeof kDroppedNote - 1);
    LeaveCriticalSection(&g_queue.lock);
    Wake(*output);
    if (note)
        Wake(g_queue.error);
    return queued;
}

void StdErrorLine(const char* text, size_t length) {
    Start();
    if (!g_queue.error.running)
        return;
    EnterCriticalSection(&g_queue.lock);
    ErrorLineLocked(text, length);
    LeaveCriticalSection(&g_queue.lock);
    Wake(g_queue.error);
}

// While the reader takes pieces, the wait goes on; once it has taken none
// for STD_OUTPUT_FINISH_MS, the rest is left.
void FinishStdOutput() {
    Writer* output = &g_queue.output;
    while (output->running) {
        EnterCriticalSection(&g_queue.lock);
        const bool done = output->waitingBytes == 0 || output->dead;
        const DWORD patience = PatienceLeft(*output);
        LeaveCriticalSection(&g_queue.lock);
        if (done || patience == 0)
            break;
        // The writer marks progress at each piece and once nothing waits.
        WaitForSingleObject(output->progress, patience);
    }
    if (g_queue.error.running)
        WaitForSingleObject(g_queue.error.drained, kErrorFinishMs);
}
