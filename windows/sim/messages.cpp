// SPDX-License-Identifier: Apache-2.0
// Messages of the simulated desktop: sending, posting, the queue and the
// message source of GetMessageA on the virtual clock.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"
#include "sim_streams.h"

#include <algorithm>
#include <cstdio>

namespace simdesk {

namespace {

// The most posted messages a thread's queue holds, as on Windows.
const size_t kPostedMessageLimit = 10000;

// SimMessageName searches this table from the top; a message without an entry is logged under its
// registered name or as a hex number.
struct MessageNameEntry {
    UINT message;
    const char* name;
};

const MessageNameEntry kMessageNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_GETICON, "WM_GETICON"},
    {WM_SETICON, "WM_SETICON"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_TIMER, "WM_TIMER"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
};

std::string CreateText(LPARAM lParam) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (create == nullptr)
        return "null";
    char text[96];
    // The closing brace is part of this format, and the opening one is added with the name below.
    // A window at 10,20 of size 300 by 200 ends in " 10,20 300x200}".
    snprintf(text, sizeof text, " %d,%d %dx%d}", create->x, create->y, create->cx, create->cy);
    return "{" + Text(create->lpszName) + text;
}

std::string PositionText(LPARAM lParam) {
    const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (position == nullptr)
        return "null";
    char text[64];
    snprintf(text, sizeof text, "{%d,%d %dx%d ", position->x, position->y, position->cx,
             position->cy);
    // The flags follow the rectangle, for example {10,20 300x200 NOSIZE|NOMOVE}.
    return text + PositionFlagsText(position->flags) + "}";
}

// Pointer arguments differ from run to run; the log shows what they point to.
// WM_SIZE and WM_MOVE carry two 16-bit numbers, shown as such.
std::string ParamText(UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE || message == WM_CREATE)
        return CreateText(lParam);
    if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)
        return PositionText(lParam);
    if (message == WM_SETTEXT)
        return Text(reinterpret_cast<LPCSTR>(lParam));
    if (message == WM_GETTEXT)
        return lParam != 0 ? "buffer" : "null";
    if (message == WM_GETMINMAXINFO)
        return lParam != 0 ? "minmax" : "null";
    char text[48];
    if (message == WM_SIZE) {
        // The width is in the low word and the height in the high word, both unsigned: 0x00C80140
        // is shown as 320x200.
        snprintf(text, sizeof text, "%ux%u", LOWORD(lParam), HIWORD(lParam));
        return text;
    }
    if (message == WM_MOVE) {
        // Coordinates can be negative, to the left of or above the origin, so each word is
        // sign-extended: 0xFFFB000A is shown as (10,-5), not (10,65531).
        snprintf(text, sizeof text, "(%d,%d)", static_cast<SHORT>(LOWORD(lParam)),
                 static_cast<SHORT>(HIWORD(lParam)));
        return text;
    }
    return Hex(static_cast<ULONG_PTR>(lParam));
}

} // namespace

std::string MessageText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SimHandleName(window) + ", " + SimMessageName(message) + ", " + Hex(wParam) + ", " +
           ParamText(message, lParam);
}

namespace {

bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
    // WM_QUIT passes whatever the filter, so a loop that asks for one window or a narrow range can
    // still end.
    if (msg.message == WM_QUIT)
        return true;
    if (filter != nullptr && !IsWithinWindow(msg.hwnd, filter))
        return false;
    // Only the pair 0 and 0 means no range. With a minimum of 0 and a nonzero maximum the bounds
    // below apply, both inclusive.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Stamped with the virtual clock, so callers must move the clock before they make the message.
    msg.time = State().now;
    return msg;
}

// The run is over: the caller gets WM_QUIT.
Fetch EndRun(MSG* msg, int code) {
    *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(code), 0);
    return Fetch::Quit;
}

// Actions for the same moment run in the order they were scheduled, which sequence records. The
// result points into the action list and must not be used after the list changes.
Action* EarliestAction() {
    Action* earliest = nullptr;
    for (Action& action : State().actions) {
        if (earliest == nullptr || action.at < earliest->at ||
            (action.at == earliest->at && action.sequence < earliest->sequence))
            earliest = &action;
    }
    return earliest;
}

