// SPDX-License-Identifier: Apache-2.0
// The stand-in's DLL entry points: the class object for the browser's class
// identifier, the unload check and the call log.
#include "stand_in_control.h"

#include <stdarg.h>

namespace {

// Makes the DLL a COM server for one class and offers the other code logging, timing and lifetime
// counting. COM asks DllGetClassObject for the static factory, the factory creates a
// StandInControl, and DllCanUnloadNow answers from two counters, one for live objects and factory
// references and one for LockServer. LogLine and MarkTime carry results out of the host process:
// the first appends to a file, the second writes to a shared memory section. Each finds its target
// through an environment variable and does nothing when that is unset.
HINSTANCE g_instance = nullptr;
LONG g_objects = 0;
LONG g_locks = 0;

class ClassFactory : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // The factory is a static object: its count only keeps the server loaded.
    ULONG STDMETHODCALLTYPE AddRef() override {
        ServerLock();
        return 2;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        ServerUnlock();
        return 1;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        LogLine("control created");
        StandInControl* control = new StandInControl();
        HRESULT hr = static_cast<IWebBrowser2*>(control)->QueryInterface(iid, out);
        // QueryInterface has taken the caller's reference by now, so the factory lets go of its
        // own and the caller decides how long the control lives.
        static_cast<IWebBrowser2*>(control)->Release();
        MarkTime(kMarkControlCreated);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL lock) override {
        if (lock)
            InterlockedIncrement(&g_locks);
        else
            InterlockedDecrement(&g_locks);
        return S_OK;
    }
};

ClassFactory g_factory;

} // namespace

// Objects call this on construction and ServerUnlock on destruction. The calls must pair, or
// DllCanUnloadNow goes on answering S_FALSE.
void ServerLock() {
    InterlockedIncrement(&g_objects);
}
void ServerUnlock() {
    InterlockedDecrement(&g_objects);
}
HINSTANCE ServerInstance() {
    return g_instance;
}

void LogLine(const char* format, ...) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("CORVALE_STANDIN_LOG", path, sizeof(path));
    // Zero means the variable is unset or empty. A result of the buffer size or more means the
    // path did not fit; both turn logging off.
    if (length == 0 || length >= sizeof(path))
        return;
    char line[1100];
    // Wall-clock milliseconds since 1970, so the lines line up with the
    // test's own clock and with the probe's.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    ULONGLONG unixMs = (ticks - 116444736000000000ULL) / 10000;
    // Milliseconds since 1970 no longer fit in 32 bits, so seconds and remainder are printed as
    // two numbers. The padding keeps the digits aligned: 1700000000007 is written as 1700000000
    // followed by 007.
    int used = wsprintfA(line, "%lu%03lu ", static_cast<DWORD>(unixMs / 1000),
                         static_cast<DWORD>(unixMs % 1000));
    va_list args;
    va_start(args, format);
    // wvsprintfA writes at most 1024 bytes, so with the 14 of the time stamp and the line end the
    // buffer of 1100 is enough. It has no floating-point formats; callers must turn such values
    // into text first.
    used += wvsprintfA(line + used, format, args);
    va_end(args);
    line[used++] = '\r';
    line[used++] = '\n';
    // Append access puts each write at the end of the file, and the sharing flags let other
    // processes have the log open meanwhile.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, used, &written, nullptr);
    CloseHandle(file);
}

namespace {

// The launch timer's section, looked up once: null when no timer asked for it.
TimelineMarks* TimelineSection() {
    static bool looked = false;
    static TimelineMarks* marks = nullptr;
    if (looked)
        return marks;
    // Set before the lookup, so a failure is remembered as well and later marks cost just this
    // test.
    looked = true;
    char name[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("CORVALE_STANDIN_MARKS", name, sizeof(name));
    if (length == 0 || length >= sizeof(name))
        return nullptr;
    HANDLE section = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (!section)
        return nullptr;
    // The view stays mapped for the life of the process; the handle is not needed for it.
    marks = static_cast<TimelineMarks*>(
        MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(TimelineMarks)));
    CloseHandle(section);
    return marks;
}

} // namespace

void MarkTime(int mark) {
    TimelineMarks* marks = TimelineSection();
    // The first time for a mark stands; a slot that is not zero is left as it is.
    if (!marks || mark < 0 || mark >= kMarkCount || marks->at[mark] != 0)
        return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    marks->at[mark] = now.QuadPart;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        // Thread attach and detach calls would do nothing here, so they are switched off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_WebBrowser)
        return CLASS_E_CLASSNOTAVAILABLE;
    LogLine("class object requested");
    // The factory's AddRef counts as a live object, so the DLL stays loaded while a caller holds
    // the class object.
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
