// SPDX-License-Identifier: Apache-2.0
// The program's threads in the simulated desktop: real threads that run one at
// a time, handed a baton (see sim_streams.h), and the events and critical
// sections they wait on.
#include "sim_streams.h"
#include "threads_internal.h"

#include "call_log.h"
#include "desktop_state.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A SimThread stays allocated after its routine returns, because the thread list and the object
// behind its handle still point to it and read done.
struct SimThread {
    int id = 0;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    bool done = false;
    bool abandoned = false;
    // CanGoOn calls this on the main thread while the waiting thread sleeps. A condition must
    // therefore work from what it captured, and must not depend on t_self or t_lastError.
    std::function<bool()> waitFor; // empty while the thread can go on
    std::condition_variable turn;
};

// Never destroyed: abandoned threads still wait on it when the process ends.
struct Baton {
    // Guards holder and the sleeps on it. The thread list and the handle table are used without
    // this lock, which works because only the thread with the baton runs program code.
    std::mutex mutex;
    std::condition_variable mainTurn;
    int holder = 0; // 0: the main thread
    // Not wound back by SimResetThreads, so a new thread's turn can't match the id of an abandoned
    // one and wake it.
    int nextId = 1;
    std::vector<SimThread*> threads;
};
Baton& TheBaton() {
    static Baton* baton = new Baton;
    return *baton;
}

// Null on the main thread; ThreadMain sets it before the start routine runs.
thread_local SimThread* t_self = nullptr;
thread_local DWORD t_lastError = 0;

struct EventObject {
    bool manualReset = false;
    bool signaled = false;
};

enum class ObjectKind { Event, Thread };
// kind decides which member counts: event for an Event, thread for a Thread.
struct KernelObject {
    ObjectKind kind;
    EventObject event;
    SimThread* thread = nullptr;
};

std::map<HANDLE, KernelObject>& Objects() {
    static auto* objects = new std::map<HANDLE, KernelObject>;
    return *objects;
}
uintptr_t& NextHandle() {
    static uintptr_t next = 0x40000;
    return next;
}

// Handles rise by 4, the first being 0x40004, and are not reused after a close or a reset. A stale
// handle thus finds nothing instead of a newer object.
HANDLE NewObject(const KernelObject& object) {
    NextHandle() += 4;
    HANDLE handle = reinterpret_cast<HANDLE>(NextHandle());
    Objects()[handle] = object;
    return handle;
}

KernelObject* Lookup(HANDLE handle) {
    auto it = Objects().find(handle);
    return it != Objects().end() ? &it->second : nullptr;
}

// Runs on the real thread. It sleeps until its first turn, so CreateThread returns to its caller
// before the start routine begins.
void ThreadMain(SimThread* thread) {
    Baton& baton = TheBaton();
    {
        std::unique_lock<std::mutex> lock(baton.mutex);
        thread->turn.wait(lock, [&] { return baton.holder == thread->id; });
    }
    t_self = thread;
    thread->start(thread->parameter);
    std::unique_lock<std::mutex> lock(baton.mutex);
    // Set before the baton goes back, so the main thread already sees the thread as done when it
    // next calls CanGoOn.
    thread->done = true;
    baton.holder = 0;
    baton.mainTurn.notify_all();
}

bool CanGoOn(SimThread* thread) {
    return !thread->done && !thread->abandoned && (!thread->waitFor || thread->waitFor());
}

// Blocks the main thread until the chosen thread either waits or ends, both of which set holder
// back to 0. Thread ids start at 1, so 0 can't be mistaken for one of them.
void GiveBaton(SimThread* thread) {
    Baton& baton = TheBaton();
    std::unique_lock<std::mutex> lock(baton.mutex);
    baton.holder = thread->id;
    thread->turn.notify_all();
    baton.mainTurn.wait(lock, [&] { return baton.holder == 0; });
}

std::string OwnerText(const CRITICAL_SECTION* section) {
    return section->owner == nullptr ? "free" : "held";
}

// A null owner means a free critical section, so the main thread needs a token of its own that
// isn't null: the baton's address.
void* SelfToken() {
    return t_self != nullptr ? static_cast<void*>(t_self) : static_cast<void*>(&TheBaton());
}

bool EventReady(HANDLE handle) {
    KernelObject* object = Lookup(handle);
    // A closed or unknown handle counts as ready, so a thread whose object is closed while it
    // waits goes on.
    if (object == nullptr)
        return true;
    if (object->kind == ObjectKind::Thread)
        return object->thread->done;
    return object->event.signaled;
}

} // namespace

bool SimOnMainThread() {
    return t_self == nullptr;
}

void SimSetLastError(DWORD error) {
    t_lastError = error;
}

bool SimWaitUntil(const std::function<bool()>& ready) {
    if (t_self == nullptr) {
        SimRunThreads();
        return ready();
    }
    if (ready())
        return true;
    Baton& baton = TheBaton();
    SimThread* self = t_self;
    std::unique_lock<std::mutex> lock(baton.mutex);
    // Must be in place before holder becomes 0, or the main thread would take this thread for one
    // that can go on. The condition still holds on waking, as CanGoOn tests it right before
    // GiveBaton and nothing else runs in between.
    self->waitFor = ready;
    baton.holder = 0;
    baton.mainTurn.notify_all();
    self->turn.wait(lock, [&] { return baton.holder == self->id; });
    self->waitFor = nullptr;
    return true;
}

