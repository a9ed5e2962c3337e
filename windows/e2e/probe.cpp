// SPDX-License-Identifier: Apache-2.0
// The end-to-end tests' eyes and hands inside Wine: a console program that
// finds corvale.exe's windows, prints what a test needs to know about them as
// key=value lines, and sends them messages.
//
//   probe cocreate                      which object the browser's class gives
//   probe wait CLASS MS [visible]       wait for a top-level window of CLASS
//   probe info CLASS                    rectangles, styles, region, caption, host child
//   probe workarea                      the primary display's work area, metrics, DPI
//   probe monitors                      each monitor's rectangle and work area, the pointer
//   probe cursor X Y                    move the mouse pointer
//   probe close CLASS                   post WM_CLOSE
//   probe key CLASS VK                  post WM_KEYDOWN of a virtual key, then WM_KEYUP
//   probe keyview CLASS VK              the same to the innermost child window, where
//                                       the control's page has the focus
//   probe holdfocus MS                  show a window of its own that takes the
//                                       foreground and the focus, keep it for MS, and
//                                       say whether it kept both all the time
//   probe textlength CLASS MS           send WM_GETTEXTLENGTH, dismiss the message
//                                       box it raises, print box and answer
//   probe sample CLASS MS               rectangles and region for MS milliseconds
//                                       from the moment the window is first visible
//   probe gone CLASS MS                 wait until no window of CLASS exists
//   probe record FILE ARG...            append the arguments to FILE (a stand-in
//                                       shell handler for web addresses)
//   probe run MS LINE                   start a program with exactly LINE as its command
//                                       line (in the current folder), wait up to MS for
//                                       it to end, print its exit code
//   probe alerts MS                     listen MS for EVENT_SYSTEM_ALERT from any process
//                                       (an out-of-context WinEvent hook) and print each
//   probe accessible CLASS              the role and name a screen reader reads of the
//                                       window's client object
//
// Exit code 0 on success, 1 when what was asked for did not happen, 2 on usage errors.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <oleacc.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stand_in_id.h"

namespace {

// Wall-clock milliseconds since 1970, the clock the tests and the stand-in's log use.
unsigned long long UnixMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (ticks - 116444736000000000ULL) / 10000;
}

void PrintRect(const char* key, const RECT& r) {
    printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right, r.bottom);
}

// The region box in window coordinates, or "none" when the window has no region.
void RegionText(HWND window, char* out, size_t size) {
    RECT box;
    int type = GetWindowRgnBox(window, &box);
    if (type == ERROR) {
        snprintf(out, size, "none");
        return;
    }
    snprintf(out, size, "%ld,%ld,%ld,%ld", box.left, box.top, box.right, box.bottom);
}

// Text read without sending the window any message: the popup answers
// WM_GETTEXTLENGTH with a message box.
void CaptionText(HWND window, char* out, int size) {
    WCHAR wide[512] = {};
    InternalGetWindowText(window, wide, 512);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, size, nullptr, nullptr);
    out[size - 1] = 0;
}

HWND WaitForWindow(const char* className, DWORD timeoutMs, bool visible) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowA(className, nullptr);
        if (window && (!visible || IsWindowVisible(window)))
            return window;
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(5);
    }
}

int CoCreate() {
    CoInitialize(nullptr);
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) {
        printf("object=none\nhr=0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    IUnknown* ours = nullptr;
    object->QueryInterface(kIidCorvaleStandIn, reinterpret_cast<void**>(&ours));
    printf("object=%s\n", ours ? "stand-in" : "other");
    if (ours)
        ours->Release();
    object->Release();
    return 0;
}

int Wait(const char* className, DWORD timeoutMs, bool visible) {
    unsigned long long start = UnixMs();
    HWND window = WaitForWindow(className, timeoutMs, visible);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    printf("found=1\nwaited_ms=%llu\nunix_ms=%llu\n", UnixMs() - start, UnixMs());
    return 0;
}

void PrintChild(const char* prefix, HWND parent, HWND child) {
    char key[64], name[128];
    GetClassNameA(child, name, sizeof(name));
    snprintf(key, sizeof(key), "%s_class", prefix);
    printf("%s=%s\n", key, name);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    snprintf(key, sizeof(key), "%s_rect", prefix);
    PrintRect(key, r);
    printf("%s_style=0x%08lx\n", prefix,
           static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)));
    printf("%s_visible=%d\n", prefix, IsWindowVisible(child) ? 1 : 0);
}

