// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's message box: a modal loop that goes on dispatching
// the thread's messages until the test's script dismisses the box.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"

#include <algorithm>

using namespace simdesk;

namespace {

// Runs a message box as a nested message loop. MessageBoxA appends a record to desktop.boxes, puts
// its index on openBoxes and dispatches messages until that record is no longer open. The record
// is closed by CloseBox, reached from a dismissal, a scheduled policy callback or a quit, and the
// loop then returns the result stored there. Boxes are passed around by index, because a box
// opened from a dispatched message can make the vector move its records. openBoxes serves as a
// stack, so dismissing and querying act on the newest open box.
void CloseBox(size_t index, int result) {
    Desktop& desktop = State();
    SimMessageBoxRecord& box = desktop.boxes[index];
    // A box can be asked to close twice, say by a dismissal and later by its policy callback; the
    // first close keeps its result and time.
    if (!box.open)
        return;
    box.open = false;
    box.result = result;
    box.closedAt = desktop.now;
    auto& open = desktop.openBoxes;
    // Removed by value, not popped, since a policy callback may close a box that lies under a
    // newer one.
    open.erase(std::remove(open.begin(), open.end(), index), open.end());
    SimLog("MessageBoxClosed(%s, %d)", Text(box.text.c_str()).c_str(), result);
}

} // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (SimFailsHere("MessageBoxA"))
        return 0;
    SimLog("MessageBoxA(%s, %s, %s, %s)", SimHandleName(owner).c_str(), Text(text).c_str(),
           Text(caption).c_str(), Hex(type).c_str());
    Desktop& desktop = State();
    SimMessageBoxRecord record = {};
    record.owner = owner;
    record.text = text != nullptr ? text : "";
    // Windows titles a box without a caption "Error".
    record.caption = caption != nullptr ? caption : "Error";
    record.type = type;
    record.openedAt = desktop.now;
    record.open = true;
    desktop.boxes.push_back(record);
    size_t index = desktop.boxes.size() - 1;
    desktop.openBoxes.push_back(index);
    // A negative delay leaves the box to an explicit dismissal. Otherwise, opened at 500 ms with a
    // delay of 200, it closes at 700 ms with the result copied now, whatever policy is set later.
    if (desktop.boxPolicyAfter >= 0) {
        int result = desktop.boxPolicyResult;
        SimAt(desktop.now + static_cast<DWORD>(desktop.boxPolicyAfter),
              [index, result] { CloseBox(index, result); });
    }

    MSG msg;
    auto closed = [index] { return !State().boxes[index].open; };
    while (State().boxes[index].open) {
        Fetch fetched = NextMessage(&msg, closed);
        if (fetched == Fetch::Interrupted)
            continue;
        if (fetched == Fetch::Quit) {
            // A quit ends the box and is posted again for the loop outside,
            // as a real modal loop does.
            Desktop& now = State();
            // After a dry run or a tripped guard the quit is not posted again, but the box still
            // closes with 0.
            if (!now.ranDry && !now.guardTripped) {
                now.quitPending = true;
                now.quitCode = static_cast<int>(msg.wParam);
            }
            CloseBox(index, 0);
            break;
        }
        DispatchImpl(&msg);
    }
    return State().boxes[index].result;
}

void SimDismissMessageBox(int result) {
    Desktop& desktop = State();
    if (desktop.openBoxes.empty()) {
        Fault("no message box to dismiss at " + std::to_string(desktop.now) + " ms");
        return;
    }
    CloseBox(desktop.openBoxes.back(), result);
}

void SimDismissMessageBoxAt(DWORD ms, int result) {
    // The box is chosen when the time comes, not when this is scheduled: whichever is newest then.
    SimAt(ms, [result] { SimDismissMessageBox(result); });
}

void SimSetMessageBoxPolicy(int afterMs, int result) {
    State().boxPolicyAfter = afterMs;
    State().boxPolicyResult = result;
}

bool SimMessageBoxUp() {
    return !State().openBoxes.empty();
}

std::string SimMessageBoxText() {
    const Desktop& desktop = State();
    if (desktop.openBoxes.empty())
        return std::string();
    return desktop.boxes[desktop.openBoxes.back()].text;
}

const std::vector<SimMessageBoxRecord>& SimMessageBoxes() {
    return State().boxes;
}
