// Shared between the kernel part's own files; not seen by the program or tests.
#pragma once

#include "win32_system.h"

#include <string>

// Each file's part of SimResetKernel.
void SimResetFiles();
void SimResetCodePages();
void SimResetBstrs();
void SimResetResources();

// IsDBCSLeadByte without the log entry, for the simulator's own scans.
bool SimIsLeadByteInAnsiPage(BYTE ch);

// The shell's entry point. Production code reaches it only through
// GetProcAddress(shell, "ShellExecuteA").
HINSTANCE WINAPI SimShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, INT show);

// The DPI exports of USER32.DLL (shcore false) and SHCORE.DLL (true) that the
// system's DPI level offers; null for any other name.
FARPROC SimDpiExport(bool shcore, const char* name);
// Whether SHCORE.DLL exists at the system's DPI level.
bool SimDpiOffersShcore();

// A text for the call log: the text in double quotes, or NULL.
std::string SimLogText(const char* text);
std::string SimLogHandle(const void* handle);