void SimRunThreads() {
    if (t_self != nullptr)
        return;
    // One thread's turn can meet another's condition, so passes repeat until one runs nothing. If
    // thread 1 waits for an event that thread 2 sets before ending, pass 1 runs only thread 2,
    // pass 2 runs thread 1 to its end, and pass 3 finds nothing to run.
    for (int pass = 0; pass < 1000000; ++pass) {
        bool ran = false;
        // A thread may start another: the list is read afresh each time.
        for (size_t i = 0; i < TheBaton().threads.size(); ++i) {
            SimThread* thread = TheBaton().threads[i];
            if (!CanGoOn(thread))
                continue;
            GiveBaton(thread);
            ran = true;
        }
        if (!ran)
            return;
    }
    simdesk::Fault("the program's threads never came to rest");
}

int SimLiveThreads() {
    int live = 0;
    for (SimThread* thread : TheBaton().threads)
        live += thread->done ? 0 : 1;
    return live;
}

int SimWaitingThreads() {
    int waiting = 0;
    // A thread whose condition has come true isn't counted, since it would go on at the next pass.
    for (SimThread* thread : TheBaton().threads)
        waiting += !thread->done && thread->waitFor && !thread->waitFor() ? 1 : 0;
    return waiting;
}

void SimResetThreads() {
    Baton& baton = TheBaton();
    for (SimThread* thread : baton.threads)
        thread->abandoned = true;
    baton.threads.clear();
    Objects().clear();
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD threadId) {
    SimLog("CreateThread(flags 0x%X)", static_cast<unsigned>(flags));
    if (start == nullptr)
        return nullptr;
    Baton& baton = TheBaton();
    SimThread* thread = new SimThread;
    thread->id = baton.nextId++;
    thread->start = start;
    thread->parameter = parameter;
    baton.threads.push_back(thread);
    std::thread(ThreadMain, thread).detach();
    if (threadId != nullptr)
        *threadId = static_cast<DWORD>(thread->id);
    KernelObject object{ObjectKind::Thread, {}, thread};
    return NewObject(object);
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    KernelObject object{ObjectKind::Event, {manualReset != FALSE, initialState != FALSE}, nullptr};
    HANDLE handle = NewObject(object);
    SimLog("CreateEventA(manual %d, initial %d)", manualReset ? 1 : 0, initialState ? 1 : 0);
    return handle;
}

BOOL WINAPI SetEvent(HANDLE event) {
    KernelObject* object = Lookup(event);
    if (object == nullptr || object->kind != ObjectKind::Event)
        return FALSE;
    // Only marks the event. The caller keeps the baton, and a waiting thread goes on when the main
    // thread next hands out turns.
    object->event.signaled = true;
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
    KernelObject* object = Lookup(event);
    if (object == nullptr || object->kind != ObjectKind::Event)
        return FALSE;
    object->event.signaled = false;
    return TRUE;
}

// The main thread's wait that times out costs its time on the virtual clock;
// one for ever that nothing can end is a fault, as it would hang the program.
bool SimIsThreadObject(HANDLE handle) {
    // True for events as well as threads, since both live in the same table.
    return Lookup(handle) != nullptr;
}

DWORD SimWaitThreadObject(HANDLE handle, DWORD milliseconds) {
    // Only the main thread's finite wait can end in WAIT_TIMEOUT. Another thread sleeps until the
    // object is ready, whatever milliseconds says.
    if (!SimOnMainThread() || milliseconds == INFINITE) {
        bool ready = SimWaitUntil([handle] { return EventReady(handle); });
        if (!ready) {
            simdesk::Fault("the main thread waits for ever for an object nothing signals");
            return WAIT_FAILED;
        }
    } else {
        SimRunThreads();
        if (!EventReady(handle)) {
            SimLog("WaitForSingleObject(%u ms) = WAIT_TIMEOUT",
                   static_cast<unsigned>(milliseconds));
            simdesk::State().now += milliseconds;
            return WAIT_TIMEOUT;
        }
    }
    // Looked up again because another thread may have closed the handle during the wait. Clearing
    // an auto-reset event uses up its signal: of two threads waiting for it, the first goes on and
    // the second finds its condition false again.
    KernelObject* object = Lookup(handle);
    if (object != nullptr && object->kind == ObjectKind::Event && !object->event.manualReset)
        object->event.signaled = false;
    return WAIT_OBJECT_0;
}

BOOL SimCloseThreadObject(HANDLE handle) {
    // Drops the handle only; a thread behind it keeps its place in the list and its turns.
    return Objects().erase(handle) > 0 ? TRUE : FALSE;
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->owner = nullptr;
    section->recursion = 0;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    void* self = SelfToken();
    // The owner entering again skips the wait and only raises the count, so two enters need two
    // leaves before the section is free.
    if (section->owner != self) {
        bool free = SimWaitUntil([section] { return section->owner == nullptr; });
        if (!free)
            simdesk::Fault("the main thread enters a critical section another thread holds (" +
                           OwnerText(section) + ")");
        section->owner = self;
    }
    ++section->recursion;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (section->owner != SelfToken() || section->recursion <= 0) {
        simdesk::Fault("a critical section left by a thread that does not hold it");
        return;
    }
    if (--section->recursion == 0)
        section->owner = nullptr;
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    section->owner = nullptr;
    section->recursion = 0;
}

DWORD WINAPI GetLastError() {
    return t_lastError;
}
