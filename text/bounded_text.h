// Bounded copies into fixed-size 8-bit text buffers, and the two widenings
// the browser control needs. Sizes count the terminating zero.
#pragma once

#include "platform/win32.h"
#include "text/bounded_copy.h"

WCHAR* WidenText(const char* source, WCHAR* destination, int size);
BSTR AnsiToBstr(const char* text, int length);
