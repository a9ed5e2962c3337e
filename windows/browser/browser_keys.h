// SPDX-License-Identifier: Apache-2.0
// The browser's own shortcuts, which the popup never lets the control carry
// out: a new browser window (Ctrl+N), printing (Ctrl+P), opening or saving a
// file (Ctrl+O, Ctrl+L, Ctrl+S), history back and forward and the home page
// (Backspace, Alt+Left, Alt+Right, Alt+Home, the keyboard's browser keys).
// Every other key (Tab, Shift+Tab, Enter, Space, the arrows, Delete, copy
// and paste) belongs to the page.
#pragma once

#include "platform/win32.h"

// For a key-down message (WM_KEYDOWN, or WM_SYSKEYDOWN with Alt held);
// false for every other message. Asks the keyboard whether Ctrl is held only
// for a letter that needs it.
bool IsBrowserShortcut(const MSG* message);
