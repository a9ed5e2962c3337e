#include "app/std_output.h"

#include "app/byte_buffer.h"
#include "platform/win32.h"

namespace {

const char kDroppedNote[] = "corvale: standard output is not being read; later prints are dropped";

// What the end of the run waits for standard error after standard output.
const DWORD kErrorFinishMs = 500;

// One writer thread per handle, so that a standard output nobody reads never
// keeps the note about it from standard error. Every field but the handle
// under the queue's lock.
struct Writer {
    HANDLE handle;
    bool running;
    HANDLE wake;    // auto-reset: something was queued
    HANDLE drained; // manual: nothing waits
    ByteBuffer pending;
    // Queued or being written, for the limit.
    size_t waitingBytes;
    // A handle whose write failed (a reader gone) takes nothing more.
    bool dead;
};

struct OutputQueue {
    bool started;
    CRITICAL_SECTION lock;
    Writer output;
    Writer error;
    bool dropNoted;
};

OutputQueue g_queue;

bool IsUsable(HANDLE handle) {
    return handle != NULL && handle != INVALID_HANDLE_VALUE;
}

// False when the handle's reader has gone.
bool WriteAll(HANDLE handle, const ByteBuffer& bytes) {
    size_t done = 0;
    while (done < bytes.size) {
        DWORD written = 0;
        DWORD piece = static_cast<DWORD>(bytes.size - done > 65536 ? 65536 : bytes.size - done);
        if (!WriteFile(handle, bytes.data + done, piece, &written, NULL) || written == 0)
            return false;
        done += written;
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
            const bool ok = WriteAll(writer->handle, taken);
            EnterCriticalSection(&g_queue.lock);
            writer->waitingBytes -= taken.size;
            writer->dead = writer->dead || !ok;
            LeaveCriticalSection(&g_queue.lock);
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
    if (writer->wake == NULL || writer->drained == NULL)
        return;
    HANDLE thread = CreateThread(NULL, 0, WriterThread, writer, 0, NULL);
    if (thread == NULL)
        return;
    CloseHandle(thread);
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

// Under the lock. False when the line is not queued (the writer is gone or
// memory is short); limit bounds what may wait.
bool QueueLocked(Writer* writer, const char* text, size_t length, size_t limit) {
    if (!writer->running || writer->dead || length + 1 > limit - writer->waitingBytes)
        return false;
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

} // namespace

bool StdOutputLine(const char* text, size_t length) {
    Start();
    if (!g_queue.output.running)
        return false;
    EnterCriticalSection(&g_queue.lock);
    const bool queued = QueueLocked(&g_queue.output, text, length, STD_OUTPUT_LIMIT);
    const bool note = !queued && !g_queue.output.dead && !g_queue.dropNoted;
    if (note) {
        g_queue.dropNoted = true;
        QueueLocked(&g_queue.error, kDroppedNote, sizeof kDroppedNote - 1, STD_OUTPUT_LIMIT);
    }
    LeaveCriticalSection(&g_queue.lock);
    Wake(g_queue.output);
    if (note)
        Wake(g_queue.error);
    return queued;
}

void StdErrorLine(const char* text, size_t length) {
    Start();
    if (!g_queue.error.running)
        return;
    EnterCriticalSection(&g_queue.lock);
    QueueLocked(&g_queue.error, text, length, STD_OUTPUT_LIMIT);
    LeaveCriticalSection(&g_queue.lock);
    Wake(g_queue.error);
}

void FinishStdOutput() {
    if (g_queue.output.running)
        WaitForSingleObject(g_queue.output.drained, STD_OUTPUT_FINISH_MS);
    if (g_queue.error.running)
        WaitForSingleObject(g_queue.error.drained, kErrorFinishMs);
}
