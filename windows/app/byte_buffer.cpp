// SPDX-License-Identifier: Apache-2.0
#include "app/byte_buffer.h"

#include <stdlib.h>
#include <string.h>

bool AppendBytes(ByteBuffer* buffer, const char* bytes, size_t count) {
    // Subtracting can't overflow as size + count could; it relies on size never exceeding
    // capacity.
    if (count > buffer->capacity - buffer->size) {
        // Capacity doubles until the bytes fit: with 200 of 256 used, adding 400 goes through 512
        // to 1024.
        size_t wanted = buffer->capacity < 256 ? 256 : buffer->capacity;
        while (wanted - buffer->size < count) {
            if (wanted > static_cast<size_t>(-1) / 2)
                return false;
            wanted *= 2;
        }
        char* grown = static_cast<char*>(realloc(buffer->data, wanted));
        // A failed realloc keeps the old block, so the buffer stays valid and unchanged.
        if (grown == nullptr)
            return false;
        buffer->data = grown;
        buffer->capacity = wanted;
    }
    if (count > 0)
        memcpy(buffer->data + buffer->size, bytes, count);
    buffer->size += count;
    return true;
}

void FreeBytes(ByteBuffer* buffer) {
    free(buffer->data);
    buffer->data = nullptr;
    buffer->size = 0;
    buffer->capacity = 0;
}

void SwapBytes(ByteBuffer* a, ByteBuffer* b) {
    ByteBuffer kept = *a;
    *a = *b;
    *b = kept;
}
