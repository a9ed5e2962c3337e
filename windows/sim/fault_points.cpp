// SPDX-License-Identifier: Apache-2.0
// Fault points: which failable call of the run this is, and whether it fails.
#include "fault_points.h"

#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_fault_points.h"

#include <map>

namespace {

// Numbers the failable calls by name, so that one run can record its fault points and a later run
// can fail a chosen one. SimFailsHere does the counting, and SimQueryFailsHere feeds it a name
// built from the interface. Calls made inside a SimOwnCalls scope are not counted. Reset between
// the two runs, or the numbering continues from the first and the recorded names no longer match.
struct FaultPointState {
    bool recording = false;
    std::vector<std::string> recorded;
    std::map<std::string, int> counts;
    std::string target;
    bool reached = false;
    int ownDepth = 0;
};

// Allocated once and never deleted, so it stays usable while other static objects are being
// destroyed.
FaultPointState& State() {
    static FaultPointState* state = new FaultPointState();
    return *state;
}

struct InterfaceName {
    const IID* iid;
    const char* name;
};

const InterfaceName kInterfaces[] = {
    {&IID_IUnknown, "IUnknown"},
    {&IID_IDispatch, "IDispatch"},
    {&IID_IOleObject, "IOleObject"},
    {&IID_IOleInPlaceObject, "IOleInPlaceObject"},
    {&IID_IOleWindow, "IOleWindow"},
    {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
    {&IID_IPersistStreamInit, "IPersistStreamInit"},
    {&IID_IConnectionPointContainer, "IConnectionPointContainer"},
    {&IID_IConnectionPoint, "IConnectionPoint"},
    {&IID_IWebBrowser2, "IWebBrowser2"},
    {&IID_IHTMLDocument2, "IHTMLDocument2"},
    {&IID_IHTMLElement, "IHTMLElement"},
    {&IID_IHTMLBodyElement, "IHTMLBodyElement"},
    {&IID_IAccPropServices, "IAccPropServices"},
};

// An interface outside the table falls back to its GUID text, so it still gets a point name of its
// own.
std::string InterfaceText(REFIID iid) {
    for (const InterfaceName& entry : kInterfaces) {
        if (iid == *entry.iid)
            return entry.name;
    }
    return SimGuidText(iid);
}

} // namespace

bool SimFailsHere(const char* name) {
    FaultPointState& state = State();
    if (state.ownDepth > 0)
        return false;
    if (!state.recording && state.target.empty())
        return false;
    // The second GetDC of a run becomes "GetDC#2". Counting starts only once recording or a target
    // is set.
    const std::string point = std::string(name) + "#" + std::to_string(++state.counts[name]);
    if (state.recording)
        state.recorded.push_back(point);
    if (point != state.target)
        return false;
    state.reached = true;
    SimLog("FaultInjected(%s)", point.c_str());
    return true;
}

bool SimQueryFailsHere(REFIID iid) {
    FaultPointState& state = State();
    // Repeats the tests of SimFailsHere to avoid building the name when nothing would be counted.
    if (state.ownDepth > 0 || (!state.recording && state.target.empty()))
        return false;
    return SimFailsHere(("QueryInterface(" + InterfaceText(iid) + ")").c_str());
}

SimOwnCalls::SimOwnCalls() {
    ++State().ownDepth;
}

SimOwnCalls::~SimOwnCalls() {
    --State().ownDepth;
}

// Must not run while a SimOwnCalls lives, since its destructor would then take the depth below
// zero.
void SimResetFaultPoints() {
    State() = FaultPointState();
}

void SimRecordFaultPoints() {
    State().recording = true;
}

const std::vector<std::string>& SimRecordedFaultPoints() {
    return State().recorded;
}

void SimFailFaultPoint(const std::string& point) {
    State().target = point;
}

bool SimFaultPointReached() {
    return State().reached;
}
