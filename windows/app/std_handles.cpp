// SPDX-License-Identifier: Apache-2.0
#include "app/std_handles.h"

#include "platform/win32.h"

void KeepStdHandlesFromChildren() {
    static const DWORD kHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (DWORD which : kHandles) {
        HANDLE handle = GetStdHandle(which);
        // A console's own handles may refuse; they reach no browser anyway.
        if (handle != NULL && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
}
