// SPDX-License-Identifier: Apache-2.0
// The user's token and security identifier, access lists in their text form,
// the session's number and named pipes, for a popup with id=NAME and its
// senders. The pipe's other end is the test's (sim_names_control.h).
#include "sim_names_control.h"

#include "call_log.h"
#include "desktop_state.h"
#include "threads_internal.h"

#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

// Answers token, session, security descriptor and named pipe calls from fixed values and one
// shared state. A test queues a sender with its messages under a pipe name; ConnectNamedPipe takes
// the first sender waiting for that name and ties it to the pipe. Reads then hand out that
// sender's messages one by one, and writes gather in its reply. Closing the handle marks the
// sender served and forgets the pipe. Descriptors are remembered by address, so that
// CreateNamedPipeA can log the text of the access list it receives.
const char USER_SID[] = "S-1-5-21-3623811015-3361044348-30300820-1013";
const DWORD SESSION = 1;
// Windows uses the pseudo handle -1 for the current process; OpenProcessToken accepts no other
// value here.
HANDLE const PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const TOKEN = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x8800));
// Pipe handles run upward from here in steps of four, 0x9000, 0x9004 and so on, which keeps them
// clear of TOKEN at 0x8800.
const uintptr_t PIPE_BASE = 0x9000;

struct Sender {
    // Each element is one whole message, taken by one read.
    std::deque<std::string> toRead;
    // Every write is followed by a bar, so writing "a" and then "b" leaves "a|b|".
    std::string written;
    // Set when a connected pipe is closed, not when the messages run out.
    bool served = false;
};

struct Pipe {
    std::string name;
    bool connected = false;
    // An index into NamesState::senders. It means something only while connected is true, since
    // the initial 0 is also the index of the first sender.
    size_t sender = 0;
};

struct NamesState {
    // Descriptors made from their text, by address.
    std::map<const void*, std::string> descriptors;
    std::map<std::string, std::deque<size_t>> waiting; // pipe name -> senders
    // Senders are only ever appended, so an index held by a pipe, a waiting queue or a test stays
    // good.
    std::vector<Sender> senders;
    std::map<uintptr_t, Pipe> pipes;
    uintptr_t nextPipe = PIPE_BASE;
    std::string madeByOther;
};

// The state is allocated and never destroyed, so it can still be used while other static objects
// are being torn down.
NamesState& Names() {
    static NamesState* state = new NamesState;
    return *state;
}

std::string Text(LPCSTR text) {
    return text != nullptr ? text : "NULL";
}

// The pointer stays good while other pipes come and go, as map entries do not move, but it dies
// when this pipe is closed.
Pipe* PipeOf(HANDLE handle) {
    auto found = Names().pipes.find(reinterpret_cast<uintptr_t>(handle));
    return found != Names().pipes.end() ? &found->second : nullptr;
}

} // namespace

std::string SimDescriptorText(LPSECURITY_ATTRIBUTES attributes) {
    if (attributes == nullptr)
        return "no access list";
    // The address is what identifies a descriptor: only those made by
    // ConvertStringSecurityDescriptorToSecurityDescriptorA are found.
    auto found = Names().descriptors.find(attributes->lpSecurityDescriptor);
    return found != Names().descriptors.end() ? found->second : "an unknown descriptor";
}

const char* SimUserSid() {
    return USER_SID;
}

// The sender's number is its place in the order of these calls across all names, starting at 0;
// SimPipeReply takes that number. Senders for one name are served first come, first served.
void SimConnectToPipe(const std::string& name, const std::vector<std::string>& messages) {
    Sender sender;
    sender.toRead.assign(messages.begin(), messages.end());
    Names().senders.push_back(sender);
    Names().waiting[name].push_back(Names().senders.size() - 1);
}

std::string SimPipeReply(size_t sender) {
    return sender < Names().senders.size() ? Names().senders[sender].written : std::string();
}

// A sender that is connected but whose pipe is still open counts as waiting too.
size_t SimPipeSendersWaiting() {
    size_t count = 0;
    for (const Sender& sender : Names().senders)
        count += sender.served ? 0 : 1;
    return count;
}

