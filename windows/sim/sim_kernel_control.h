// SPDX-License-Identifier: Apache-2.0
// Test-facing control of the simulated kernel: the process's command line and
// module, the shell library, the file table, the ANSI code page, BSTR
// accounting, icon files and the module's resources.
#pragma once

#include "win32_system.h"

#include <string>
#include <vector>

// Back to the start state: command line and module path "C:\Apps\pop.exe",
// no start-up flags, shell present and not loaded, no files (drive C:\ only),
// code page 1252, no string table, BSTR counters at zero, no icon handles,
// no fault point recorded or set to fail.
void SimResetKernel();

// Process and module.
void SimSetCommandLine(const char* line);
// The command line as its starter gave it (UTF-8 here for the system's
// UTF-16): GetCommandLineA returns it in the ANSI code page of that moment,
// with the system's best fit for what the page lacks, as the system makes it.
void SimSetTypedCommandLine(const char* utf8);
void SimSetStartupInfo(DWORD flags, WORD showWindow);
void SimSetModulePath(const char* path);
// The handle GetModuleHandleA(NULL) returns.
HINSTANCE SimModuleInstance();

// The shell library "SHELL32.DLL".
enum SimShellLibrary {
    SIM_SHELL_PRESENT,  // loads, and exports ShellExecuteA
    SIM_SHELL_MISSING,  // LoadLibraryA fails
    SIM_SHELL_NO_ENTRY, // loads, but GetProcAddress finds no ShellExecuteA
};
void SimSetShellLibrary(SimShellLibrary state);
// When set, the library counts as loaded before the program runs, so
// GetModuleHandleA("SHELL32.DLL") finds it.
void SimSetShellAlreadyLoaded(bool loaded);
bool SimShellIsLoaded();
int SimShellLoadCount(); // successful LoadLibraryA calls for the shell
int SimShellFreeCount(); // successful FreeLibrary calls for the shell

// SHCORE.DLL references the program holds: loads not yet freed. Which of the
// system's DPI calls exist is set with SimSetDpiApi (sim_desktop.h).
int SimShcoreReferences();

struct SimShellExecuteCall {
    HWND owner;
    bool verbNull;
    std::string verb;
    bool fileNull;
    std::string file;
    bool parametersNull;
    std::string parameters;
    bool directoryNull;
    std::string directory;
    int show;
};
const std::vector<SimShellExecuteCall>& SimShellExecuteCalls();

// The file table. Paths compare as Windows compares them: ASCII letters
// without regard to case, "\" and "/" both separators, repeated separators
// as one, "." and ".." segments resolved, a trailing separator ignored.
// Adding a file or folder also adds every folder above it.
void SimAddFile(const char* path, const std::string& content);
void SimAddFolder(const char* path);
// False when the path names no file (a folder has no content).
bool SimReadFile(const char* path, std::string* content);
// A file named by its Unicode name (in UTF-8), with every folder above it,
// as the file system holds names. An ANSI path reaches it when the path,
// widened in the ANSI code page, gives that name; where the page lacks one
// of its characters, no ANSI path does.
void SimAddTypedFile(const char* utf8Path, const std::string& content);
bool SimIsFolder(const char* path);

// The ANSI code page: 1252 (Western), 932 (Japanese, double-byte) or 65001
// (UTF-8, as a manifest's activeCodePage sets it).
// See sim/code_pages.cpp for the double-byte characters the table holds.
void SimSetCodePage(UINT codePage);
// Whether a conversion into a too-small output writes the part that fits before it
// fails (on by default, as real systems do; only the failure is promised).
void SimSetShortBufferWrites(bool writes);

// BSTRs.
int SimLiveBstrCount();
int SimBstrAllocationCount();
// SysFreeString calls on something that is not a live BSTR (double frees).
int SimBstrBadFreeCount();
// The next SysAllocString or SysAllocStringLen returns null.
void SimFailNextBstrAllocation();

// Icon files and the module's resources.
// A valid ICO file with one width x height entry (32-bit BITMAPINFOHEADER image).
std::string SimMakeIconFile(int width, int height);
// The file an icon handle from LoadImageA came from; empty for other handles.
std::string SimIconSourceFile(HICON icon);
// The program's own icon (LoadIconA(module, 108)) and the arrow cursor.
HICON SimProgramIcon();
HCURSOR SimArrowCursor();
// The module's string table, for LoadStringA.
void SimSetString(UINT id, const char* text);
