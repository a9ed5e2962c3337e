// SPDX-License-Identifier: Apache-2.0
// Named mutexes shared with other (scripted) processes, the tick count on the
// virtual clock, window properties, FindWindowExA and the pointer's leave
// notice.
#include "sim_sync_control.h"

#include "call_log.h"
#include "desktop_state.h"
#include "fault_points.h"
#include "session_state.h"
#include "sync_state.h"
#include "threads_internal.h"

#include <algorithm>
#include <map>
#include <set>

namespace simdesk {

namespace {

// Who owns a mutex. The program counts as one owner, whichever of its threads makes the call.
enum class Holder { None, Program, Other };

// A mutex known by name. Entries are not removed before a reset, so an index into the list stays
// good. count is how many releases the owner still owes; otherUntil, abandoned and whileHeld
// matter only while another process holds it.
struct Mutex {
    std::string name;
    Holder holder = Holder::None;
    int count = 0;
    DWORD otherUntil = 0;
    bool abandoned = false;
    std::function<void()> whileHeld;
};

// Handle values rise in steps of 4 from 0x7000, so the third handle is 0x7008. A closed value is
// not given out again before a reset, which lets a second close of it be noticed.
constexpr uintptr_t kMutexHandleBase = 0x7000;
constexpr uintptr_t kMutexHandleStep = 4;

struct SyncState {
    std::vector<Mutex> mutexes;
    // An index, not a pointer, because the list moves its elements when it grows. Several handles
    // may lead to one mutex.
    std::map<uintptr_t, size_t> handles; // open handle value -> mutex index
    uintptr_t nextHandle = kMutexHandleBase;
    DWORD longestWait = 0;
    // Window properties by window and then by lower-case name, so names match without regard to
    // case.
    std::map<HWND, std::map<std::string, HANDLE>> props;
    // The windows waiting for a leave notice, each for its client area or
    // for the rest of it (the caption and the frame).
    std::set<std::pair<HWND, bool>> leaveTrackers;
};

SyncState& Sync() {
    static SyncState state;
    return state;
}

Mutex* FindMutex(const std::string& name) {
    for (Mutex& mutex : Sync().mutexes) {
        if (mutex.name == name)
            return &mutex;
    }
    return nullptr;
}

// Gives the index of the named mutex, adding an unowned one when the name is new. Adding may move
// the list, so pointers and references to mutexes taken before this call must not be used after
// it.
size_t MutexIndex(const std::string& name) {
    if (Mutex* found = FindMutex(name))
        return static_cast<size_t>(found - Sync().mutexes.data());
    Mutex mutex;
    mutex.name = name;
    Sync().mutexes.push_back(mutex);
    return Sync().mutexes.size() - 1;
}

// The result is good only until another mutex is added. Null for a handle that is closed or is not
// a mutex's.
Mutex* LookupMutex(HANDLE handle) {
    auto entry = Sync().handles.find(reinterpret_cast<uintptr_t>(handle));
    if (entry == Sync().handles.end())
        return nullptr;
    return &Sync().mutexes[entry->second];
}

std::string HandleText(HANDLE handle) {
    return Hex(reinterpret_cast<uintptr_t>(handle));
}

const char* WaitText(DWORD result) {
    switch (result) {
    case WAIT_OBJECT_0:
        return "WAIT_OBJECT_0";
    case WAIT_ABANDONED:
        return "WAIT_ABANDONED";
    case WAIT_TIMEOUT:
        return "WAIT_TIMEOUT";
    default:
        return "WAIT_FAILED";
    }
}

// The other process lets go at otherUntil: first what it did while it held
// the mutex, then the ownership passes to the waiting program.
DWORD TakeFromOther(Mutex* mutex, DWORD milliseconds) {
    Desktop& desktop = State();
    // The wait is played on the virtual clock. At time 1000 a wait of 500 ends at 1500: a holder
    // until 2000 gives a timeout with the clock at 1500, a holder until 1200 gives the mutex with
    // the clock at 1200. A release exactly at the end of the wait still counts as in time.
    const DWORD waitEnds = milliseconds == INFINITE ? 0xFFFFFFFFu : desktop.now + milliseconds;
    if (mutex->otherUntil > waitEnds) {
        desktop.now = waitEnds;
        return WAIT_TIMEOUT;
    }
    // The holder's time may already have passed; the clock must not go back to it.
    desktop.now = std::max(desktop.now, mutex->otherUntil);
    // Moved out before it runs, so it runs once, and so the function being run does not lie in a
    // list that may grow under it. The mutex still belongs to the other process while it runs.
    std::function<void()> whileHeld = std::move(mutex->whileHeld);
    mutex->whileHeld = nullptr;
    const std::string name = mutex->name;
    if (whileHeld)
        whileHeld();
    // The action may have made mutexes: look the mutex up again.
    mutex = FindMutex(name);
    // The mark is used up by this wait: the program owns the mutex either way, and later waits get
    // WAIT_OBJECT_0.
    const bool abandoned = mutex->abandoned;
    mutex->holder = Holder::Program;
    mutex->count = 1;
    mutex->abandoned = false;
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

// The right and bottom edges are outside, as in Windows rectangles: 0 to 100 holds 99 but not 100.
// Windows side by side share no point, and an empty rectangle holds none.
bool Contains(const RECT& rect, LONG x, LONG y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The deepest visible window under the point, in the last shown top-level
// window that holds it.
HWND WindowAt(LONG x, LONG y) {
    HWND found = nullptr;
    // No break here: a later match replaces an earlier one, so the last top-level window in the
    // table wins. Entry 0 is the desktop itself and is passed over.
    for (const auto& entry : State().windows) {
        const Window& window = *entry.second;
        if (entry.first == 0 || window.parent != nullptr || !IsShown(window))
            continue;
        if (Contains(ScreenRect(window), x, y))
            found = window.handle;
    }
    // Each pass goes one level down and searches the whole table again for a child of the window
    // just found. It ends when no visible child holds the point. Among overlapping children of one
    // parent the first in the table wins, unlike the top-level windows above.
    for (bool deeper = found != nullptr; deeper;) {
        deeper = false;
        for (const auto& entry : State().windows) {
            const Window& window = *entry.second;
            if (window.parent != found || !IsShown(window) || !Contains(ScreenRect(window), x, y))
                continue;
            found = window.handle;
            deeper = true;
            break;
        }
    }
    return found;
}

// Posts a message stamped with the current virtual time and pointer position, so the pointer must
// be moved before this is called. wParam stays 0; a caller that needs another value sets it on the
// queued message.
void Queue(HWND window, UINT message, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.lParam = lParam;
    msg.time = State().now;
    msg.pt = State().cursor;
    State().queue.push_back(msg);
}

bool InClientArea(HWND window, LONG x, LONG y) {
    SimWindowInfo info;
    return SimGetWindowInfo(window, &info) && Contains(info.clientScreen, x, y);
}

// x goes in the low word and y in the high one, each cut to 16 bits so that negative positions
// survive: -5, 10 becomes 0x000AFFFB. The step through DWORD keeps a negative y from spreading
// sign bits into the upper half of a 64-bit LPARAM.
LPARAM ScreenPoint(LONG x, LONG y) {
    return static_cast<LPARAM>(
        static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
}

// The same packing, counted from the client area's corner: with that corner at 100, 50 the screen
// point 130, 70 becomes 30, 20, packed as 0x0014001E.
LPARAM ClientPoint(HWND window, LONG x, LONG y) {
    SimWindowInfo info;
    if (!SimGetWindowInfo(window, &info))
        return 0;
    const WORD cx = static_cast<WORD>(x - info.clientScreen.left);
    const WORD cy = static_cast<WORD>(y - info.clientScreen.top);
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(cx, cy)));
}

} // namespace

// Also forgets open handles, properties and leave notices, and handle values start at 0x7000
// again, so a handle from before the reset may come to name another mutex.
void ResetSyncState() {
    Sync() = SyncState();
}

} // namespace simdesk

using namespace simdesk;

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name) {
    // Asked before anything changes, so a call made to fail leaves no mutex and no handle behind.
    if (SimFailsHere("CreateMutexA")) {
        SimLog("CreateMutexA(%s) = null", Text(name).c_str());
        return nullptr;
    }
    const size_t index = MutexIndex(name != nullptr ? name : "");
    Mutex& mutex = Sync().mutexes[index];
    const bool existed = mutex.holder != Holder::None;
    // Set on success too: the handle is valid either way, and the last error is how the caller
    // tells a mutex that was there from a new one. A stale error must therefore be overwritten
    // with 0.
    SimSetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    // Asking for ownership has no effect when someone holds the mutex already; the caller then
    // gets a handle and must wait for its turn.
    if (initialOwner && mutex.holder == Holder::None) {
        mutex.holder = Holder::Program;
        mutex.count = 1;
    }
    const uintptr_t value = Sync().nextHandle;
    Sync().nextHandle += kMutexHandleStep;
    Sync().handles[value] = index;
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    if (attributes != nullptr)
        SimLog("CreateMutexA(%s, %d, %s) = %s%s", Text(name).c_str(), initialOwner,
               SimDescriptorText(attributes).c_str(), HandleText(handle).c_str(),
               existed ? ", it exists" : "");
    else
        SimLog("CreateMutexA(%s, %d) = %s", Text(name).c_str(), initialOwner,
               HandleText(handle).c_str());
    return handle;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (SimIsThreadObject(handle))
        return SimWaitThreadObject(handle, milliseconds);
    Mutex* mutex = LookupMutex(handle);
    DWORD result = WAIT_FAILED;
    if (mutex != nullptr) {
        // Recorded as asked for, even when the mutex is free and no time passes. INFINITE is the
        // largest DWORD, so it outranks every other wait.
        Sync().longestWait = std::max(Sync().longestWait, milliseconds);
        if (mutex->holder == Holder::Other) {
            result = TakeFromOther(mutex, milliseconds);
        } else {
            // Free or already the program's: the wait succeeds at once and adds one to the count.
            // A mutex created with initial ownership and then waited on has count 2 and needs two
            // ReleaseMutex calls before it is free.
            mutex->holder = Holder::Program;
            ++mutex->count;
            result = WAIT_OBJECT_0;
        }
    }
    SimLog("WaitForSingleObject(%s, %u) = %s", HandleText(handle).c_str(), milliseconds,
           WaitText(result));
    return result;
}

