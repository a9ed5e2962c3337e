// SPDX-License-Identifier: Apache-2.0
// Kernel part of the simulated desktop: the process's command line, start-up
// information, its module, and the shell library loaded on demand.
#include "fault_points.h"
#include "call_log.h"
#include "kernel_internal.h"
#include "sim_streams.h"
#include "sim_fault_points.h"
#include "sim_kernel_control.h"
#include "sim_session_control.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// One path serves as both the default command line and the default module path, so until a test
// sets something else the program sees a command line with no arguments.
const char DEFAULT_PROGRAM[] = "C:\\Apps\\pop.exe";
const char SHELL_PATH[] = "C:\\Windows\\system32\\SHELL32.dll";

// The module handles are fixed numbers that this file compares and logs but never dereferences.
// That keeps the call log the same from run to run.
HINSTANCE const MODULE_INSTANCE = reinterpret_cast<HINSTANCE>(0x00400000);
HMODULE const SHELL_MODULE = reinterpret_cast<HMODULE>(0x7C9C0000);
// USER32.DLL is loaded in every GUI process; SHCORE.DLL only when asked for.
HMODULE const USER32_MODULE = reinterpret_cast<HMODULE>(0x77D10000);
HMODULE const SHCORE_MODULE = reinterpret_cast<HMODULE>(0x74A40000);

// The initial values here are also the state after a reset, because SimResetKernel assigns a fresh
// object.
struct ProcessState {
    std::string commandLine = DEFAULT_PROGRAM;
    std::string modulePath = DEFAULT_PROGRAM;
    DWORD startupFlags = 0;
    WORD showWindow = 0;
};

struct ShellState {
    SimShellLibrary library = SIM_SHELL_PRESENT;
    // The live count, unlike loads and frees, which are running totals. Two loads and one free
    // leave references at 1 and the library still loaded.
    int references = 0; // loaded while above 0
    int loads = 0;
    int frees = 0;
    std::vector<SimShellExecuteCall> calls;
};

// This count lives outside ShellState, so SimResetKernel has to clear it with a line of its own.
int& ShcoreReferences() {
    static int references = 0;
    return references;
}

ProcessState& Process() {
    static ProcessState state;
    return state;
}

ShellState& Shell() {
    static ShellState state;
    return state;
}

// "SHELL32.DLL", in any case, with or without its extension.
bool IsShellName(const char* name) {
    return strcasecmp(name, "SHELL32.DLL") == 0 || strcasecmp(name, "SHELL32") == 0;
}

// A system library's name, in any case, with or without its extension.
bool IsLibraryName(const char* name, const char* library) {
    const size_t length = strlen(library);
    // A prefix match guarantees that name has at least length characters, so name[length] can be
    // read. For the library "USER32", "user32" leaves an empty rest and "User32.dll" leaves
    // ".dll", and both match; "USER32X" leaves "X" and does not.
    return strncasecmp(name, library, length) == 0 &&
           (name[length] == 0 || strcasecmp(name + length, ".DLL") == 0);
}

std::string ProcName(LPCSTR name) {
    // An ordinal is a small number in place of a pointer and must not be read as text: ordinal 5
    // is shown as "#5". Null passes this test too and comes out as "#0", not as NULL.
    if (IS_INTRESOURCE(name)) {
        char ordinal[16];
        snprintf(ordinal, sizeof ordinal, "#%u", static_cast<unsigned>(LOWORD(name)));
        return ordinal;
    }
    return SimLogText(name);
}

