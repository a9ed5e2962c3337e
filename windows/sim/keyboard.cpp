// SPDX-License-Identifier: Apache-2.0
// The keyboard's state as GetKeyState reports it: the keys a test holds down.
#include "call_log.h"
#include "desktop_state.h"
#include "sim_desktop.h"

SHORT WINAPI GetKeyState(int key) {
    const bool down = key >= 0 && key < 256 && simdesk::State().keysDown[key];
    SimLog("GetKeyState(0x%02X) = %s", static_cast<unsigned>(key), down ? "down" : "up");
    return down ? static_cast<SHORT>(0x8000) : 0;
}

void SimSetKeyDown(int key, bool down) {
    if (key >= 0 && key < 256)
        simdesk::State().keysDown[key] = down;
}