BOOL WINAPI ReleaseMutex(HANDLE handle) {
    Mutex* mutex = LookupMutex(handle);
    const bool owned = mutex != nullptr && mutex->holder == Holder::Program;
    SimLog("ReleaseMutex(%s) = %d", HandleText(handle).c_str(), owned ? 1 : 0);
    if (!owned)
        return FALSE;
    // Only the release that matches the first acquisition frees the mutex.
    if (--mutex->count == 0)
        mutex->holder = Holder::None;
    return TRUE;
}

// Gives a new handle without taking ownership; the caller still has to wait on it. Unlike
// CreateMutexA it adds no mutex for an unknown name.
HANDLE WINAPI OpenMutexA(DWORD, BOOL, LPCSTR name) {
    Mutex* mutex = FindMutex(name != nullptr ? name : "");
    if (mutex == nullptr || mutex->holder == Holder::None) {
        SimLog("OpenMutexA(%s) = null", Text(name).c_str());
        SimSetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const uintptr_t value = Sync().nextHandle;
    Sync().nextHandle += kMutexHandleStep;
    Sync().handles[value] = static_cast<size_t>(mutex - Sync().mutexes.data());
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    SimLog("OpenMutexA(%s) = %s", Text(name).c_str(), HandleText(handle).c_str());
    return handle;
}

// One call closes handles of several kinds, so each owner of handles is asked in turn and the
// mutex table comes last. A value none of them knows, such as a mutex handle closed twice, is a
// fault. Closing a mutex handle leaves the mutex's holder and count as they are.
BOOL WINAPI CloseHandle(HANDLE handle) {
    SimLog("CloseHandle(%s)", HandleText(handle).c_str());
    if (simdesk::CloseSessionHandle(handle))
        return TRUE;
    if (SimIsThreadObject(handle))
        return SimCloseThreadObject(handle);
    if (SimCloseNamesHandle(handle))
        return TRUE;
    if (Sync().handles.erase(reinterpret_cast<uintptr_t>(handle)) == 0) {
        Fault("CloseHandle of " + HandleText(handle) + ", which is not open");
        return FALSE;
    }
    return TRUE;
}

// Reads the virtual clock without moving it, so two calls in a row give the same value.
DWORD WINAPI GetTickCount() {
    SimLog("GetTickCount() = %u", State().now);
    return State().now;
}

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) {
    const bool ok = LookupWindow(window) != nullptr && name != nullptr;
    SimLog("SetPropA(%s, %s, %s) = %d", SimHandleName(window).c_str(), Text(name).c_str(),
           HandleText(data).c_str(), ok ? 1 : 0);
    // A call with a bad window or name fails by itself and is not put to the fault points.
    if (!ok || SimFailsHere("SetPropA"))
        return FALSE;
    Sync().props[window][Lower(name)] = data;
    return TRUE;
}

