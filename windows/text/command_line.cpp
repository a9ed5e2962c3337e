// SPDX-License-Identifier: Apache-2.0
// Command-line tokens: blank-separated, with double-quote rules, cut out of the
// line in one stateless left-to-right pass.
#include "text/command_line.h"

#include "platform/win32.h"
#include "text/bounded_text.h"

namespace {

const char QUOTE = '"';

int SkipDelimiters(const char* text, int p, char delimiter) {
    while (text[p] != 0 && text[p] == delimiter)
        ++p;
    return p;
}

int SkipPlainToken(const char* text, int p, char delimiter) {
    while (text[p] != 0 && text[p] != delimiter)
        ++p;
    return p;
}

// The position of the quoted token's closing quote, or -1 when it has none.
int ClosingQuote(const char* text, int p) {
    for (int q = p + 1; text[q] != 0; ++q) {
        if (text[q] == QUOTE)
            return q;
    }
    return -1;
}

// Moves p behind the token that starts there. False for a quoted token
// without a closing quote; p is then left unchanged.
bool SkipToken(const char* text, int* p, char delimiter) {
    if (text[*p] != QUOTE) {
        *p = SkipPlainToken(text, *p, delimiter);
        return true;
    }
    int close = ClosingQuote(text, *p);
    if (close < 0)
        return false;
    *p = close + 1;
    return true;
}

// The start of token first, or -1 when it does not exist.
int FindTokenStart(const char* text, int length, int first, char delimiter) {
    if (first < 1)
        return -1;
    int p = 0;
    for (int k = 1;; ++k) {
        p = SkipDelimiters(text, p, delimiter);
        if (k == first)
            return p;
        if (!SkipToken(text, &p, delimiter))
            return -1;
        if (p >= length)
            return -1;
    }
}

// The last character of the range that starts with token first at start and
// ends with token last (or at the end of the text).
int FindRangeEnd(const char* text, int length, int start, int first, int last, char delimiter) {
    int p = start;
    for (int k = first;; ++k) {
        if (p >= length)
            return length - 1;
        p = SkipDelimiters(text, p, delimiter);
        if (k == last) {
            if (text[p] != QUOTE)
                return SkipPlainToken(text, p, delimiter) - 1;
            int close = ClosingQuote(text, p);
            return close >= 0 ? close : length - 1;
        }
        if (!SkipToken(text, &p, delimiter))
            return length - 1;
    }
}

bool IsBlankOrControl(unsigned char ch) {
    return ch >= 1 && ch <= 32;
}

} // namespace

int GetCommandLineToken(const char* text, int first, int last, char* output, int size,
                        char delimiter) {
    if (text == nullptr || output == nullptr || size < 1)
        return 0;
    output[0] = 0;
    int length = TextLength(text);
    if (length == 0)
        return 0;
    int start = FindTokenStart(text, length, first, delimiter);
    if (start < 0)
        return 0;
    int end = FindRangeEnd(text, length, start, first, last, delimiter);
    if (text[start] == QUOTE && text[end] == QUOTE) {
        ++start;
        --end;
    }
    // A range that is one lone double quote has shrunk to less than nothing
    // here; it yields the empty text.
    int count = end - start + 1;
    if (count < 0)
        count = 0;
    BoundedCopyN(output, text + start, count, size);
    return 1;
}

const char* SkipProgramName(const char* commandLine) {
    if (commandLine == nullptr)
        return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(commandLine);
    if (*p == QUOTE) {
        ++p;
        while (*p != 0 && *p != QUOTE) {
            // A double-byte character's trail byte is never the closing quote.
            if (IsDBCSLeadByte(*p) && p[1] != 0)
                ++p;
            ++p;
        }
        if (*p == QUOTE)
            ++p;
    } else {
        while (*p > 32)
            ++p;
    }
    while (IsBlankOrControl(*p))
        ++p;
    return reinterpret_cast<const char*>(p);
}