int Info(const char* className) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    char region[64], caption[512];
    RegionText(window, region, sizeof(region));
    CaptionText(window, caption, sizeof(caption));
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    printf("found=1\n");
    PrintRect("rect", outer);
    PrintRect("client", client);
    printf("width=%ld\nheight=%ld\n", outer.right - outer.left, outer.bottom - outer.top);
    printf("style=0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)));
    printf("exstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)));
    printf("region=%s\n", region);
    printf("caption=%s\n", caption);
    printf("visible=%d\n", IsWindowVisible(window) ? 1 : 0);
    printf("pid=%lu\n", static_cast<unsigned long>(pid));
    HWND host = GetWindow(window, GW_CHILD);
    printf("host=%d\n", host ? 1 : 0);
    if (!host)
        return 0;
    PrintChild("host", window, host);
    HWND view = GetWindow(host, GW_CHILD);
    printf("view=%d\n", view ? 1 : 0);
    if (view)
        PrintChild("view", host, view);
    return 0;
}

// Each visible top-level window of the class, one line each: its rectangle,
// and the place it published for stacked toasts (two properties, each two
// 16-bit numbers: the top-left corner and the size), or "none".
int Stacked(const char* className) {
    int count = 0;
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        if (!IsWindowVisible(window))
            continue;
        RECT outer;
        GetWindowRect(window, &outer);
        const DWORD corner =
            static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropA(window, "CorvaleStackPlace")));
        const DWORD size =
            static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPropA(window, "CorvaleStackSize")));
        printf("rect=%ld,%ld,%ld,%ld", outer.left, outer.top, outer.right, outer.bottom);
        if (size == 0) {
            printf(" published=none\n");
        } else {
            const int left = static_cast<SHORT>(LOWORD(corner));
            const int top = static_cast<SHORT>(HIWORD(corner));
            printf(" published=%d,%d,%d,%d\n", left, top, left + static_cast<SHORT>(LOWORD(size)),
                   top + static_cast<SHORT>(HIWORD(size)));
        }
        ++count;
    }
    printf("count=%d\n", count);
    return 0;
}

int WorkArea() {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    PrintRect("workarea", work);
    printf("screen=%d,%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    printf("vscroll=%d\n", GetSystemMetrics(SM_CXVSCROLL));
    HDC screen = GetDC(nullptr);
    printf("dpi=%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return 0;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM count) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    int& index = *reinterpret_cast<int*>(count);
    char key[32];
    snprintf(key, sizeof key, "monitor%d", index);
    PrintRect(key, info.rcMonitor);
    snprintf(key, sizeof key, "work%d", index);
    PrintRect(key, info.rcWork);
    ++index;
    return TRUE;
}

int Monitors() {
    int count = 0;
    EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, reinterpret_cast<LPARAM>(&count));
    printf("monitors=%d\n", count);
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    printf("cursor=%ld,%ld\n", cursor.x, cursor.y);
    return 0;
}

int Close(const char* className) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    printf("posted=%d\n", PostMessageA(window, WM_CLOSE, 0, 0) ? 1 : 0);
    return 0;
}

// The key goes to the window's queue, as typing into it would.
int Key(const char* className, UINT key) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    BOOL down = PostMessageA(window, WM_KEYDOWN, key, 1);
    BOOL up = PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    printf("posted=%d\n", down && up ? 1 : 0);
    return 0;
}

