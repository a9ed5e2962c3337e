// SPDX-License-Identifier: Apache-2.0
// Bounded copies and searches in fixed-size 8-bit text buffers. Sizes count
// the terminating zero.
#pragma once

// The length of a zero-terminated text, without the zero.
int TextLength(const char* text);
int BoundedCopy(char* destination, const char* source, int size);
int BoundedCopyN(char* destination, const char* source, int count, int size);
int BoundedAppend(char* destination, const char* source, int size);
const char* FindCharN(const char* data, char ch, int n);
int TrimSpaces(char* text);
