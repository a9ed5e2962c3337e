// SPDX-License-Identifier: Apache-2.0
#include "app/window_station.h"

#include "platform/win32.h"

// Asks the process's window station for its flags; EndsBeforeWinMain ends the run only on a clear
// WSF_VISIBLE bit.
bool WindowStationVisible() {
    // The handle is borrowed from the system and must not be closed here.
    HWINSTA station = GetProcessWindowStation();
    if (station == NULL)
        return true;
    USEROBJECTFLAGS flags = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, &needed))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}