// The innermost first child of the window: the control's own window inside the host.
int KeyView(const char* className, UINT key) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_CHILD))
        window = child;
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    BOOL down = PostMessageA(window, WM_KEYDOWN, key, 1);
    BOOL up = PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    printf("posted=%d\nwindow_class=%s\n", down && up ? 1 : 0, name);
    return 0;
}

LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Another program's window that the user works in: it takes the foreground
// and the focus, then watches both for the given time, pumping its messages.
// It prints "ready" once it holds them, so a test can start the popup then.
int HoldFocus(DWORD durationMs) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HolderProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CorvaleFocusHolder";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "CorvaleFocusHolder", "notes", WS_OVERLAPPEDWINDOW, 10, 10,
                                  240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    DWORD start = GetTickCount();
    while (GetForegroundWindow() != window && GetTickCount() - start < 5000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    printf("ready=%d\n", GetForegroundWindow() == window ? 1 : 0);
    fflush(stdout);
    bool foregroundKept = true;
    bool focusKept = true;
    char lostTo[64] = "";
    start = GetTickCount();
    while (GetTickCount() - start < durationMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // The foreground passes through no window at all on its way to another.
        HWND foreground = GetForegroundWindow();
        foregroundKept = foregroundKept && foreground == window;
        if (foreground != window && foreground && !lostTo[0])
            GetClassNameA(foreground, lostTo, sizeof(lostTo));
        focusKept = focusKept && GetFocus() == window;
        Sleep(5);
    }
    printf("foreground_kept=%d\nfocus_kept=%d\nlost_to=%s\n", foregroundKept ? 1 : 0,
           focusKept ? 1 : 0, lostTo);
    DestroyWindow(window);
    return 0;
}

struct TextLengthCall {
    HWND window;
    DWORD timeoutMs;
    DWORD_PTR answer;
    BOOL answered;
};

DWORD WINAPI SendTextLength(void* parameter) {
    auto* call = static_cast<TextLengthCall*>(parameter);
    call->answered = SendMessageTimeoutA(call->window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL,
                                         call->timeoutMs, &call->answer) != 0;
    return 0;
}

BOOL CALLBACK FindBoxText(HWND child, LPARAM parameter) {
    char name[32];
    GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Static") != 0)
        return TRUE;
    char* text = reinterpret_cast<char*>(parameter);
    CaptionText(child, text, 256);
    return text[0] == 0;
}

// The message box's own window: the dialog class with the caption "!".
HWND WaitForMessageBox(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        HWND box = FindWindowA("#32770", "!");
        if (box && IsWindowVisible(box))
            return box;
        Sleep(5);
    }
    return nullptr;
}

// Sends WM_GETTEXTLENGTH from a second thread, since the popup does not answer
// before its message box is dismissed; meanwhile finds the box, reads its text
// and presses its OK button.
int TextLength(const char* className, DWORD timeoutMs) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    TextLengthCall call = {window, timeoutMs, 0, FALSE};
    HANDLE thread = CreateThread(nullptr, 0, SendTextLength, &call, 0, nullptr);
    HWND box = WaitForMessageBox(timeoutMs);
    char text[256] = "";
    if (box) {
        EnumChildWindows(box, FindBoxText, reinterpret_cast<LPARAM>(text));
        HWND ok = GetDlgItem(box, IDOK);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    }
    WaitForSingleObject(thread, timeoutMs + 1000);
    CloseHandle(thread);
    printf("box=%d\nbox_text=%s\n", box ? 1 : 0, text);
    printf("answered=%d\nanswer=%lu\n", call.answered ? 1 : 0,
           static_cast<unsigned long>(call.answer));
    return box && call.answered ? 0 : 1;
}

