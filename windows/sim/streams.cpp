// SPDX-License-Identifier: Apache-2.0
// The simulated process's standard handles: absent, or a file or pipe of the
// kind the test chose, with what was written kept for the test to read.
#include "sim_streams.h"
#include "threads_internal.h"

#include "call_log.h"
#include "desktop_state.h"
#include "session_state.h"

#include <algorithm>
#include <cstring>

namespace {

// What a pipe's buffer takes before a write waits for its reader.
const size_t kPipeBuffer = 4096;

// One standard stream, as both the program and the test see it. Until a reset the written text
// only grows: unreadFrom marks a place in it instead of cutting it, so the test can still read
// what came before a pipe stopped being read.
struct Stream {
    SimStreamKind kind = SIM_STREAM_ABSENT;
    // Changed only by SetHandleInformation; giving the stream another kind leaves it as it is.
    bool inheritable = true;
    std::string written;
    // Where the bytes its reader has not read begin, for a pipe nobody reads.
    size_t unreadFrom = 0;
    std::string input; // fed, not yet read
    bool inputClosed = false;
};

struct Streams {
    Stream input;
    Stream output;
    Stream error;
};

// Allocated once and never deleted, so the streams can still be used while static objects are
// destroyed at exit. The object keeps its address over a reset, which assigns into it.
Streams& State() {
    static Streams* streams = new Streams;
    return *streams;
}

// The handle values of the three, when present.
HANDLE const kInputHandle = reinterpret_cast<HANDLE>(0x5104);
HANDLE const kOutputHandle = reinterpret_cast<HANDLE>(0x5108);
HANDLE const kErrorHandle = reinterpret_cast<HANDLE>(0x510C);

// Finds a stream by its selector even when it is absent, because SimSetStdStream must reach an
// absent stream to give it a kind. Any other selector gives null.
Stream* StreamFor(DWORD which) {
    if (which == STD_INPUT_HANDLE)
        return &State().input;
    if (which == STD_OUTPUT_HANDLE)
        return &State().output;
    if (which == STD_ERROR_HANDLE)
        return &State().error;
    return nullptr;
}

// Unlike StreamFor, this treats an absent stream as no stream, so a handle the program kept from
// before the stream was made absent fails like an invalid one.
Stream* StreamOf(HANDLE handle) {
    Stream* stream = nullptr;
    if (handle == kInputHandle)
        stream = &State().input;
    if (handle == kOutputHandle)
        stream = &State().output;
    if (handle == kErrorHandle)
        stream = &State().error;
    return stream != nullptr && stream->kind != SIM_STREAM_ABSENT ? stream : nullptr;
}

const char* StreamName(HANDLE handle) {
    if (handle == kInputHandle)
        return "stdin";
    if (handle == kOutputHandle)
        return "stdout";
    if (handle == kErrorHandle)
        return "stderr";
    return "other";
}

const char* WhichName(DWORD which) {
    if (which == STD_INPUT_HANDLE)
        return "STD_INPUT_HANDLE";
    if (which == STD_OUTPUT_HANDLE)
        return "STD_OUTPUT_HANDLE";
    if (which == STD_ERROR_HANDLE)
        return "STD_ERROR_HANDLE";
    return "?";
}

// Whatever is not input or output gives the error handle, so the selector must have passed
// StreamFor first, as in GetStdHandle.
HANDLE HandleFor(DWORD which) {
    if (which == STD_INPUT_HANDLE)
        return kInputHandle;
    if (which == STD_OUTPUT_HANDLE)
        return kOutputHandle;
    return kErrorHandle;
}

// A pipe nobody reads: what fits its buffer, then a wait until its reader
// reads again (the test makes it another kind), or for ever.
BOOL WriteUnread(Stream* stream, const char* bytes, DWORD size, LPDWORD written) {
    // Only bytes written since the reader stopped fill the buffer. With 4000 of them unread the
    // room is 96; the min keeps the subtraction from wrapping below zero if more than 4096 are
    // unread.
    const size_t unread = stream->written.size() - stream->unreadFrom;
    const size_t room = kPipeBuffer - std::min(kPipeBuffer, unread);
    if (room == 0) {
        // The main thread's loop is where a test would change the stream's kind, so a wait here
        // could not end. It is reported as a fault instead.
        if (SimOnMainThread()) {
            simdesk::Fault("the main thread writes to a pipe that nobody reads");
            return FALSE;
        }
        // The condition reads the stream afresh each time it is checked, and the kind is tested
        // again afterwards because the wait ends both when the reader reads again and when it has
        // gone.
        SimWaitUntil([stream] { return stream->kind != SIM_STREAM_NOT_READ; });
        if (stream->kind == SIM_STREAM_READER_GONE) {
            SimSetLastError(ERROR_NO_DATA);
            return FALSE;
        }
        // With the reader back, the whole write goes in at once, without the 4096-byte limit.
        stream->written.append(bytes, size);
        if (written != nullptr)
            *written = size;
        return TRUE;
    }
    // A write larger than the room succeeds in part: 200 bytes into a room of 96 store 96 and
    // report 96. The caller has to send the rest itself, and that next write finds no room and
    // waits.
    const DWORD take = static_cast<DWORD>(std::min<size_t>(room, size));
    stream->written.append(bytes, take);
    if (written != nullptr)
        *written = take;
    return TRUE;
}

} // namespace

// Threads go first: a write waiting on an unread pipe would find its condition met as soon as the
// streams turn absent.
void SimResetStreams() {
    SimResetThreads();
    State() = Streams();
}

