// SPDX-License-Identifier: Apache-2.0
// Bounded copies into fixed-size 8-bit text buffers, and the two widenings
// the browser control needs. Sizes count the terminating zero.
#pragma once

#include "platform/win32.h"
#include "rules/bounded_copy.h"

WCHAR* WidenText(const char* source, WCHAR* destination, int size);

// Where text of length bytes in the ANSI code page must end so that it holds
// no lead byte without its trail byte; the text is well formed from its start.
int WholeCharacterLength(const char* text, int length);
// Where text of length bytes in the ANSI code page must end when it may hold
// at most limit bytes: at limit or before, at a whole character, whether the
// page is a double-byte one or UTF-8.
int WholeCharacterCutLength(const char* text, int length, int limit);
// BoundedCopy that, when it has to cut, cuts at a whole character of the ANSI
// code page, never inside a character. 1 when the whole
// source fits, 0 when it was cut.
int BoundedCopyWhole(char* destination, const char* source, int size);
BSTR AnsiToBstr(const char* text, int length);
