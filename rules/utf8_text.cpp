// SPDX-License-Identifier: Apache-2.0
#include "rules/utf8_text.h"

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";
const char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One step of the decoder: the character at the start of bytes and how many
// bytes it takes; an ill-formed start gives U+FFFD and the length of its
// longest part that could have begun a character (at least 1).
struct Decoded {
    // Set field by field: GCC would copy a whole constant one from a
    // writable section of its own in corvale.exe.
    Decoded(char32_t decodedCharacter, size_t decodedLength, bool decodedValid)
        : character(decodedCharacter), length(decodedLength), valid(decodedValid) {}
    char32_t character;
    size_t length;
    bool valid;
};

// The range the second byte of a sequence must fall in, by its lead byte:
// this is what rules out overlong forms, surrogates and code points past
// U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
    if (lead == 0xE0)
        return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED)
        return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0)
        return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4)
        return second >= 0x80 && second <= 0x8F;
    return second >= 0x80 && second <= 0xBF;
}

size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

Decoded DecodeOne(std::string_view bytes) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    const size_t length = SequenceLength(lead);
    if (length == 1)
        return {lead, 1, true};
    if (length == 0)
        return {REPLACEMENT_CHARACTER, 1, false};
    char32_t character = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return {REPLACEMENT_CHARACTER, i, false};
        const unsigned char next = static_cast<unsigned char>(bytes[i]);
        const bool fits = i == 1 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits)
            return {REPLACEMENT_CHARACTER, i, false};
        character = (character << 6) | (next & 0x3F);
    }
    return {character, length, true};
}

void AppendCharacter(char32_t character, std::string* text) {
    if (character < 0x80) {
        text->push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        text->push_back(static_cast<char>(0xC0 | (character >> 6)));
        text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        text->push_back(static_cast<char>(0xE0 | (character >> 12)));
        text->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        text->push_back(static_cast<char>(0xF0 | (character >> 18)));
        text->push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void AppendValidUtf8(std::string_view bytes, std::string* text) {
    text->reserve(text->size() + bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        // A run of ASCII, the usual text, goes over in one piece.
        size_t run = at;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        text->append(bytes.data() + at, run - at);
        at = run;
        if (at == bytes.size())
            break;
        const Decoded decoded = DecodeOne(bytes.substr(at));
        if (decoded.valid)
            text->append(bytes.data() + at, decoded.length);
        else
            text->append(REPLACEMENT);
        at += decoded.length;
    }
}

std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    AppendValidUtf8(bytes, &text);
    return text;
}

size_t WholeCharacterCut(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    size_t cut = maxBytes;
    // Back over continuation bytes to the lead byte of the character that the
    // limit splits; that character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void AppendUtf8FromUtf16(std::u16string_view units, std::string* text) {
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            const char32_t high = unit - 0xD800;
            const char32_t low = units[i + 1] - 0xDC00;
            AppendCharacter(0x10000 + (high << 10) + low, text);
            ++i;
            continue;
        }
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendCharacter(REPLACEMENT_CHARACTER, text);
            continue;
        }
        AppendCharacter(unit, text);
    }
}

std::u16string Utf16FromUtf8(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    units.resize(WriteUtf16FromUtf8(bytes, &units[0]));
    return units;
}

size_t WriteUtf16FromUtf8(std::string_view bytes, char16_t* units) {
    size_t count = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        const Decoded decoded = DecodeOne(bytes.substr(at));
        at += decoded.length;
        if (decoded.character < 0x10000) {
            units[count++] = static_cast<char16_t>(decoded.character);
            continue;
        }
        const char32_t above = decoded.character - 0x10000;
        units[count++] = static_cast<char16_t>(0xD800 + (above >> 10));
        units[count++] = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    }
    return count;
}
