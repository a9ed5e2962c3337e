// SPDX-License-Identifier: Apache-2.0
// The option string's rules: name=value pairs joined by "&", and the readings
// of a value as a word or a number. Both programs walk the string this way.
#pragma once

// At most this many bytes of an option string are read, its zero included.
enum { OPTION_STRING_SIZE = 1024 };

// A pair's name is cut to OPTION_NAME_SIZE - 1 characters before it is
// trimmed and compared; its value to OPTION_PAIR_VALUE_SIZE - 1.
enum { OPTION_NAME_SIZE = 256, OPTION_PAIR_VALUE_SIZE = 512 };

enum OptionPairKind {
    // A name, an "=" and a value.
    OPTION_PAIR,
    // Nothing between two "&" or before a leading one: the walk ends here.
    OPTION_PAIR_EMPTY,
    // Text without "=": the walk ends here too.
    OPTION_PAIR_WITHOUT_EQUALS,
    // The end of the string, also right after a final "&".
    OPTION_PAIRS_END,
};

struct OptionPair {
    // The pair's text within the string, without its "&".
    const char* text;
    int length;
    // For OPTION_PAIR: the name, cut and trimmed, and the value within the
    // string, as long as it stands there.
    char name[OPTION_NAME_SIZE];
    const char* value;
    int valueLength;
};

// The walk over the pairs: reads the pair at *cursor and moves the cursor past
// its "&", or to null after the last pair. A null *cursor is the end.
OptionPairKind NextOptionPair(const char** cursor, OptionPair* pair);

// The names compare so, as everywhere in the option string.
bool OptionNamesEqual(const char* a, const char* b);

// Copies the value of the first pair named name into output (size bytes, the
// zero included). Names are compared without regard to ASCII case after
// trimming blanks; values are taken as they stand. The walk stops at an empty
// pair or at a pair without "=". An absent name leaves output untouched.
// Returns 0 only for a null name or output.
int FindOption(const char* options, const char* name, char* output, int size);

// The value equals the word without regard to the case of ASCII letters.
bool IsOptionWord(const char* value, const char* word);

// The value read as a signed decimal number: leading white space, a sign,
// digits up to the first non-digit, wrapping in 32-bit arithmetic; 0 for no digits.
int OptionNumber(const char* value);

// The value is one number and nothing else: blanks around it at most, and no
// wrap of the 32-bit reading.
bool IsWholeOptionNumber(const char* value);
