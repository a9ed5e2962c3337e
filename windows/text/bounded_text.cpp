// SPDX-License-Identifier: Apache-2.0
// The two widenings the browser control needs.
#include "text/bounded_text.h"

#include "rules/utf8_text.h"

#include <string_view>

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

int WholeCharacterLength(const char* text, int length) {
    // Only a text that ends in a byte of the lead-byte range can end in half
    // a character; then only a walk from the start tells lead from trail.
    if (length == 0 || !IsDBCSLeadByte(static_cast<BYTE>(text[length - 1])))
        return length;
    int i = 0;
    while (i < length) {
        int step = IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
        if (i + step > length)
            return i;
        i += step;
    }
    return length;
}

int WholeCharacterCutLength(const char* text, int length, int limit) {
    if (length <= limit)
        return length;
    // Under UTF-8 no byte is a lead byte for IsDBCSLeadByte, so the cut goes
    // back over continuation bytes instead. A cut in front of an ASCII byte
    // is whole under UTF-8, so only a cut before a high byte asks the page.
    if (static_cast<BYTE>(text[limit]) >= 0x80 && GetACP() == CP_UTF8)
        return static_cast<int>(WholeCharacterCut(
            std::string_view(text, static_cast<size_t>(length)), static_cast<size_t>(limit)));
    return WholeCharacterLength(text, limit);
}

int BoundedCopyWhole(char* destination, const char* source, int size) {
    if (BoundedCopy(destination, source, size))
        return 1;
    if (destination == nullptr || source == nullptr || size < 1)
        return 0;
    // The source is longer than size - 1 bytes: its byte at the cut is there.
    destination[WholeCharacterCutLength(source, size, size - 1)] = 0;
    return 0;
}
