// SPDX-License-Identifier: Apache-2.0
// Session part of the simulated desktop: the process's window station, and
// the console of the program that started it.
#pragma once

#include "sim_kernel.h"
#include "sim_sync.h"
#include "sim_types.h"

SIM_DECLARE_HANDLE(HWINSTA);

#define UOI_FLAGS 1
#define WSF_VISIBLE 0x0001

struct USEROBJECTFLAGS {
    BOOL fInherit;
    BOOL fReserved;
    DWORD dwFlags;
};

#define ATTACH_PARENT_PROCESS ((DWORD)-1)
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define OPEN_EXISTING 3

HWINSTA WINAPI GetProcessWindowStation();
BOOL WINAPI GetUserObjectInformationA(HANDLE object, int index, LPVOID info, DWORD size,
                                      LPDWORD needed);

BOOL WINAPI AttachConsole(DWORD processId);
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile);
// GetStdHandle and WriteFile are the kernel's (sim_kernel.h); WriteFile
// writes the console's handle too.
// CloseHandle (sim_sync.h) closes the console's handle too.