// What was written, fed or closed before stays; only the kind changes. After 5000 bytes were
// captured, a change to SIM_STREAM_NOT_READ sets unreadFrom to 5000, so the full 4096 bytes of
// room are there again.
void SimSetStdStream(DWORD which, SimStreamKind kind) {
    Stream* stream = StreamFor(which);
    if (stream == nullptr)
        return;
    stream->kind = kind;
    // A reader that stops reading leaves the pipe's buffer empty behind it.
    if (kind == SIM_STREAM_NOT_READ)
        stream->unreadFrom = stream->written.size();
}

std::string SimStreamText(DWORD which) {
    return SimStreamWritten(which);
}

// The reference is to the live text, so it shows later writes and is emptied by a reset;
// SimStreamText gives a copy instead. An unknown selector gives an empty text.
const std::string& SimStreamWritten(DWORD which) {
    static const std::string kNothing;
    Stream* stream = StreamFor(which);
    return stream != nullptr ? stream->written : kNothing;
}

bool SimStreamInheritable(DWORD which) {
    Stream* stream = StreamFor(which);
    return stream != nullptr && stream->inheritable;
}

void SimFeedInput(const std::string& bytes) {
    State().input.input += bytes;
}

// Bytes already fed can still be read after the close, because ReadFile reports the broken pipe
// only once they are used up. Only a reset opens the input again.
void SimCloseInput() {
    State().input.inputClosed = true;
}

size_t SimInputWaiting() {
    return State().input.input.size();
}

// An absent stream is no error: it gives null and leaves the last error alone. Only an unknown
// selector gives INVALID_HANDLE_VALUE with an error code.
HANDLE WINAPI GetStdHandle(DWORD which) {
    Stream* stream = StreamFor(which);
    HANDLE handle = nullptr;
    if (stream == nullptr) {
        SimSetLastError(ERROR_INVALID_HANDLE);
        handle = INVALID_HANDLE_VALUE;
    } else if (stream->kind != SIM_STREAM_ABSENT) {
        handle = HandleFor(which);
    }
    SimLog("GetStdHandle(%s) = %s", WhichName(which),
           handle == nullptr ? "NULL" : StreamName(handle));
    return handle;
}

BOOL WINAPI SetHandleInformation(HANDLE object, DWORD mask, DWORD flags) {
    SimLog("SetHandleInformation(%s, 0x%X, 0x%X)", StreamName(object), static_cast<unsigned>(mask),
           static_cast<unsigned>(flags));
    Stream* stream = StreamOf(object);
    if (stream == nullptr) {
        SimSetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The mask says which flags to change: mask HANDLE_FLAG_INHERIT with flags 0 clears the mark,
    // while a mask without that bit changes nothing and still succeeds.
    if (mask & HANDLE_FLAG_INHERIT)
        stream->inheritable = (flags & HANDLE_FLAG_INHERIT) != 0;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED) {
    if (SimIsPipeHandle(file))
        return SimWritePipe(file, buffer, size, written);
    SimLog("WriteFile(%s, %u)", StreamName(file), static_cast<unsigned>(size));
    // Cleared before anything can fail, so a failed write reports 0 bytes.
    if (written != nullptr)
        *written = 0;
    // Session files get the first try; a handle they do not take is then looked up among the
    // standard streams.
    if (simdesk::WriteSessionFile(file, buffer, size, written))
        return TRUE;
    Stream* stream = StreamOf(file);
    if (stream == nullptr || file == kInputHandle || buffer == nullptr) {
        SimSetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const char* bytes = static_cast<const char*>(buffer);
    switch (stream->kind) {
    case SIM_STREAM_READER_GONE:
        SimSetLastError(ERROR_NO_DATA);
        return FALSE;
    case SIM_STREAM_NOT_READ:
        return WriteUnread(stream, bytes, size, written);
    default:
        stream->written.append(bytes, size);
        if (written != nullptr)
            *written = size;
        return TRUE;
    }
}

// A fed pipe waits for data or its close; at the close and with nothing left
// it fails as a pipe does when its writer has gone.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED) {
    if (SimIsPipeHandle(file))
        return SimReadPipe(file, buffer, size, read);
    if (read != nullptr)
        *read = 0;
    Stream* stream = StreamOf(file);
    if (stream == nullptr || file != kInputHandle || buffer == nullptr ||
        stream->kind != SIM_STREAM_FED) {
        SimSetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The wait is also over at the close, so a reader is not left waiting for data that will not
    // come. What is left is looked at afterwards to tell data from the end.
    Stream& input = State().input;
    bool ready = SimWaitUntil([&input] { return !input.input.empty() || input.inputClosed; });
    if (!ready) {
        simdesk::Fault("the main thread reads standard input that has nothing to read");
        return FALSE;
    }
    if (input.input.empty()) {
        SimLog("ReadFile(stdin, %u) = broken pipe", static_cast<unsigned>(size));
        SimSetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    // A read takes what is there and does not wait to fill the buffer: with 10 bytes fed, a read
    // of 4 leaves 6 for the next, and a read of 100 returns 10.
    const size_t take = std::min<size_t>(size, input.input.size());
    std::memcpy(buffer, input.input.data(), take);
    input.input.erase(0, take);
    if (read != nullptr)
        *read = static_cast<DWORD>(take);
    SimLog("ReadFile(stdin, %u) = %u", static_cast<unsigned>(size), static_cast<unsigned>(take));
    return TRUE;
}