// Copies the module path as the system does: when it does not fit, it is cut
// to size - 1 characters, terminated, and the result is size.
DWORD CopyModulePath(const std::string& path, LPSTR fileName, DWORD size) {
    if (fileName == nullptr || size == 0)
        return 0;
    // Strictly less, because the terminator needs a place as well. The default path has 15
    // characters: a buffer of 16 takes it whole and the result is 15, while a buffer of 15 gets 14
    // characters and a terminator, and the result is again 15. Callers recognise a cut path by a
    // result equal to size.
    if (path.size() < size) {
        memcpy(fileName, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = 0;
    return size;
}

} // namespace

std::string SimLogText(const char* text) {
    if (text == nullptr)
        return "NULL";
    return std::string("\"") + text + "\"";
}

std::string SimLogHandle(const void* handle) {
    if (handle == nullptr)
        return "NULL";
    char text[32];
    snprintf(text, sizeof text, "0x%llX",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

void SimResetKernel() {
    // The static objects stay where they are and only their contents are replaced, so a reference
    // taken from SimShellExecuteCalls now shows an empty list.
    Process() = ProcessState();
    Shell() = ShellState();
    ShcoreReferences() = 0;
    SimResetFiles();
    SimResetCodePages();
    SimResetBstrs();
    SimResetResources();
    SimResetFaultPoints();
    SimResetSession();
    SimResetStreams();
}

void SimSetCommandLine(const char* line) {
    Process().commandLine = line != nullptr ? line : "";
}

void SimSetTypedCommandLine(const char* utf8) {
    // The text goes from UTF-8 through UTF-16 into the ANSI code page, as typed input would reach
    // an ANSI program. The null argument means that nobody is told when a character was lost on
    // the way.
    Process().commandLine = SimWideToAnsi(SimUtf8ToWide(utf8 != nullptr ? utf8 : ""), nullptr);
}

void SimSetStartupInfo(DWORD flags, WORD showWindow) {
    Process().startupFlags = flags;
    Process().showWindow = showWindow;
}

void SimSetModulePath(const char* path) {
    Process().modulePath = path != nullptr ? path : "";
}

HINSTANCE SimModuleInstance() {
    return MODULE_INSTANCE;
}

void SimSetShellLibrary(SimShellLibrary state) {
    // Changes only what later calls find. References already held stay, so a loaded shell remains
    // loaded even when the state becomes SIM_SHELL_MISSING.
    Shell().library = state;
}

void SimSetShellAlreadyLoaded(bool loaded) {
    // Overwrites the count instead of adding to it, and leaves the load and free totals alone, so
    // those cover only the program's own calls.
    Shell().references = loaded ? 1 : 0;
}

bool SimShellIsLoaded() {
    return Shell().references > 0;
}

int SimShellLoadCount() {
    return Shell().loads;
}

int SimShcoreReferences() {
    return ShcoreReferences();
}

int SimShellFreeCount() {
    return Shell().frees;
}

const std::vector<SimShellExecuteCall>& SimShellExecuteCalls() {
    // This is the live list: later calls add to it. Copy it to compare before and after.
    return Shell().calls;
}

LPSTR WINAPI GetCommandLineA() {
    SimLog("GetCommandLineA()");
    // Points into the stored string itself, which also works for an empty line. Setting another
    // command line can make the pointer invalid.
    return &Process().commandLine[0];
}

void WINAPI GetStartupInfoA(LPSTARTUPINFOA info) {
    SimLog("GetStartupInfoA()");
    if (info == nullptr)
        return;
    memset(info, 0, sizeof *info);
    info->cb = sizeof *info;
    info->dwFlags = Process().startupFlags;
    info->wShowWindow = Process().showWindow;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // Looking up a handle takes no reference, so the caller must not balance it with FreeLibrary.
    HMODULE result = nullptr;
    if (moduleName == nullptr)
        result = MODULE_INSTANCE;
    else if (IsShellName(moduleName) && SimShellIsLoaded())
        result = SHELL_MODULE;
    else if (IsLibraryName(moduleName, "USER32"))
        result = USER32_MODULE;
    else if (IsLibraryName(moduleName, "SHCORE") && ShcoreReferences() > 0)
        result = SHCORE_MODULE;
    SimLog("GetModuleHandleA(%s) = %s", SimLogText(moduleName).c_str(),
           SimLogHandle(result).c_str());
    return result;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (SimFailsHere("GetModuleFileNameA"))
        return 0;
    // Modules other than the program and a loaded shell give 0 and leave the buffer untouched.
    DWORD result = 0;
    if (module == nullptr || module == MODULE_INSTANCE)
        result = CopyModulePath(Process().modulePath, fileName, size);
    else if (module == SHELL_MODULE && SimShellIsLoaded())
        result = CopyModulePath(SHELL_PATH, fileName, size);
    SimLog("GetModuleFileNameA(%s, %u) = %u", SimLogHandle(module).c_str(),
           static_cast<unsigned>(size), static_cast<unsigned>(result));
    return result;
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    if (SimFailsHere("LoadLibraryA"))
        return nullptr;
    HMODULE result = nullptr;
    // Only SIM_SHELL_MISSING makes the load fail. With a state that is neither missing nor present
    // the library loads, but GetProcAddress finds no ShellExecuteA in it.
    if (fileName != nullptr && IsShellName(fileName) && Shell().library != SIM_SHELL_MISSING) {
        ++Shell().references;
        ++Shell().loads;
        result = SHELL_MODULE;
    } else if (fileName != nullptr && IsLibraryName(fileName, "USER32")) {
        result = USER32_MODULE;
    } else if (fileName != nullptr && IsLibraryName(fileName, "SHCORE") && SimDpiOffersShcore()) {
        ++ShcoreReferences();
        result = SHCORE_MODULE;
    }
    SimLog("LoadLibraryA(%s) = %s", SimLogText(fileName).c_str(), SimLogHandle(result).c_str());
    return result;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    BOOL result = FALSE;
    // A free beyond the last reference fails and is not counted, so references never drop below 0
    // here.
    if (module == SHELL_MODULE && Shell().references > 0) {
        --Shell().references;
        ++Shell().frees;
        result = TRUE;
    } else if (module == SHCORE_MODULE && ShcoreReferences() > 0) {
        --ShcoreReferences();
        result = TRUE;
    } else if (module == USER32_MODULE) {
        // USER32 stays loaded throughout, so there is no count to lower.
        result = TRUE;
    }
    SimLog("FreeLibrary(%s) = %d", SimLogHandle(module).c_str(), result);
    return result;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    FARPROC result = nullptr;
    // The ordinal test comes before strcmp, which would otherwise read a small number as an
    // address. Unlike library names, export names are compared with case.
    bool shellEntry = module == SHELL_MODULE && SimShellIsLoaded() &&
                      Shell().library == SIM_SHELL_PRESENT && !IS_INTRESOURCE(procName) &&
                      strcmp(procName, "ShellExecuteA") == 0;
    if (shellEntry)
        // Through the generic function type, which converts to any other.
        result = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SimShellExecuteA));
    const bool named = procName != nullptr && !IS_INTRESOURCE(procName);
    if (named && module == USER32_MODULE)
        result = SimDpiExport(false, procName);
    if (named && module == SHCORE_MODULE && ShcoreReferences() > 0)
        result = SimDpiExport(true, procName);
    // A result is found only for a real name, so procName is readable text whenever it is printed
    // directly.
    SimLog("GetProcAddress(%s, %s) = %s", SimLogHandle(module).c_str(), ProcName(procName).c_str(),
           result != nullptr ? procName : "NULL");
    return result;
}

HINSTANCE WINAPI SimShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, INT show) {
    SimShellExecuteCall call;
    call.owner = owner;
    // The separate null flags let a test tell a null argument from an empty string, since both are
    // stored as "".
    call.verbNull = verb == nullptr;
    call.verb = verb != nullptr ? verb : "";
    call.fileNull = file == nullptr;
    call.file = file != nullptr ? file : "";
    call.parametersNull = parameters == nullptr;
    call.parameters = parameters != nullptr ? parameters : "";
    call.directoryNull = directory == nullptr;
    call.directory = directory != nullptr ? directory : "";
    call.show = show;
    Shell().calls.push_back(call);
    SimLog("ShellExecuteA(%s, %s, %s, %s, %s, %d)", SimLogHandle(owner).c_str(),
           SimLogText(verb).c_str(), SimLogText(file).c_str(), SimLogText(parameters).c_str(),
           SimLogText(directory).c_str(), show);
    // Above 32 is success.
    return reinterpret_cast<HINSTANCE>(42);
}