// The system looks at its timers on each tick of its clock, 64 ticks a
// second: a timer comes at the first tick at or after it is due, or at once
// when that tick has already passed.
DWORD TickAtOrAfter(DWORD ms) {
    // Rounds up to a whole tick, then the next line converts it back to milliseconds, rounding
    // down. 100 ms gives tick 7, which is 109 ms; 110 ms gives tick 8, which is 125 ms. The
    // product is taken in 64 bits because ms * 64 would overflow 32 bits after some 67 million ms.
    const unsigned long long tick = (static_cast<unsigned long long>(ms) * 64 + 999) / 1000;
    return static_cast<DWORD>(tick * 1000 / 64);
}

DWORD FiresAt(const Timer& timer) {
    // An overdue timer fires now, so the clock never runs backwards.
    return std::max(State().now, TickAtOrAfter(timer.due));
}

Timer* EarliestTimer(HWND filter) {
    Timer* earliest = nullptr;
    for (Timer& timer : State().timers) {
        if (filter != nullptr && !IsWithinWindow(timer.window, filter))
            continue;
        // Timers are compared by the moment they fire, not by when they are due. Timers due at 100
        // and 105 both fire at 109, and then the lower sequence goes first.
        if (earliest == nullptr || FiresAt(timer) < FiresAt(*earliest) ||
            (FiresAt(timer) == FiresAt(*earliest) && timer.sequence < earliest->sequence))
            earliest = &timer;
    }
    return earliest;
}

bool TakeQueued(MSG* msg, HWND filter, UINT filterMin, UINT filterMax) {
    auto& queue = State().queue;
    // Takes the oldest message that matches; those passed over keep their place and order for a
    // later call. Returning right after the erase matters, as the iterator is no longer valid.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, filter, filterMin, filterMax))
            continue;
        *msg = *it;
        queue.erase(it);
        return true;
    }
    return false;
}

void RunAction(Action* action) {
    Desktop& desktop = State();
    desktop.now = std::max(desktop.now, action->at);
    // The function is moved out and its entry removed before it runs. The action may schedule
    // others, which changes this list, or may run a message loop of its own, which would otherwise
    // find the same entry again.
    std::function<void()> run = std::move(action->run);
    // Copied because the entry cannot serve as the key while remove_if is shifting the list's
    // elements.
    unsigned long sequence = action->sequence;
    auto& actions = desktop.actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [sequence](const Action& a) { return a.sequence == sequence; }),
                  actions.end());
    // Calling an empty std::function would throw.
    if (run)
        run();
}

// Each turn tries posted messages first, then a pending quit, then whichever of the next action
// and the next timer comes first. The clock moves only when one of those last two is taken, so
// waiting costs no real time.
Fetch NextMessageFiltered(MSG* msg, HWND filter, UINT filterMin, UINT filterMax,
                          const std::function<bool()>& stop) {
    Desktop& desktop = State();
    for (;;) {
        // The program's other threads go on between turns of the loop.
        SimRunThreads();
        // A WM_QUIT that was posted as an ordinary message ends the loop too, without touching
        // quitPending.
        if (TakeQueued(msg, filter, filterMin, filterMax))
            return msg->message != WM_QUIT ? Fetch::Message : Fetch::Quit;
        // Reached only when no queued message matches, so messages posted before or after
        // PostQuitMessage still arrive ahead of the quit. Clearing the flag makes it count once,
        // and a later loop can run normally.
        if (desktop.quitPending) {
            desktop.quitPending = false;
            return EndRun(msg, desktop.quitCode);
        }
        Action* action = EarliestAction();
        Timer* timer = EarliestTimer(filter);
        // With no action and no timer left that could wake this call, a real program would wait
        // forever. The call ends the loop with exit code 0 instead and logs that only the first
        // time.
        if (action == nullptr && timer == nullptr) {
            if (!desktop.ranDry)
                SimLog("RanDry(at %u ms)", desktop.now);
            desktop.ranDry = true;
            return EndRun(msg, 0);
        }
        // At equal times the action wins. With a timer due at 100, which fires at 109, actions at
        // 105 and at 109 both run before it.
        bool actionFirst = action != nullptr && (timer == nullptr || action->at <= FiresAt(*timer));
        // If the action is not first, timer cannot be null, because the case of both being null
        // has returned above.
        DWORD next = std::max(desktop.now, actionFirst ? action->at : FiresAt(*timer));
        // Checked before the clock moves or the action is taken, so neither has changed when the
        // run is stopped. An event exactly at the guard time still happens. The fault is reported
        // once, but later calls that would pass the guard also get WM_QUIT.
        if (next > desktop.guard) {
            if (!desktop.guardTripped)
                Fault("virtual time passed the guard of " + std::to_string(desktop.guard) + " ms");
            desktop.guardTripped = true;
            return EndRun(msg, 0);
        }
        if (actionFirst) {
            RunAction(action);
            // The condition is asked only after an action has run. On Interrupted, msg has not
            // been filled in.
            if (stop && stop())
                return Fetch::Interrupted;
            // The action may have posted a message, asked to quit or changed the timers, so the
            // choice starts afresh.
            continue;
        }
        // The period runs again from the tick that brought the message, so a
        // period between ticks comes a little late each time.
        desktop.now = next;
        // With a period of 100, a timer first due at 100 comes at 109, is then due at 209 and
        // comes at 218.
        timer->due = next + timer->period;
        *msg =
            MakeMessage(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
        return Fetch::Message;
    }
}

} // namespace

