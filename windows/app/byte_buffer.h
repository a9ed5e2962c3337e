// SPDX-License-Identifier: Apache-2.0
// A growing byte buffer on the C runtime's heap, for text that waits to be
// written or read. Its owner bounds how far it grows.
#pragma once

#include <stddef.h>

struct ByteBuffer {
    char* data;
    size_t size;
    size_t capacity;
};

// False, with the buffer as it was, when memory is short.
bool AppendBytes(ByteBuffer* buffer, const char* bytes, size_t count);
// Gives the buffer's memory back.
void FreeBytes(ByteBuffer* buffer);
void SwapBytes(ByteBuffer* a, ByteBuffer* b);
