// SPDX-License-Identifier: Apache-2.0
// Bounded copies and searches in fixed-size 8-bit text buffers. Sizes count
// the terminating zero. No platform header: both programs use these.
#include "rules/bounded_copy.h"

int TextLength(const char* text) {
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

namespace {

// Copies up to limit characters, stopping at the source's zero, and
// terminates the copy.
void CopyUpTo(char* destination, const char* source, int limit) {
    int i = 0;
    for (; i < limit && source[i] != 0; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

} // namespace

int BoundedCopy(char* destination, const char* source, int size) {
    if (destination == nullptr)
        return 0;
    if (source == nullptr || size < 1) {
        if (size >= 1)
            destination[0] = 0;
        return 0;
    }
    int length = TextLength(source);
    if (length < size) {
        CopyUpTo(destination, source, length);
        return 1;
    }
    CopyUpTo(destination, source, size - 1);
    return 0;
}

int BoundedCopyN(char* destination, const char* source, int count, int size) {
    if (destination == nullptr)
        return 0;
    if (source == nullptr || size < 1) {
        if (size >= 1)
            destination[0] = 0;
        return 0;
    }
    if (count < size - 1) {
        CopyUpTo(destination, source, count);
        return 1;
    }
    CopyUpTo(destination, source, size - 1);
    return 0;
}

int BoundedAppend(char* destination, const char* source, int size) {
    if (destination == nullptr || source == nullptr)
        return 0;
    int present = TextLength(destination);
    int added = TextLength(source);
    if (present + added < size) {
        CopyUpTo(destination + present, source, added);
        return 1;
    }
    // The caller guarantees present < size, so at least the zero fits.
    CopyUpTo(destination + present, source, size - 1 - present);
    return 0;
}

const char* FindCharN(const char* data, char ch, int n) {
    if (data == nullptr || n < 1)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        if (data[i] == ch)
            return data + i;
    }
    return nullptr;
}

int TrimSpaces(char* text) {
    if (text == nullptr)
        return 0;
    int leading = 0;
    while (text[leading] == ' ')
        ++leading;
    if (leading > 0) {
        int i = 0;
        do {
            text[i] = text[i + leading];
        } while (text[i++] != 0);
    }
    int length = TextLength(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = 0;
    return 1;
}
