// SPDX-License-Identifier: Apache-2.0
// The option string's rules, without the platform: the walk over the pairs and
// the word and number readings of a value.
#include "rules/option_string.h"

#include "rules/bounded_copy.h"

namespace {

char FoldAsciiCase(char ch) {
    if (ch >= 'A' && ch <= 'Z')
        return static_cast<char>(ch - 'A' + 'a');
    return ch;
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (FoldAsciiCase(*a) != FoldAsciiCase(*b))
            return false;
    }
    return *a == *b;
}

bool IsNumberSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Two's-complement reading of a 32-bit pattern, without relying on an
// implementation-defined narrowing.
int ToSigned(unsigned int bits) {
    if (bits <= 0x7FFFFFFFu)
        return static_cast<int>(bits);
    return -static_cast<int>(0xFFFFFFFFu - bits) - 1;
}

} // namespace

OptionPairKind NextOptionPair(const char** cursor, OptionPair* pair) {
    *pair = OptionPair();
    const char* start = *cursor;
    if (start == nullptr)
        return OPTION_PAIRS_END;
    const int remaining = TextLength(start);
    const char* ampersand = FindCharN(start, '&', remaining);
    const int pairLength = ampersand != nullptr ? static_cast<int>(ampersand - start) : remaining;
    *cursor = ampersand != nullptr ? ampersand + 1 : nullptr;
    pair->text = start;
    pair->length = pairLength;
    if (remaining == 0)
        return OPTION_PAIRS_END;
    if (pairLength == 0)
        return OPTION_PAIR_EMPTY;
    const char* equals = FindCharN(start, '=', pairLength);
    if (equals == nullptr)
        return OPTION_PAIR_WITHOUT_EQUALS;
    const int nameLength = static_cast<int>(equals - start);
    BoundedCopyN(pair->name, start, nameLength, OPTION_NAME_SIZE);
    TrimSpaces(pair->name);
    pair->value = equals + 1;
    pair->valueLength = pairLength - nameLength - 1;
    return OPTION_PAIR;
}

bool OptionNamesEqual(const char* a, const char* b) {
    return a != nullptr && b != nullptr && EqualsIgnoringAsciiCase(a, b);
}

int FindOption(const char* options, const char* name, char* output, int size) {
    if (name == nullptr || output == nullptr)
        return 0;
    const char* cursor = options;
    OptionPair pair;
    while (NextOptionPair(&cursor, &pair) == OPTION_PAIR) {
        if (!EqualsIgnoringAsciiCase(pair.name, name))
            continue;
        char value[OPTION_PAIR_VALUE_SIZE];
        BoundedCopyN(value, pair.value, pair.valueLength, OPTION_PAIR_VALUE_SIZE);
        BoundedCopy(output, value, size);
        return 1;
    }
    return 1;
}

bool IsOptionWord(const char* value, const char* word) {
    if (value == nullptr || word == nullptr)
        return false;
    return EqualsIgnoringAsciiCase(value, word);
}

int OptionNumber(const char* value) {
    if (value == nullptr)
        return 0;
    const char* p = value;
    while (IsNumberSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic wraps by definition, which gives the 32-bit reading.
    unsigned int magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude * 10u + static_cast<unsigned int>(*p - '0');
    if (negative)
        magnitude = 0u - magnitude;
    return ToSigned(magnitude);
}

bool IsWholeOptionNumber(const char* value) {
    if (value == nullptr)
        return false;
    const char* p = value;
    while (IsNumberSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    // The magnitude 2147483648 fits only as a negative number.
    const unsigned long long limit = negative ? 2147483648ull : 2147483647ull;
    unsigned long long magnitude = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10u + static_cast<unsigned int>(*p - '0');
        if (magnitude > limit)
            return false;
    }
    if (p == digits)
        return false;
    while (IsNumberSpace(*p))
        ++p;
    return *p == 0;
}
