// SPDX-License-Identifier: Apache-2.0
#include "popup/popup_monitor.h"

#include "app/app_state.h"
#include "platform/win32.h"

HMONITOR MonitorUnderCursor() {
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    return MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
}

HMONITOR PrimaryMonitor() {
    const POINT origin = {0, 0};
    return MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
}

// Read at every step, as the primary work area is: a task bar that moves or
// changes size during the slide is followed.
void ReadPopupWorkArea(RECT* work) {
    if (AppState.popup.monitor != NULL) {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoA(AppState.popup.monitor, &info)) {
            *work = info.rcWork;
            return;
        }
    }
    SystemParametersInfoA(SPI_GETWORKAREA, 0, work, 0);
}
