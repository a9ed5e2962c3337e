// SPDX-License-Identifier: Apache-2.0
// Decimal text of whole numbers: the ends of the range and a sign.
#include "rules/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Compares the text DecimalText returns with fixed strings and, at both ends of long, with
// std::to_string.
TEST(DecimalText, TableOfNumbers) {
    // The lowest row is written as a subtraction because 2147483648L does not fit a 32-bit long
    // before the minus applies.
    const struct {
        long number;
        const char* expected;
    } rows[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {10, "10"},
        {255, "255"},
        {-2147483647L - 1, "-2147483648"},
        {2147483647L, "2147483647"},
    };
    for (const auto& row : rows) {
        char text[DECIMAL_TEXT_SIZE];
        EXPECT_STREQ(DecimalText(row.number, text), row.expected) << row.number;
    }
}

TEST(DecimalText, TheWholeRangeOfLong) {
    // A 64-bit LONG_MIN takes 21 characters: sign, 19 digits and terminating null.
    char text[DECIMAL_TEXT_SIZE];
    EXPECT_EQ(std::string(DecimalText(LONG_MIN, text)), std::to_string(LONG_MIN));
    EXPECT_EQ(std::string(DecimalText(LONG_MAX, text)), std::to_string(LONG_MAX));
}

} // namespace
