// The program's one process-wide record.
#pragma once

#include "platform/win32.h"

struct DefaultIcon {
    HICON handle;
    BOOL loaded;
};

struct AppStateRecord {
    HWND popupWindow;
    BOOL closeRequested;
    char firstArgument[256];
    char documentPath[256];
    char className[100];
    char captionText[256];
    char hiddenOption[256];
    char animateOption[256];
    DWORD slideOffset;
    LONG slideWidth;
    LONG slideHeight;
    DefaultIcon defaultIcon;
};

// Zero everywhere except slideOffset, which starts at 100.
extern AppStateRecord AppState;
