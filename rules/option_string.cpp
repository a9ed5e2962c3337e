// The option string's rules, without the platform: the walk over the pairs and
// the word and number readings of a value.
#include "rules/option_string.h"

#include "rules/bounded_copy.h"

namespace {

const int NAME_SIZE = 256;
const int VALUE_SIZE = 512;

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

int FindOption(const char* options, const char* name, char* output, int size) {
    if (name == nullptr || output == nullptr)
        return 0;
    if (options == nullptr)
        return 1;
    const char* cursor = options;
    for (;;) {
        int remaining = TextLength(cursor);
        const char* ampersand = FindCharN(cursor, '&', remaining);
        int pairLength = ampersand != nullptr ? static_cast<int>(ampersand - cursor) : remaining;
        if (pairLength == 0)
            return 1;
        const char* equals = FindCharN(cursor, '=', pairLength);
        if (equals == nullptr)
            return 1;

        int nameLength = static_cast<int>(equals - cursor);
        char pairName[NAME_SIZE];
        char pairValue[VALUE_SIZE];
        BoundedCopyN(pairName, cursor, nameLength, NAME_SIZE);
        BoundedCopyN(pairValue, equals + 1, pairLength - nameLength - 1, VALUE_SIZE);
        TrimSpaces(pairName);
        if (EqualsIgnoringAsciiCase(pairName, name)) {
            BoundedCopy(output, pairValue, size);
            return 1;
        }
        if (ampersand == nullptr)
            return 1;
        cursor = ampersand + 1;
    }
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