// Null means no such property, no such window, or a property whose data is null; the caller cannot
// tell these apart.
HANDLE WINAPI GetPropA(HWND window, LPCSTR name) {
    HANDLE data = nullptr;
    if (LookupWindow(window) != nullptr && name != nullptr) {
        auto props = Sync().props.find(window);
        if (props != Sync().props.end()) {
            auto entry = props->second.find(Lower(name));
            if (entry != props->second.end())
                data = entry->second;
        }
    }
    SimLog("GetPropA(%s, %s) = %s", SimHandleName(window).c_str(), Text(name).c_str(),
           HandleText(data).c_str());
    return data;
}

// Hands the stored value back and forgets it. The value is not closed or freed here, so that
// remains with the caller.
HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) {
    HANDLE data = nullptr;
    auto props = Sync().props.find(window);
    if (LookupWindow(window) != nullptr && name != nullptr && props != Sync().props.end()) {
        auto entry = props->second.find(Lower(name));
        if (entry != props->second.end()) {
            data = entry->second;
            props->second.erase(entry);
        }
    }
    SimLog("RemovePropA(%s, %s) = %s", SimHandleName(window).c_str(), Text(name).c_str(),
           HandleText(data).c_str());
    return data;
}

// Top-level windows only, in creation order, as the program asks for them.
HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    HWND found = nullptr;
    const bool topLevel = parent == nullptr || parent == WindowHandle(0);
    // With childAfter given, matching begins after that window: of A, B and C with childAfter B, B
    // only turns started on and C is the first one compared. Passing each result back in therefore
    // walks through all matches, and a childAfter that is not in the table finds nothing.
    bool started = childAfter == nullptr;
    for (const auto& entry : State().windows) {
        const Window& window = *entry.second;
        if (!topLevel || entry.first == 0 || window.parent != nullptr)
            continue;
        if (!started) {
            started = window.handle == childAfter;
            continue;
        }
        // Class names compare without regard to case, window text exactly; a null for either
        // matches every window.
        if (className != nullptr && Lower(window.className) != Lower(className))
            continue;
        if (windowName != nullptr && window.text != windowName)
            continue;
        found = window.handle;
        break;
    }
    SimLog("FindWindowExA(%s, %s, %s, %s) = %s", SimHandleName(parent).c_str(),
           SimHandleName(childAfter).c_str(), Text(className).c_str(), Text(windowName).c_str(),
           SimHandleName(found).c_str());
    return found;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SimLog("TrackMouseEvent(bad) = 0");
        return FALSE;
    }
    SimLog("TrackMouseEvent(%s, %s) = 1", SimHandleName(track->hwndTrack).c_str(),
           Hex(track->dwFlags).c_str());
    if (!(track->dwFlags & TME_LEAVE) || LookupWindow(track->hwndTrack) == nullptr)
        return TRUE;
    const bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
    const std::pair<HWND, bool> tracker(track->hwndTrack, nonClient);
    // Cancelling comes before the pointer is looked at, so it takes back the request and sends no
    // notice.
    if (track->dwFlags & TME_CANCEL) {
        Sync().leaveTrackers.erase(tracker);
        return TRUE;
    }
    // Not over that part of the window: the notice comes at once.
    const POINT cursor = State().cursor;
    // A client request needs the pointer in the client area and a non-client request needs it
    // outside, so equal flags mean the wrong part. Asking for the caption with the pointer in the
    // client area compares true with true, and the notice is queued instead of kept.
    if (WindowAt(cursor.x, cursor.y) != track->hwndTrack ||
        InClientArea(track->hwndTrack, cursor.x, cursor.y) == nonClient) {
        Queue(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0);
        return TRUE;
    }
    Sync().leaveTrackers.insert(tracker);
    return TRUE;
}