// Whether the handle is one of the pipes, for ReadFile, WriteFile and
// CloseHandle in the files that serve the other handles.
bool SimIsPipeHandle(HANDLE handle) {
    return PipeOf(handle) != nullptr;
}

BOOL SimReadPipe(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD read) {
    Pipe* pipe = PipeOf(handle);
    // Cleared before any check, so a failed read reports no bytes.
    if (read != nullptr)
        *read = 0;
    if (pipe == nullptr || !pipe->connected) {
        SimLog("ReadFile(pipe, %u) = not connected", static_cast<unsigned>(size));
        SimSetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    Sender& sender = Names().senders[pipe->sender];
    // Once its messages are used up, the sender looks like one that has closed its end: the read
    // fails at once and does not wait.
    if (sender.toRead.empty()) {
        SimLog("ReadFile(pipe, %u) = broken pipe", static_cast<unsigned>(size));
        SimSetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    const std::string message = sender.toRead.front();
    sender.toRead.pop_front();
    if (message.size() > size) {
        SimLog("ReadFile(pipe, %u) = more data", static_cast<unsigned>(size));
        SimSetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    const size_t take = message.size();
    std::memcpy(buffer, message.data(), take);
    if (read != nullptr)
        *read = static_cast<DWORD>(take);
    SimLog("ReadFile(pipe, %u) = %u", static_cast<unsigned>(size), static_cast<unsigned>(take));
    return TRUE;
}

BOOL SimWritePipe(HANDLE handle, LPCVOID buffer, DWORD size, LPDWORD written) {
    Pipe* pipe = PipeOf(handle);
    if (written != nullptr)
        *written = 0;
    if (pipe == nullptr || !pipe->connected || buffer == nullptr) {
        SimSetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    // The length is passed on, so zero bytes inside the message are kept.
    Names().senders[pipe->sender].written.append(static_cast<const char*>(buffer), size);
    Names().senders[pipe->sender].written += '|';
    if (written != nullptr)
        *written = size;
    return TRUE;
}

// Returns whether the handle belonged here, so that the caller can try the other kinds. The token
// is a constant with nothing to release.
bool SimCloseNamesHandle(HANDLE handle) {
    if (handle == TOKEN)
        return true;
    Pipe* pipe = PipeOf(handle);
    if (pipe == nullptr)
        return false;
    // Has to come before the erase, which ends the life of *pipe. A pipe that was never connected
    // has no sender to mark.
    if (pipe->connected)
        Names().senders[pipe->sender].served = true;
    Names().pipes.erase(reinterpret_cast<uintptr_t>(handle));
    return true;
}

HANDLE WINAPI GetCurrentProcess() {
    return PROCESS;
}

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
    const bool ok = process == PROCESS && (access & TOKEN_QUERY) != 0 && token != nullptr;
    if (ok)
        *token = TOKEN;
    SimLog("OpenProcessToken(current, 0x%X) = %s", access, ok ? "TRUE" : "FALSE");
    return ok ? TRUE : FALSE;
}

// The user's identifier in its binary form: S-1-5-21-3623811015-3361044348-30300820-1013.
struct UserSid {
    BYTE revision = 1;
    BYTE count = 5;
    // The authority is stored with its highest byte first, so the value 5 sits in the last byte.
    BYTE authority[6] = {0, 0, 0, 0, 0, 5};
    // These are the numbers after S-1-5 in USER_SID; the two forms must change together.
    DWORD subAuthorities[5] = {21, 3623811015u, 3361044348u, 30300820u, 1013u};
};
// 1 + 1 + 6 + 5 * 4 = 28 bytes; any padding would break the binary layout that SID readers expect.
static_assert(sizeof(UserSid) == 28, "a SID of five parts");

BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS which, LPVOID info,
                                DWORD size, LPDWORD needed) {
    const DWORD wanted = which == TokenUser ? sizeof(TOKEN_USER) : sizeof(DWORD);
    const bool ok = token == TOKEN && (which == TokenUser || which == TokenSessionId) &&
                    info != nullptr && size >= wanted;
    // Reported even when the call fails, so a caller may ask for the size first and then bring a
    // buffer.
    if (needed != nullptr)
        *needed = wanted;
    if (ok && which == TokenUser) {
        TOKEN_USER* user = static_cast<TOKEN_USER*>(info);
        // The buffer receives only a pointer to the identifier, which therefore has to outlive the
        // call. It is also why the size wanted does not include the identifier itself.
        static UserSid sid;
        user->User.Sid = &sid;
        user->User.Attributes = 0;
    }
    if (ok && which == TokenSessionId)
        *static_cast<DWORD*>(info) = SESSION;
    SimLog("GetTokenInformation(token, %s, %u) = %s",
           which == TokenUser ? "TokenUser" : "TokenSessionId", size, ok ? "TRUE" : "FALSE");
    return ok ? TRUE : FALSE;
}

BOOL WINAPI ConvertStringSecurityDescriptorToSecurityDescriptorA(LPCSTR text, DWORD revision,
                                                                 PSECURITY_DESCRIPTOR* descriptor,
                                                                 LPDWORD size) {
    const bool ok = text != nullptr && revision == SDDL_REVISION_1 && descriptor != nullptr;
    SimLog("ConvertStringSecurityDescriptorToSecurityDescriptorA(\"%s\") = %s", Text(text).c_str(),
           ok ? "TRUE" : "FALSE");
    if (!ok)
        return FALSE;
    // The copy's address serves both as the descriptor handed out and as the key under which its
    // text is found again.
    char* made = strdup(text);
    Names().descriptors[made] = text;
    *descriptor = made;
    if (size != nullptr)
        *size = static_cast<DWORD>(strlen(text) + 1);
    return TRUE;
}

void SimSetPipeMadeByOther(const std::string& name) {
    Names().madeByOther = name;
}

HANDLE WINAPI CreateNamedPipeA(LPCSTR name, DWORD openMode, DWORD pipeMode, DWORD instances,
                               DWORD outSize, DWORD inSize, DWORD,
                               LPSECURITY_ATTRIBUTES attributes) {
    // Only a caller that insists on being the first instance is refused; without that flag the
    // same name succeeds.
    if ((openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0 && Text(name) == Names().madeByOther) {
        SimLog("CreateNamedPipeA(\"%s\", 0x%X) = INVALID_HANDLE_VALUE, access denied",
               Text(name).c_str(), openMode);
        SimSetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Values are not used again after a close, so an old handle cannot come to mean a newer pipe.
    const uintptr_t value = Names().nextPipe;
    Names().nextPipe += 4;
    Pipe pipe;
    pipe.name = Text(name);
    Names().pipes[value] = pipe;
    SimLog("CreateNamedPipeA(\"%s\", 0x%X, 0x%X, %u, %u, %u, %s) = pipe", Text(name).c_str(),
           openMode, pipeMode, instances, outSize, inSize, SimDescriptorText(attributes).c_str());
    return reinterpret_cast<HANDLE>(value);
}

// Waits, on the name's thread, for the test's next sender.
BOOL WINAPI ConnectNamedPipe(HANDLE handle, LPOVERLAPPED) {
    Pipe* pipe = PipeOf(handle);
    if (pipe == nullptr)
        return FALSE;
    // Copied because the pipe may be closed during the wait, which would leave both the pointer
    // and its name dangling. For the same reason the pipe is looked up again afterwards.
    const std::string name = pipe->name;
    SimWaitUntil([name] { return !Names().waiting[name].empty(); });
    pipe = PipeOf(handle);
    // The wait may also end with no sender there, and then the connection fails.
    if (pipe == nullptr || Names().waiting[name].empty())
        return FALSE;
    pipe->sender = Names().waiting[name].front();
    Names().waiting[name].pop_front();
    pipe->connected = true;
    SimLog("ConnectNamedPipe(pipe) = sender %u", static_cast<unsigned>(pipe->sender));
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
    // No real time passes; only the virtual clock moves on.
    simdesk::State().now += milliseconds;
}

DWORD g_inputType = FILE_TYPE_PIPE;

void SimSetInputFileType(DWORD type) {
    g_inputType = type;
}

// Standard input is what the test says; every other handle a character device.
DWORD WINAPI GetFileType(HANDLE file) {
    const DWORD type =
        file != nullptr && file != INVALID_HANDLE_VALUE ? g_inputType : FILE_TYPE_UNKNOWN;
    SimLog("GetFileType() = %u", type);
    return type;
}
