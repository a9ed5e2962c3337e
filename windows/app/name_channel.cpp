// SPDX-License-Identifier: Apache-2.0
#include "app/name_channel.h"

#include <stdio.h>

namespace {

const DWORD REACH_WAIT_MS = 15000;
const DWORD START_WAIT_MS = 2000;
const DWORD POLL_MS = 10;

// What the process's token says of one kind; false when it cannot be read.
bool ReadOwnToken(TOKEN_INFORMATION_CLASS kind, void* info, DWORD size) {
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD length = 0;
    const BOOL read = GetTokenInformation(token, kind, info, size, &length);
    CloseHandle(token);
    return read != FALSE;
}

// The user's security identifier as text ("S-1-5-21-..."), as an access
// list's text names it; false when the token cannot be read. The authority
// is written in decimal, which holds for every authority below 2^32 (every
// user's).
bool UserSidText(char* text, int size) {
    union {
        TOKEN_USER user;
        char bytes[256];
    } info;
    if (!ReadOwnToken(TokenUser, &info, sizeof info))
        return false;
    const SID* sid = static_cast<const SID*>(info.user.User.Sid);
    const BYTE* authority = sid->IdentifierAuthority.Value;
    if (authority[0] != 0 || authority[1] != 0)
        return false;
    const unsigned long value = static_cast<unsigned long>(authority[2]) << 24 |
                                static_cast<unsigned long>(authority[3]) << 16 |
                                static_cast<unsigned long>(authority[4]) << 8 | authority[5];
    int at = snprintf(text, size, "S-%u-%lu", sid->Revision, value);
    for (BYTE i = 0; i < sid->SubAuthorityCount && at > 0 && at < size; ++i)
        at += snprintf(text + at, size - at, "-%lu",
                       static_cast<unsigned long>(sid->SubAuthority[i]));
    return at > 0 && at < size;
}

// Pipe names are the machine's, not the session's: a pipe of the name is the
// popup's only while the name's mutex stands in this session, so that a pipe
// made first by a user of another session never gets a sender's lines.
bool NameStands(const char* mutexName) {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, mutexName);
    if (mutex == NULL)
        return false;
    CloseHandle(mutex);
    return true;
}

} // namespace

SECURITY_ATTRIBUTES* UserOnlyAccess() {
    static SECURITY_ATTRIBUTES attributes;
    if (attributes.nLength != 0)
        return attributes.lpSecurityDescriptor != NULL ? &attributes : NULL;
    attributes.nLength = sizeof attributes;
    char sid[192];
    if (!UserSidText(sid, sizeof sid))
        return NULL;
    // Protected (no entry inherited), one entry: all access for the user.
    char descriptor[256];
    snprintf(descriptor, sizeof descriptor, "D:P(A;;GA;;;%s)", sid);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, &attributes.lpSecurityDescriptor, NULL))
        return NULL;
    return &attributes;
}

void NameObjectNames(const char* name, char* mutexName, char* pipeName) {
    DWORD session = 0;
    ReadOwnToken(TokenSessionId, &session, sizeof session);
    snprintf(mutexName, NAME_OBJECT_SIZE, "Local\\corvale.%s", name);
    snprintf(pipeName, NAME_OBJECT_SIZE, "\\\\.\\pipe\\corvale.%lu.%s",
             static_cast<unsigned long>(session), name);
}

HANDLE OpenNamePipe(const char* mutexName, const char* pipeName) {
    for (DWORD waited = 0;; waited += POLL_MS) {
        HANDLE pipe = NameStands(mutexName) ? CreateFileA(pipeName, GENERIC_READ | GENERIC_WRITE, 0,
                                                          NULL, OPEN_EXISTING, 0, NULL)
                                            : INVALID_HANDLE_VALUE;
        if (pipe != INVALID_HANDLE_VALUE)
            return pipe;
        const bool busy = GetLastError() == ERROR_PIPE_BUSY;
        if (waited >= (busy ? REACH_WAIT_MS : START_WAIT_MS))
            return INVALID_HANDLE_VALUE;
        Sleep(POLL_MS);
    }
}

bool WriteNameMessage(HANDLE pipe, const char* bytes, DWORD size) {
    DWORD wrote = 0;
    return WriteFile(pipe, bytes, size, &wrote, NULL) && wrote == size;
}

bool WriteNameKind(HANDLE pipe, char kind) {
    return WriteNameMessage(pipe, &kind, 1);
}

DWORD ReadNameMessage(HANDLE pipe, char* buffer, DWORD size) {
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, size, &got, NULL))
        return 0;
    return got;
}
