#include "rules/script_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The digits of a positive finite value and the place of its decimal point:
// value = 0.DIGITS x 10^point.
struct Digits {
    std::string digits;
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
        if (*at >= '0' && *at <= '9')
            rounded.digits.push_back(*at);
    }
    rounded.point = (*at == 'e' ? std::atoi(at + 1) : 0) + 1;
    return rounded;
}

// Digits and an exponent with no decimal point read back the same in every
// locale.
double ReadBack(const Digits& digits) {
    const int exponent = digits.point - static_cast<int>(digits.digits.size());
    const std::string text = digits.digits + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

// The next decimal of as many digits above (step 1) or below (step -1).
Digits Neighbour(Digits digits, int step) {
    std::string& d = digits.digits;
    size_t at = d.size();
    while (at > 0) {
        --at;
        const char limit = step > 0 ? '9' : '0';
        if (d[at] != limit) {
            d[at] = static_cast<char>(d[at] + step);
            break;
        }
        d[at] = step > 0 ? '0' : '9';
        if (at == 0 && step > 0) {
            d.insert(d.begin(), '1');
            ++digits.point;
        }
    }
    if (d.size() > 1 && d[0] == '0') {
        d.erase(d.begin());
        --digits.point;
    }
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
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

std::string ExponentText(int exponent) {
    return (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

} // namespace

std::string ScriptNumberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (value == 0)
        return "0";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const std::string sign = value < 0 ? "-" : "";
    const Digits shortest = ShortestDigits(std::fabs(value));
    const std::string& d = shortest.digits;
    const int k = static_cast<int>(d.size());
    const int n = shortest.point;
    if (k <= n && n <= 21)
        return sign + d + std::string(n - k, '0');
    if (0 < n && n <= 21)
        return sign + d.substr(0, n) + "." + d.substr(n);
    if (-6 < n && n <= 0)
        return sign + "0." + std::string(-n, '0') + d;
    const std::string mantissa = k == 1 ? d : d.substr(0, 1) + "." + d.substr(1);
    return sign + mantissa + ExponentText(n - 1);
}
