// Bounded copies into fixed-size 8-bit text buffers, and the two widenings
// the browser control needs. Sizes count the terminating zero.
#pragma once

#include "platform/win32.h"

int BoundedCopy(char* destination, const char* source, int size);
int BoundedCopyN(char* destination, const char* source, int count, int size);
int BoundedAppend(char* destination, const char* source, int size);
const char* FindCharN(const char* data, char ch, int n);
int TrimSpaces(char* text);
WCHAR* WidenText(const char* source, WCHAR* destination, int size);
BSTR AnsiToBstr(const char* text, int length);
