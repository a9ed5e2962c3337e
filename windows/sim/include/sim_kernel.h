// SPDX-License-Identifier: Apache-2.0
// Kernel part of the simulated desktop: command line, module, files, code pages.
#pragma once

#include "sim_types.h"

// Declares the process-level calls: start-up data, module loading, file attributes, text
// conversion, handle input and output, threads, events and critical sections. Text moves between
// two code pages by way of a wide string, first with MultiByteToWideChar and then with
// WideCharToMultiByte. Many calls report only failure in their return value; the reason comes from
// GetLastError, which has to be read before another call replaces it.
#define MAX_PATH 260
// Every bit is set, FILE_ATTRIBUTE_DIRECTORY among them, so compare with this value before testing
// single bits; otherwise a missing path looks like a directory.
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020

#define CP_ACP 0
#define CP_UTF8 65001
// Makes the conversion fail on malformed input instead of substituting characters, which lets a
// caller probe whether text is valid UTF-8.
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_NAME 123

#define STARTF_USESHOWWINDOW 0x00000001

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    // Holds a ShowWindow command, valid only when dwFlags contains STARTF_USESHOWWINDOW.
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOA* LPSTARTUPINFOA;

LPSTR WINAPI GetCommandLineA();
void WINAPI GetStartupInfoA(LPSTARTUPINFOA info);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
BOOL WINAPI FreeLibrary(HMODULE module);
// The result has a generic signature and must be cast to the function's real type before the call.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
DWORD WINAPI GetFileAttributesA(LPCSTR fileName);

// With a wideCount of 0 the call returns the size needed and writes nothing. A multiByteCount of
// -1 means zero-terminated input, and the count returned then includes the terminator.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                               LPWSTR wide, int wideCount);
// For CP_UTF8, defaultChar and usedDefaultChar both have to be null, or the call fails.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                               LPSTR multiByte, int multiByteCount, LPCSTR defaultChar,
                               BOOL* usedDefaultChar);
int WINAPI lstrlenW(LPCWSTR text);
int WINAPI lstrlenA(LPCSTR text);
BOOL WINAPI IsDBCSLeadByte(BYTE testChar);
UINT WINAPI GetACP();

// Standard handles, files and pipes.
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)
// Is -1, not null, so a plain null test doesn't catch it. GetStdHandle can return null as well,
// when the process has no such handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define HANDLE_FLAG_INHERIT 0x00000001
#define ERROR_INVALID_HANDLE 6
#define ERROR_BROKEN_PIPE 109
#define ERROR_NO_DATA 232
#define ERROR_MORE_DATA 234

// Incomplete in this header: code can pass a pointer, such as null for synchronous use, but can't
// create one.
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
typedef size_t SIZE_T;

HANDLE WINAPI GetStdHandle(DWORD which);
BOOL WINAPI SetHandleInformation(HANDLE object, DWORD mask, DWORD flags);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                      LPOVERLAPPED overlapped);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
DWORD WINAPI GetLastError();

// Threads and their synchronisation (the waits and mutexes are in sim_sync.h).

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

// Opaque to the program, as the system's is.
struct CRITICAL_SECTION {
    void* owner;
    // The owning thread may enter again, and has to leave once for each time it entered.
    LONG recursion;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

// Only named here; sim_names.h defines the fields, so code that fills one in needs that header.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId);
// A manual-reset event stays set until ResetEvent; an auto-reset one releases a single waiter and
// clears itself.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                           LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);
