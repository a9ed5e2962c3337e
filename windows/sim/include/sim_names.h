// SPDX-License-Identifier: Apache-2.0
// What a popup with id=NAME and its senders use: the user's token and
// security identifier and session, access lists in their text form and
// named pipes.
#pragma once

#include "sim_kernel.h"
#include "sim_session.h"
#include "sim_sync.h"
#include "sim_types.h"

// Declares what a process needs to identify its user and session and to guard a named pipe by an
// access list. A token opened with TOKEN_QUERY yields the user's SID; a descriptor made from SDDL
// text travels in SECURITY_ATTRIBUTES to CreateNamedPipeA, and ConnectNamedPipe then waits for a
// client.
typedef void* PSECURITY_DESCRIPTOR;
typedef void* PSID;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};

#define TOKEN_QUERY 0x0008
#define SDDL_REVISION_1 1
#define GENERIC_READ 0x80000000UL
// Creating a named mutex that exists still returns a valid handle; only GetLastError tells the two
// cases apart.
#define ERROR_ALREADY_EXISTS 183
#define ERROR_PIPE_BUSY 231
// Reported when a client connected between creating the pipe and ConnectNamedPipe. The call
// returns FALSE, yet the connection is usable.
#define ERROR_PIPE_CONNECTED 535

enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenSessionId = 12 };
struct SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
};
struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
struct SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    // The first element of a variable-length tail, so sizeof is too small for longer SIDs: with
    // five entries the size is 8 + 5 * 4 = 28 bytes.
    DWORD SubAuthority[1];
};
struct TOKEN_USER {
    SID_AND_ATTRIBUTES User;
};

HANDLE WINAPI GetCurrentProcess();
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// Usually called twice: first with no buffer to learn the size, then with one of that size. For
// TokenUser the buffer also holds the SID that User.Sid points to, so it must outlive that
// pointer.
BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS which, LPVOID info,
                                DWORD size, LPDWORD needed);
BOOL WINAPI ConvertStringSecurityDescriptorToSecurityDescriptorA(LPCSTR text, DWORD revision,
                                                                 PSECURITY_DESCRIPTOR* descriptor,
                                                                 LPDWORD size);

#define PIPE_ACCESS_DUPLEX 0x00000003
#define FILE_FLAG_FIRST_PIPE_INSTANCE 0x00080000
#define SYNCHRONIZE 0x00100000UL
#define PIPE_TYPE_MESSAGE 0x00000004
#define PIPE_READMODE_MESSAGE 0x00000002
#define PIPE_WAIT 0x00000000
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008
#define PIPE_UNLIMITED_INSTANCES 255

HANDLE WINAPI OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
HANDLE WINAPI CreateNamedPipeA(LPCSTR name, DWORD openMode, DWORD pipeMode, DWORD instances,
                               DWORD outSize, DWORD inSize, DWORD timeout,
                               LPSECURITY_ATTRIBUTES attributes);
BOOL WINAPI ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
void WINAPI Sleep(DWORD milliseconds);

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003
DWORD WINAPI GetFileType(HANDLE file);
