// SPDX-License-Identifier: Apache-2.0
// System metrics, the work area and common-control initialisation of the
// simulated desktop.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"

using namespace simdesk;

namespace simdesk {

namespace {

// The sizes of the system's parts at 96 DPI.
int BaseMetric(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXMINTRACK:
        return kMinTrackWidth;
    case SM_CYMINTRACK:
        return kMinTrackHeight;
    // An index not listed reads as 0, so a caller cannot tell it from a part of no size.
    default:
        return 0;
    }
}

// The sizes that do not depend on DPI: the screen's, the primary monitor's,
// and the largest a window may be tracked to.
bool UnscaledMetric(int index, int* value) {
    // On false, value is left untouched, and the caller goes on to the scaled table.
    if (index == SM_CXMAXTRACK || index == SM_CYMAXTRACK) {
        *value = index == SM_CXMAXTRACK ? kMaxTrackWidth : kMaxTrackHeight;
        return true;
    }
    // The first monitor in the list is the primary one, so the list must not be empty.
    const RECT& primary = State().monitors.front().bounds;
    if (index == SM_CXSCREEN) {
        *value = WrapSub(primary.right, primary.left);
        return true;
    }
    if (index == SM_CYSCREEN) {
        *value = WrapSub(primary.bottom, primary.top);
        return true;
    }
    return false;
}

} // namespace

// The unscaled sizes must be tried first, because BaseMetric does not know them and would answer
// 0. The others grow with the DPI: a frame of 4 at 96 DPI is 6 at 144.
int MetricForDpi(int index, UINT dpi) {
    int unscaled = 0;
    if (UnscaledMetric(index, &unscaled))
        return unscaled;
    return ScaleForDpi(BaseMetric(index), dpi);
}

} // namespace simdesk

int WINAPI GetSystemMetrics(int index) {
    SimLog("GetSystemMetrics(%d)", index);
    // The DPI used is the process's, not that of any window.
    return MetricForDpi(index, ProcessMetricsDpi());
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, LPVOID value, UINT winIni) {
    if (SimFailsHere("SystemParametersInfoA"))
        return FALSE;
    SimLog("SystemParametersInfoA(%s, %u, %s)", Hex(action).c_str(), param, Hex(winIni).c_str());
    // The work area is the only query answered; param and winIni are logged and otherwise ignored.
    if (action != SPI_GETWORKAREA || value == nullptr)
        return FALSE;
    *static_cast<RECT*>(value) = State().monitors.front().work;
    return TRUE;
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (SimFailsHere("InitCommonControlsEx"))
        return FALSE;
    if (init == nullptr) {
        SimLog("InitCommonControlsEx(null)");
        return FALSE;
    }
    SimLog("InitCommonControlsEx(%u, %s)", init->dwSize, Hex(init->dwICC).c_str());
    // The request is recorded before its size is judged, so a call with a wrong dwSize returns
    // FALSE and still replaces what State() holds.
    State().commonControls = {true, init->dwSize, init->dwICC};
    return init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
