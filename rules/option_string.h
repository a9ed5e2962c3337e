// The option string's rules: name=value pairs joined by "&", and the readings
// of a value as a word or a number. Both programs walk the string this way.
#pragma once

// At most this many bytes of an option string are read, its zero included.
enum { OPTION_STRING_SIZE = 1024 };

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
