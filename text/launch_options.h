// The option string: name=value pairs joined by "&", the third command-line token.
#pragma once

int GetLaunchOption(const char* name, char* output, int size);

// The value equals the word without regard to the case of ASCII letters.
bool IsOptionWord(const char* value, const char* word);

// The value read as a signed decimal number: leading white space, a sign,
// digits up to the first non-digit, wrapping in 32-bit arithmetic; 0 for no digits.
int OptionNumber(const char* value);
