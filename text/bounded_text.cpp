// Bounded copies into fixed-size 8-bit text buffers, and the two widenings
// the browser control needs.
#include "text/bounded_text.h"

namespace {

int TextLength(const char* text) {
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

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

WCHAR* WidenText(const char* source, WCHAR* destination, int size) {
    if (destination != nullptr)
        destination[0] = 0;
    if (source == nullptr)
        return nullptr;
    if (destination == nullptr)
        return nullptr;
    // Only 7-bit text reaches this routine; higher bytes keep their value.
    int i = 0;
    for (; i < size - 1 && source[i] != 0; ++i)
        destination[i] = static_cast<WCHAR>(static_cast<unsigned char>(source[i]));
    destination[i] = 0;
    return destination;
}

BSTR AnsiToBstr(const char* text, int length) {
    if (text == nullptr)
        return nullptr;
    int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (needed == 0)
        return nullptr;
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(needed - 1));
    if (result == nullptr)
        return nullptr;
    // The allocation holds needed - 1 characters and a terminating zero, that is
    // room for the whole conversion with its own zero. Converting into needed - 1
    // characters instead would fail for want of room, and what a failed conversion
    // leaves in its output is not promised. The last slot is the string's
    // terminator whatever the conversion put there.
    MultiByteToWideChar(CP_ACP, 0, text, -1, result, needed);
    result[needed - 1] = 0;
    return result;
}
