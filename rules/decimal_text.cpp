// SPDX-License-Identifier: Apache-2.0
#include "rules/decimal_text.h"

const char* DecimalText(long number, char (&text)[DECIMAL_TEXT_SIZE]) {
    int at = DECIMAL_TEXT_SIZE - 1;
    text[at] = 0;
    // Unsigned arithmetic, so that the most negative number has its magnitude.
    unsigned long rest = static_cast<unsigned long>(number);
    if (number < 0)
        rest = 0ul - rest;
    do {
        text[--at] = static_cast<char>('0' + rest % 10u);
        rest /= 10u;
    } while (rest != 0);
    if (number < 0)
        text[--at] = '-';
    return text + at;
}
