// SPDX-License-Identifier: Apache-2.0
#include "linux/std_output.h"

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include "rules/channel_limits.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

namespace {

// A reader that takes nothing for this long does not read: a print waits no
// longer for room, and the end of the program no longer for the queue.
const gint64 STALL_LIMIT_US = 2 * G_USEC_PER_SEC;

struct OutputQueue {
    GMutex lock;
    GCond changed;
    std::deque<std::string> lines;
    size_t waitingBytes = 0;
    // The writer is inside write(2) with a line it took off the queue.
    bool writing = false;
    // Bumped by every write that got bytes out.
    guint64 progress = 0;
    bool failed = false;
    // The reader took nothing for STALL_LIMIT_US while a print waited for
    // room: until it takes something again, prints that do not fit are
    // dropped at once.
    bool stalled = false;
    GThread* writer = nullptr;
};

bool standardOutputAbsent = false;

OutputQueue& Queue() {
    // Never destroyed: the writer may still be inside write(2) when the
    // program ends.
    static OutputQueue* queue = new OutputQueue();
    return *queue;
}

bool IsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

bool WriteAll(int fd, const char* data, size_t size, OutputQueue* queue) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
        g_mutex_lock(&queue->lock);
        ++queue->progress;
        queue->stalled = false;
        g_cond_broadcast(&queue->changed);
        g_mutex_unlock(&queue->lock);
    }
    return true;
}

gpointer WriterThread(gpointer data) {
    OutputQueue* queue = static_cast<OutputQueue*>(data);
    g_mutex_lock(&queue->lock);
    while (true) {
        while (queue->lines.empty())
            g_cond_wait(&queue->changed, &queue->lock);
        std::string line = std::move(queue->lines.front());
        queue->lines.pop_front();
        queue->writing = true;
        g_mutex_unlock(&queue->lock);
        const bool written = WriteAll(STDOUT_FILENO, line.data(), line.size(), queue);
        g_mutex_lock(&queue->lock);
        queue->writing = false;
        queue->waitingBytes -= line.size();
        if (!written) {
            // A closed pipe or a full disk: nothing more is written, and
            // nothing more is kept.
            queue->failed = true;
            for (const std::string& left : queue->lines)
                queue->waitingBytes -= left.size();
            queue->lines.clear();
        }
        g_cond_broadcast(&queue->changed);
    }
    return nullptr;
}

// Waits, with the lock held, until a line of size bytes fits beside what
// waits, or the queue is empty (a line of any size then goes whole). While
// the reader takes something, the wait goes on; once it has taken nothing for
// STALL_LIMIT_US, the reader does not read: false, and the stall is told
// once on standard error.
bool Fits(const OutputQueue* queue, size_t size) {
    if (queue->waitingBytes == 0)
        return true;
    return queue->waitingBytes < CHANNEL_PRINT_BYTES &&
           size <= CHANNEL_PRINT_BYTES - queue->waitingBytes;
}

bool WaitForRoom(OutputQueue* queue, size_t size) {
    guint64 seen = queue->progress;
    gint64 deadline = g_get_monotonic_time() + STALL_LIMIT_US;
    while (!queue->failed && !Fits(queue, size)) {
        if (queue->stalled)
            return false;
        if (queue->progress != seen) {
            seen = queue->progress;
            deadline = g_get_monotonic_time() + STALL_LIMIT_US;
        }
        if (g_cond_wait_until(&queue->changed, &queue->lock, deadline) || queue->progress != seen)
            continue;
        queue->stalled = true;
        fprintf(stderr, "corvale: standard output is not being read: prints are dropped "
                        "until it is\n");
        return false;
    }
    return !queue->failed;
}

} // namespace

void PrepareStandardHandles() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (IsOpen(fd))
            continue;
        if (fd == STDOUT_FILENO)
            standardOutputAbsent = true;
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    signal(SIGPIPE, SIG_IGN);
}

void PrintLine(std::string_view text) {
    OutputQueue& queue = Queue();
    if (standardOutputAbsent)
        return;
    const size_t size = text.size() + 1;
    g_mutex_lock(&queue.lock);
    if (!WaitForRoom(&queue, size)) {
        g_mutex_unlock(&queue.lock);
        return;
    }
    std::string line;
    line.reserve(size);
    line.append(text.data(), text.size());
    line.push_back('\n');
    queue.lines.push_back(std::move(line));
    queue.waitingBytes += size;
    if (queue.writer == nullptr)
        queue.writer = g_thread_new("corvale-stdout", WriterThread, &queue);
    g_cond_broadcast(&queue.changed);
    g_mutex_unlock(&queue.lock);
}

void FlushStandardOutput() {
    OutputQueue& queue = Queue();
    g_mutex_lock(&queue.lock);
    guint64 seen = queue.progress;
    gint64 deadline = g_get_monotonic_time() + STALL_LIMIT_US;
    while (!queue.failed && (!queue.lines.empty() || queue.writing)) {
        if (queue.progress != seen) {
            seen = queue.progress;
            deadline = g_get_monotonic_time() + STALL_LIMIT_US;
        }
        if (!g_cond_wait_until(&queue.changed, &queue.lock, deadline) && queue.progress == seen)
            break;
    }
    g_mutex_unlock(&queue.lock);
}