// Waits (up to 30 s) for the window to be visible, then samples it as fast as
// it can for the given time and prints every change of position, size, region
// or visibility, with the time since it was first seen visible. It says
// "ready" first, so a test can start the program only once it is watching.
int Sample(const char* className, DWORD durationMs) {
    printf("ready=1\n");
    fflush(stdout);
    HWND window = WaitForWindow(className, 30000, true);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    unsigned long long start = UnixMs();
    printf("start_unix_ms=%llu\n", start);
    char last[160] = "";
    while (UnixMs() - start < durationMs && IsWindow(window)) {
        RECT r;
        GetWindowRect(window, &r);
        char region[64], state[160];
        RegionText(window, region, sizeof(region));
        snprintf(state, sizeof(state), "rect=%ld,%ld,%ld,%ld region=%s visible=%d", r.left, r.top,
                 r.right, r.bottom, region, IsWindowVisible(window) ? 1 : 0);
        if (strcmp(state, last) != 0) {
            printf("t=%llu %s\n", UnixMs() - start, state);
            fflush(stdout);
            strcpy(last, state);
        }
        Sleep(1);
    }
    return 0;
}

int Gone(const char* className, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (FindWindowA(className, nullptr)) {
        if (GetTickCount() - start >= timeoutMs) {
            printf("gone=0\n");
            return 1;
        }
        Sleep(10);
    }
    printf("gone=1\n");
    return 0;
}

int Record(const char* path, int count, char** args) {
    FILE* out = fopen(path, "a");
    if (!out)
        return 1;
    for (int i = 0; i < count; ++i)
        fprintf(out, "%s%s", i ? " " : "", args[i]);
    fprintf(out, "\n");
    fclose(out);
    return 0;
}

// The command line goes to CreateProcess as it stands, so a test can give the
// program a line that no shell would form, such as a quoted program name with
// the next argument right behind its closing quote.
int Run(DWORD timeoutMs, const char* line) {
    char buffer[1024];
    snprintf(buffer, sizeof buffer, "%s", line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, buffer, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        printf("started=0\n");
        return 1;
    }
    CloseHandle(process.hThread);
    printf("started=1\n");
    fflush(stdout);
    DWORD waited = WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0) {
        printf("exit=running\n");
        return 1;
    }
    printf("exit=%lu\n", code);
    return 0;
}

// Every alert heard, as the hook gets it: the window's class and caption, and
// which of its objects raised it.
int g_alerts = 0;

void CALLBACK OnAlert(HWINEVENTHOOK, DWORD event, HWND window, LONG idObject, LONG idChild, DWORD,
                      DWORD) {
    char name[64] = "";
    char caption[256] = "";
    if (window) {
        GetClassNameA(window, name, sizeof(name));
        CaptionText(window, caption, sizeof(caption));
    }
    printf("alert=%lu,%s,%ld,%ld,%s\n", static_cast<unsigned long>(event), name, idObject, idChild,
           caption);
    fflush(stdout);
    ++g_alerts;
}

// Out-of-context events come as messages to the hooking thread, so it pumps.
int Alerts(DWORD durationMs) {
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnAlert,
                                         0, 0, WINEVENT_OUTOFCONTEXT);
    printf("hooked=%d\nready=1\n", hook ? 1 : 0);
    fflush(stdout);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < durationMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    if (hook)
        UnhookWinEvent(hook);
    printf("alerts=%d\n", g_alerts);
    return hook ? 0 : 1;
}

// What the system's accessibility library makes of the window's client
// object, annotations and all.
int Accessible(const char* className) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) {
        printf("found=0\n");
        return 1;
    }
    CoInitialize(nullptr);
    IAccessible* object = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                            IID_IAccessible, reinterpret_cast<void**>(&object));
    printf("found=1\nobject=0x%08lX\n", static_cast<unsigned long>(hr));
    if (hr != S_OK || object == nullptr)
        return 1;
    VARIANT self;
    VariantInit(&self);
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    hr = object->get_accRole(self, &role);
    printf("role_result=0x%08lX\nrole=%ld\n", static_cast<unsigned long>(hr),
           V_VT(&role) == VT_I4 ? V_I4(&role) : -1L);
    BSTR name = nullptr;
    hr = object->get_accName(self, &name);
    char text[256] = "";
    if (name)
        WideCharToMultiByte(CP_UTF8, 0, name, -1, text, sizeof(text), nullptr, nullptr);
    printf("name_result=0x%08lX\nname=%s\n", static_cast<unsigned long>(hr), text);
    SysFreeString(name);
    VariantClear(&role);
    object->Release();
    return 0;
}

