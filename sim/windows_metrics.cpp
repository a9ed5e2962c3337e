// System metrics, the work area and common-control initialisation of the
// simulated desktop.
#include "desktop_state.h"

#include "call_log.h"

using namespace simdesk;

// Answers come from constants, not from the machine the simulation runs on, so layouts computed
// from them are repeatable. The query is logged first, whatever the index.
int WINAPI GetSystemMetrics(int index) {
    SimLog("GetSystemMetrics(%d)", index);
    switch (index) {
    case SM_CXSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
        return kScreenHeight;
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
    case SM_CXMAXTRACK:
        return kMaxTrackWidth;
    case SM_CYMAXTRACK:
        return kMaxTrackHeight;
    // An index without a case gives 0, which a caller can't tell from a real metric of 0.
    default:
        return 0;
    }
}

// The work area is the one setting answered. Other actions and a null value return FALSE and write
// nothing, but they are still in the call log.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, LPVOID value, UINT winIni) {
    SimLog("SystemParametersInfoA(%s, %u, %s)", Hex(action).c_str(), param, Hex(winIni).c_str());
    if (action != SPI_GETWORKAREA || value == nullptr)
        return FALSE;
    *static_cast<RECT*>(value) = State().workArea;
    return TRUE;
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr) {
        SimLog("InitCommonControlsEx(null)");
        return FALSE;
    }
    SimLog("InitCommonControlsEx(%u, %s)", init->dwSize, Hex(init->dwICC).c_str());
    // Stored before the size is judged: a call with a wrong dwSize returns FALSE and still
    // replaces the recorded request.
    State().commonControls = {true, init->dwSize, init->dwICC};
    return init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
