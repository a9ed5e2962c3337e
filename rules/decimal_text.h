// SPDX-License-Identifier: Apache-2.0
// Whole numbers in decimal, as both programs write them in their own lines:
// no locale, no padding, a minus sign before a negative one.
#pragma once

// Room for the longest, "-9223372036854775808", and its zero.
enum { DECIMAL_TEXT_SIZE = 21 };

// Writes number's digits at the end of text and returns where they start.
const char* DecimalText(long number, char (&text)[DECIMAL_TEXT_SIZE]);