// A pipe of a popup name's, made first by the probe as another program
// could: waits up to ms for anyone to connect, then says whether one did.
int SquatPipe(const char* name, DWORD ms) {
    // The session as corvale.exe reads it, from the token (Wine's
    // ProcessIdToSessionId says another).
    DWORD session = 0;
    HANDLE token = nullptr;
    DWORD length = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        GetTokenInformation(token, TokenSessionId, &session, sizeof session, &length);
        CloseHandle(token);
    }
    char path[160];
    snprintf(path, sizeof path, "\\\\.\\pipe\\corvale.%lu.%s", static_cast<unsigned long>(session),
             name);
    HANDLE pipe = CreateNamedPipeA(path, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 1;
    printf("made=%s\n", path);
    fflush(stdout);
    bool connected = false;
    for (DWORD waited = 0; waited < ms && !connected; waited += 20) {
        connected = !ConnectNamedPipe(pipe, nullptr) && GetLastError() == ERROR_PIPE_CONNECTED;
        Sleep(20);
    }
    printf("connected=%d\n", connected ? 1 : 0);
    CloseHandle(pipe);
    return 0;
}

int Usage() {
    fprintf(stderr,
            "usage: probe cocreate | wait CLASS MS [visible] | info CLASS | workarea | monitors |"
            " cursor X Y | close CLASS | key CLASS VK | keyview CLASS VK | holdfocus MS |"
            " textlength CLASS MS | sample CLASS MS | gone CLASS MS |"
            " record FILE ARG... | run MS LINE | stacked CLASS | alerts MS | accessible CLASS |"
            " squat NAME MS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const char* command = argv[1];
    DWORD ms = argc > 3 ? strtoul(argv[3], nullptr, 10) : 0;
    if (strcmp(command, "cocreate") == 0)
        return CoCreate();
    if (strcmp(command, "workarea") == 0)
        return WorkArea();
    if (strcmp(command, "monitors") == 0)
        return Monitors();
    if (strcmp(command, "cursor") == 0 && argc >= 4)
        return SetCursorPos(atoi(argv[2]), atoi(argv[3])) ? 0 : 1;
    if (argc < 3)
        return Usage();
    const char* className = argv[2];
    if (strcmp(command, "info") == 0)
        return Info(className);
    if (strcmp(command, "alerts") == 0)
        return Alerts(strtoul(argv[2], nullptr, 10));
    if (strcmp(command, "accessible") == 0)
        return Accessible(className);
    if (strcmp(command, "stacked") == 0)
        return Stacked(className);
    if (strcmp(command, "close") == 0)
        return Close(className);
    if (strcmp(command, "record") == 0)
        return Record(argv[2], argc - 3, argv + 3);
    if (strcmp(command, "holdfocus") == 0)
        return HoldFocus(strtoul(argv[2], nullptr, 10));
    if (strcmp(command, "run") == 0 && argc >= 4)
        return Run(strtoul(argv[2], nullptr, 10), argv[3]);
    if (argc < 4)
        return Usage();
    if (strcmp(command, "squat") == 0)
        return SquatPipe(argv[2], ms);
    if (strcmp(command, "key") == 0)
        return Key(className, strtoul(argv[3], nullptr, 0));
    if (strcmp(command, "keyview") == 0)
        return KeyView(className, strtoul(argv[3], nullptr, 0));
    if (strcmp(command, "wait") == 0)
        return Wait(className, ms, argc > 4 && strcmp(argv[4], "visible") == 0);
    if (strcmp(command, "textlength") == 0)
        return TextLength(className, ms);
    if (strcmp(command, "sample") == 0)
        return Sample(className, ms);
    if (strcmp(command, "gone") == 0)
        return Gone(className, ms);
    return Usage();
}
