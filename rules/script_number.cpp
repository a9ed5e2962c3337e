// SPDX-License-Identifier: Apache-2.0
#include "rules/script_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The digits of a positive finite value and the place of its decimal point:
// value = 0.DIGITS x 10^point. Seventeen digits always suffice for a double.
// Plain characters rather than strings: the rule runs in corvale.exe, where
// every string operation is code of the program's own.
struct Digits {
    char digits[24];
    int count;
    int point;
};

// The value rounded to so many significant digits. printf's decimal point
// follows the locale, so only the digits and the exponent are read from it.
Digits RoundedDigits(double value, int count) {
    char text[64];
    snprintf(text, sizeof text, "%.*e", count - 1, value);
    Digits rounded = {};
    const char* at = text;
    for (; *at != 0 && *at != 'e'; ++at) {
        if (*at >= '0' && *at <= '9' && rounded.count < 17)
            rounded.digits[rounded.count++] = *at;
    }
    rounded.point = (*at == 'e' ? std::atoi(at + 1) : 0) + 1;
    return rounded;
}

// Digits and an exponent with no decimal point read back the same in every
// locale.
double ReadBack(const Digits& digits) {
    char text[48];
    snprintf(text, sizeof text, "%.*se%d", digits.count, digits.digits,
             digits.point - digits.count);
    return std::strtod(text, nullptr);
}

// The next decimal of as many digits above (step 1) or below (step -1).
Digits Neighbour(Digits digits, int step) {
    char* d = digits.digits;
    int at = digits.count;
    while (at > 0) {
        --at;
        const char limit = step > 0 ? '9' : '0';
        if (d[at] != limit) {
            d[at] = static_cast<char>(d[at] + step);
            break;
        }
        d[at] = step > 0 ? '0' : '9';
        if (at == 0 && step > 0) {
            memmove(d + 1, d, static_cast<size_t>(digits.count));
            d[0] = '1';
            ++digits.count;
            ++digits.point;
        }
    }
    if (digits.count > 1 && d[0] == '0') {
        memmove(d, d + 1, static_cast<size_t>(digits.count - 1));
        --digits.count;
        --digits.point;
    }
    while (digits.count > 1 && d[digits.count - 1] == '0')
        --digits.count;
    return digits;
}

// The fewest digits that read back as the same double, and of those the
// nearest: what script's Number-to-String asks for. Next to a power of two
// the doubles below are closer together than those above, so the nearest
// decimal can miss while the one across the value reads back.
Digits ShortestDigits(double value) {
    for (int count = 1; count < 17; ++count) {
        const Digits rounded = RoundedDigits(value, count);
        const double back = ReadBack(rounded);
        if (back == value)
            return rounded;
        const Digits across = Neighbour(rounded, back < value ? 1 : -1);
        if (ReadBack(across) == value)
            return across;
    }
    return RoundedDigits(value, 17);
}

// Appends count copies of ch.
char* Repeat(char* out, char ch, int count) {
    for (int i = 0; i < count; ++i)
        *out++ = ch;
    return out;
}

char* Append(char* out, const char* text, int count) {
    memcpy(out, text, static_cast<size_t>(count));
    return out + count;
}

} // namespace

std::string ScriptNumberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (value == 0)
        return "0";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const Digits shortest = ShortestDigits(std::fabs(value));
    const char* d = shortest.digits;
    const int k = shortest.count;
    const int n = shortest.point;
    // At most a sign, 21 digits and a point, or "0." and 5 zeros before 17
    // digits, or a mantissa of 17 digits and "e-324".
    char text[48];
    char* out = text;
    if (value < 0)
        *out++ = '-';
    if (k <= n && n <= 21) {
        out = Repeat(Append(out, d, k), '0', n - k);
    } else if (0 < n && n <= 21) {
        out = Append(out, d, n);
        *out++ = '.';
        out = Append(out, d + n, k - n);
    } else if (-6 < n && n <= 0) {
        out = Repeat(Append(out, "0.", 2), '0', -n);
        out = Append(out, d, k);
    } else {
        *out++ = d[0];
        if (k > 1) {
            *out++ = '.';
            out = Append(out, d + 1, k - 1);
        }
        out += snprintf(out, static_cast<size_t>(text + sizeof text - out), "e%c%d",
                        n - 1 < 0 ? '-' : '+', std::abs(n - 1));
    }
    return std::string(text, static_cast<size_t>(out - text));
}
