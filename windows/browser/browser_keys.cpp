// SPDX-License-Identifier: Apache-2.0
#include "browser/browser_keys.h"

namespace {

// The keyboard's own browser keys: back, forward, refresh, stop, search,
// favourites, home (0xA6 to 0xAC).
const WPARAM kFirstBrowserKey = 0xA6;
const WPARAM kLastBrowserKey = 0xAC;

bool IsControlLetter(WPARAM key) {
    return key == 'N' || key == 'P' || key == 'O' || key == 'L' || key == 'S';
}

bool ControlHeld() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

bool IsBrowserShortcut(const MSG* message) {
    if (message == nullptr)
        return false;
    const WPARAM key = message->wParam;
    if (message->message == WM_SYSKEYDOWN)
        return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME;
    if (message->message != WM_KEYDOWN)
        return false;
    if (key >= kFirstBrowserKey && key <= kLastBrowserKey)
        return true;
    if (key == VK_BACK)
        return true;
    return IsControlLetter(key) && ControlHeld();
}