// releaseAt is a point on the virtual clock, not a duration. Nothing is scheduled for it: the
// mutex stays with the other process until a wait of the program's reaches that time, even when
// the clock has passed it.
void SimHoldMutex(const std::string& name, DWORD releaseAt, bool abandoned,
                  std::function<void()> whileHeld) {
    Mutex& mutex = Sync().mutexes[MutexIndex(name)];
    if (mutex.holder == Holder::Program)
        Fault("another process takes mutex " + name + " while the program owns it");
    mutex.holder = Holder::Other;
    mutex.count = 1;
    mutex.otherUntil = releaseAt;
    mutex.abandoned = abandoned;
    mutex.whileHeld = std::move(whileHeld);
}

// Looks the name up without adding it, so asking about an unknown mutex leaves no trace.
bool SimProgramOwnsMutex(const std::string& name) {
    const Mutex* mutex = FindMutex(name);
    return mutex != nullptr && mutex->holder == Holder::Program;
}

// Counts handles, not mutexes: one mutex created and then opened counts as two until they are
// closed.
int SimOpenMutexHandles() {
    return static_cast<int>(Sync().handles.size());
}

DWORD SimLongestMutexWait() {
    return Sync().longestWait;
}

void SimMovePointer(LONG x, LONG y) {
    SimLog("SimMovePointer(%ld, %ld)", static_cast<long>(x), static_cast<long>(y));
    // Set first, because the messages queued below carry this position.
    State().cursor = {x, y};
    const HWND under = WindowAt(x, y);
    const bool inClient = under != nullptr && InClientArea(under, x, y);
    // A request stays only while the pointer is over the same part of the same window. Moving from
    // the client area to the caption ends a client request with WM_MOUSELEAVE, queued before the
    // WM_NCMOUSEMOVE that follows. Each request is dropped once answered, so the window must ask
    // again for the next notice.
    for (auto tracker = Sync().leaveTrackers.begin(); tracker != Sync().leaveTrackers.end();) {
        if (tracker->first == under && tracker->second != inClient) {
            ++tracker;
            continue;
        }
        // A window destroyed since it asked gets no message; its request is just dropped.
        if (LookupWindow(tracker->first) != nullptr)
            Queue(tracker->first, tracker->second ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0);
        tracker = Sync().leaveTrackers.erase(tracker);
    }
    if (under == nullptr)
        return;
    // Over the caption or the frame the window gets the non-client move, in
    // screen coordinates, with where it is (HTCAPTION for the rest here).
    if (!inClient) {
        const WPARAM HIT_CAPTION = 2;
        Queue(under, WM_NCMOUSEMOVE, ScreenPoint(x, y));
        // Must directly follow the call to Queue, while the new message is still the last one.
        State().queue.back().wParam = HIT_CAPTION;
        return;
    }
    Queue(under, WM_MOUSEMOVE, ClientPoint(under, x, y));
}

// The window under the point is looked for when the time comes, so the move meets the windows as
// they are then.
void SimMovePointerAt(DWORD ms, LONG x, LONG y) {
    SimAt(ms, [=] { SimMovePointer(x, y); });
}

// A window waiting for both its client area and the rest counts twice.
int SimLeaveTrackers() {
    return static_cast<int>(Sync().leaveTrackers.size());
}