Fetch NextMessage(MSG* msg, const std::function<bool()>& stop) {
    return NextMessageFiltered(msg, nullptr, 0, 0, stop);
}

LRESULT Deliver(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(handle);
    // A message to a window that is not found does nothing: it gives 0 and makes no Message entry
    // in the log.
    if (window == nullptr)
        return 0;
    SimLog("Message(%s)", MessageText(handle, message, wParam, lParam).c_str());
    // The procedure is read before the call and the window record is not used afterwards, since
    // the procedure may destroy its own window.
    WNDPROC proc = window->proc != nullptr ? window->proc : DefWindowProcA;
    return proc(handle, message, wParam, lParam);
}

// Removes what could still reach the window through the loop. Scheduled actions are not touched:
// one that names this window still runs at its time. Focus and activation are cleared without
// sending a message.
void DropWindowState(HWND window) {
    Desktop& desktop = State();
    auto& timers = desktop.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const Timer& t) { return t.window == window; }),
                 timers.end());
    auto& queue = desktop.queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [window](const MSG& m) { return m.hwnd == window; }),
                queue.end());
    if (desktop.focus == window)
        desktop.focus = nullptr;
    if (desktop.active == window)
        desktop.active = nullptr;
}

LRESULT DispatchImpl(const MSG* msg) {
    // A timer with a callback carries it in lParam, put there by NextMessageFiltered. The callback
    // is called directly and the window procedure does not see the message; a timer without one
    // goes to the window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

std::string PositionFlagsText(UINT flags) {
    static const struct {
        UINT flag;
        const char* name;
    } kNames[] = {{SWP_NOSIZE, "NOSIZE"},
                  {SWP_NOMOVE, "NOMOVE"},
                  {SWP_NOZORDER, "NOZORDER"},
                  {SWP_NOREDRAW, "NOREDRAW"},
                  {SWP_NOACTIVATE, "NOACTIVATE"},
                  {SWP_FRAMECHANGED, "FRAMECHANGED"},
                  {SWP_SHOWWINDOW, "SHOWWINDOW"},
                  {SWP_HIDEWINDOW, "HIDEWINDOW"},
                  {SWP_NOSENDCHANGING, "NOSENDCHANGING"},
                  {kNoClientSize, "NOCLIENTSIZE"},
                  {kNoClientMove, "NOCLIENTMOVE"}};
    std::string text;
    // Holds the bits not yet named. They are added at the end as one hex number, so no flag goes
    // missing from the log, and flags of 0 still give a text.
    UINT rest = flags;
    for (const auto& entry : kNames) {
        if (!(flags & entry.flag))
            continue;
        text += text.empty() ? "" : "|";
        text += entry.name;
        rest &= ~entry.flag;
    }
    if (rest != 0 || text.empty())
        text += (text.empty() ? "" : "|") + Hex(rest);
    return text;
}

} // namespace simdesk

using namespace simdesk;

