// SPDX-License-Identifier: Apache-2.0
// Window timers of the simulated desktop, ticking on the virtual clock.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"

#include <algorithm>

using namespace simdesk;

namespace {

// Windows raises shorter periods to this minimum.
constexpr UINT kMinimumPeriod = 10;

// Window and id must both match, so two windows may use the same id; thread timers are those with
// a null window.
Timer* FindTimer(HWND window, UINT_PTR id) {
    for (Timer& timer : State().timers) {
        if (timer.window == window && timer.id == id)
            return &timer;
    }
    return nullptr;
}

} // namespace

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (SimFailsHere("SetTimer"))
        return 0;
    SimLog("SetTimer(%s, %s, %u, %s)", SimHandleName(window).c_str(), Hex(id).c_str(), elapse,
           proc != nullptr ? "proc" : "null");
    if (DestroyedWindowUsed(window, "SetTimer"))
        return 0;
    if (window != nullptr && LookupWindow(window) == nullptr)
        return 0;
    Desktop& desktop = State();
    // A request for 3 ms becomes 10, one for 250 stays 250.
    UINT period = std::max(elapse, kMinimumPeriod);
    // A thread timer gets an identifier of its own unless it names a running one.
    if (window == nullptr && FindTimer(nullptr, id) == nullptr)
        id = desktop.nextThreadTimerId++;
    // Setting a running timer again reuses its entry, replacing the period and procedure instead
    // of adding a second timer.
    Timer* timer = FindTimer(window, id);
    if (timer == nullptr) {
        desktop.timers.push_back({});
        timer = &desktop.timers.back();
        timer->window = window;
        timer->id = id;
    }
    timer->period = period;
    timer->proc = proc;
    // Counted from the present moment, so setting a running timer again restarts its wait: at 1000
    // ms with a period of 10 it falls due at 1010.
    timer->due = desktop.now + period;
    timer->sequence = desktop.timerSequence++;
    // Zero means failure, so a window timer with id 0 reports 1. Its stored id remains 0, and that
    // is the id KillTimer has to be given.
    return window == nullptr || id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    SimLog("KillTimer(%s, %s)", SimHandleName(window).c_str(), Hex(id).c_str());
    auto& timers = State().timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}
