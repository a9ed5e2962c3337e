// Bounded copies and searches in fixed-size 8-bit text buffers. Sizes count
// the terminating zero.
#pragma once

int BoundedCopy(char* destination, const char* source, int size);
int BoundedCopyN(char* destination, const char* source, int count, int size);
int BoundedAppend(char* destination, const char* source, int size);
const char* FindCharN(const char* data, char ch, int n);
int TrimSpaces(char* text);
