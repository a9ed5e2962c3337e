// Where the page's reach ends: which addresses are the popup's own local
// content, and which new windows the user asked for. A frame of another
// zone never loads, and a window that script opens by itself opens nothing,
// so a remote page never gets to run inside the popup or to start a program.
#pragma once

#include "platform/win32.h"

// A file: address, a drive or share path ("C:\...", "\\server\..."), or an about: page (a frame the
// page fills itself). Anything with another scheme (http:, ftp:, res:,
// mailto: ...) is not local; neither is a null or empty address. Reads the
// text only: no conversion, no system call.
bool IsLocalAddress(const WCHAR* url);

// NewWindow3's flags say that a click or a key press of the user's, or the
// user's own "open in new window", started the window.
bool IsUserStartedWindow(LONG flags);