std::string SimMessageName(UINT message) {
    for (const MessageNameEntry& entry : kMessageNames) {
        if (entry.message == message)
            return entry.name;
    }
    auto registered = State().atomNames.find(message);
    // Registered messages start at 0xC000. An atom with a lower number is not taken for a message
    // name, and the message is shown in hex, for example 0x0400.
    if (message >= 0xC000 && registered != State().atomNames.end())
        return "\"" + registered->second + "\"";
    char text[16];
    snprintf(text, sizeof text, "0x%04X", message);
    return text;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SimLog("SendMessageA(%s)", MessageText(window, message, wParam, lParam).c_str());
    // Goes past the queue and runs the procedure before returning. A message sent to an existing
    // window therefore appears twice in the log, first as the send and then as the delivery.
    return Deliver(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SimLog("PostMessageA(%s)", MessageText(window, message, wParam, lParam).c_str());
    // A null window is accepted and the message is queued without one; only a handle that names no
    // window is refused.
    if (window != nullptr && LookupWindow(window) == nullptr)
        return FALSE;
    // The queue can hold 10000 messages; the next one is refused with a fault and FALSE.
    if (State().queue.size() >= kPostedMessageLimit) {
        Fault("a message posted to a full queue is lost");
        return FALSE;
    }
    State().queue.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    SimLog("PostQuitMessage(%d)", exitCode);
    // Nothing is queued. NextMessageFiltered turns the flag into WM_QUIT once no matching message
    // is left, and a second call before that replaces the exit code.
    State().quitPending = true;
    State().quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SimLog("GetMessageA(null)");
        // The error value is -1, not 0, so a loop has to test for a result above 0, as
        // SimRunMessageLoop does.
        return -1;
    }
    bool more = NextMessageFiltered(msg, window, filterMin, filterMax, nullptr) == Fetch::Message;
    // Logged after the wait, so the entries of actions that ran meanwhile stand before this one.
    SimLog("GetMessageA(%s, %u, %u) = {%s}", SimHandleName(window).c_str(), filterMin, filterMax,
           MessageText(msg->hwnd, msg->message, msg->wParam, msg->lParam).c_str());
    return more ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr)
        return FALSE;
    SimLog("TranslateMessage(%s)",
           MessageText(msg->hwnd, msg->message, msg->wParam, msg->lParam).c_str());
    UINT message = msg->message;
    // Only the result depends on the message: nothing is posted and msg stays as it is.
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    SimLog("DispatchMessageA(%s)",
           MessageText(msg->hwnd, msg->message, msg->wParam, msg->lParam).c_str());
    return DispatchImpl(msg);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
    if (SimFailsHere("RegisterWindowMessageA"))
        return 0;
    SimLog("RegisterWindowMessageA(%s)", Text(name).c_str());
    // 0 is the failure result. The integer test has to come before name[0], because such a value
    // is not a readable address.
    if (name == nullptr || IS_INTRESOURCE(name) || name[0] == '\0')
        return 0;
    return AddAtom(name);
}

DWORD SimNow() {
    return State().now;
}

void SimAt(DWORD ms, std::function<void()> action) {
    Desktop& desktop = State();
    // A time already past becomes now, so the action runs after those scheduled earlier for the
    // same moment. The sequence number both settles that order and identifies the entry when
    // RunAction removes it.
    desktop.actions.push_back(
        {std::max(ms, desktop.now), desktop.actionSequence++, std::move(action)});
}

void SimSendAt(DWORD ms, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The arguments are captured by value because the action runs after this call has returned. If
    // lParam is a pointer, only the pointer is kept, and what it points to must live until then.
    SimAt(ms, [=] { SendMessageA(window, message, wParam, lParam); });
}

void SimPostAt(DWORD ms, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SimAt(ms, [=] { PostMessageA(window, message, wParam, lParam); });
}

void SimCloseAt(DWORD ms, HWND window) {
    SimSendAt(ms, window, WM_CLOSE, 0, 0);
}

void SimCloseClassAt(DWORD ms, const std::string& className) {
    SimAt(ms, [className] {
        // The window is looked up when the action runs, so it may be created after this call is
        // made. If there is none by then, a fault is reported.
        HWND window = SimFindWindow(className);
        if (window == nullptr) {
            Fault("no window of class \"" + className + "\" to close");
            return;
        }
        SendMessageA(window, WM_CLOSE, 0, 0);
    });
}

size_t SimPendingActions() {
    // An action that is running has already left the list and is not counted.
    return State().actions.size();
}

void SimRunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
