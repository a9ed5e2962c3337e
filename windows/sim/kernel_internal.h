// SPDX-License-Identifier: Apache-2.0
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

// Conversions for the simulator's own use, without log entries or fault
// points: the ANSI code page as the system converts (into it with best fit;
// lost says whether a character became the default one), and UTF-8.
std::u16string SimAnsiToWide(const std::string& text);
std::string SimWideToAnsi(const std::u16string& wide, bool* lost);
std::u16string SimUtf8ToWide(const std::string& text);
std::string SimWideToUtf8(const std::u16string& wide);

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
