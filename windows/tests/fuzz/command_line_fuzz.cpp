// SPDX-License-Identifier: Apache-2.0
// Fuzz target for GetCommandLineToken: any text, token range, delimiter and
// output size. Checks the output stays inside its buffer and zero-terminated,
// the result is 0 or 1, a missing token leaves the empty text, a found range is
// a piece of the text, and a smaller buffer gets a prefix of what a large one
// gets, and that the output is the range a plain reading of the token rules
// gives.
#include "fuzz_support.h"

#include "text/command_line.h"

namespace {

const int kLargeSize = 4200;

struct Token {
    int start;
    int end; // its last character: the closing quote, or L - 1 for an open one
};

// Cuts the text into its tokens by the delimiter and double-quote rules; an
// open quote ends the list.
int SplitTokens(const char* text, char delimiter, Token* tokens, int capacity) {
    int length = static_cast<int>(strlen(text));
    if (length == 0)
        return 0;
    int count = 0;
    int p = 0;
    while (count < capacity) {
        while (p < length && text[p] == delimiter)
            ++p;
        int start = p;
        if (p < length && text[p] == '"') {
            const char* close = strchr(text + p + 1, '"');
            if (!close) {
                tokens[count++] = Token{start, length - 1};
                return count;
            }
            p = static_cast<int>(close - text) + 1;
            tokens[count++] = Token{start, p - 1};
        } else {
            while (p < length && text[p] != delimiter)
                ++p;
            tokens[count++] = Token{start, p - 1};
        }
        if (p >= length)
            return count;
    }
    return count;
}

// What GetCommandLineToken should give with an unlimited buffer: the result,
// and the range copied. A range that is one lone quote may be copied as the
// quote or as nothing; *loneQuote says so.
int ExpectedRange(const char* text, int first, int last, char delimiter, int* start, int* end,
                  bool* loneQuote) {
    static Token tokens[kLargeSize];
    int count = SplitTokens(text, delimiter, tokens, kLargeSize);
    if (first < 1 || first > count)
        return 0;
    int length = static_cast<int>(strlen(text));
    *start = tokens[first - 1].start;
    *end = (last >= first && last <= count) ? tokens[last - 1].end : length - 1;
    *loneQuote = false;
    if (*start < length && text[*start] == '"' && text[*end] == '"') {
        *loneQuote = *start == *end;
        ++*start;
        --*end;
    }
    return 1;
}

bool IsPieceOf(const char* text, const char* piece) {
    return strstr(text, piece) != nullptr;
}

int CallIntoGuarded(const char* text, int first, int last, GuardedBuffer& out, char delimiter) {
    return GetCommandLineToken(text, first, last, out.Data(), out.Size(), delimiter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    int first = static_cast<int>(input.Byte() % 12) - 1; // -1 .. 10
    int last = static_cast<int>(input.Byte() % 12) - 1;
    int outputSize = input.Size(1100);
    char delimiter = static_cast<char>(input.Byte() & 1 ? ' ' : input.Byte());
    static char text[kLargeSize];
    input.RestAsText(text, sizeof text);

    GuardedBuffer output(outputSize);
    int result = CallIntoGuarded(text, first, last, output, delimiter);
    FUZZ_CHECK(output.GuardsIntact(), "size %d", outputSize);
    FUZZ_CHECK(result == 0 || result == 1, "result %d", result);
    if (outputSize < 1) {
        FUZZ_CHECK(result == 0, "size %d gave %d", outputSize, result);
        FUZZ_CHECK(output.Untouched(), "size %d written", outputSize);
        return 0;
    }
    int length = output.TerminatedLength();
    FUZZ_CHECK(length >= 0, "no terminating zero inside %d bytes", outputSize);
    FUZZ_CHECK(length <= outputSize - 1, "length %d for size %d", length, outputSize);
    if (result == 0)
        FUZZ_CHECK(length == 0, "result 0 with output '%s'", output.Data());
    FUZZ_CHECK(IsPieceOf(text, output.Data()), "output '%s' not in text", output.Data());

    // The same call with room for everything: the cut output is its prefix.
    GuardedBuffer large(kLargeSize);
    int largeResult = CallIntoGuarded(text, first, last, large, delimiter);
    FUZZ_CHECK(large.GuardsIntact(), "large buffer");
    FUZZ_CHECK(largeResult == result, "result %d with size %d, %d unlimited", result, outputSize,
               largeResult);
    FUZZ_CHECK(strncmp(large.Data(), output.Data(), length) == 0 &&
                   (static_cast<int>(strlen(large.Data())) == length || length == outputSize - 1),
               "'%s' is not the cut of '%s'", output.Data(), large.Data());

    // The null arguments change nothing.
    GuardedBuffer untouched(16);
    FUZZ_CHECK(GetCommandLineToken(nullptr, first, last, untouched.Data(), 16, delimiter) == 0 &&
                   untouched.Untouched(),
               "null text");
    FUZZ_CHECK(GetCommandLineToken(text, first, last, nullptr, outputSize, delimiter) == 0,
               "null output");

    int start = 0;
    int end = 0;
    bool loneQuote = false;
    int expected = ExpectedRange(text, first, last, delimiter, &start, &end, &loneQuote);
    FUZZ_CHECK(largeResult == expected, "text '%s' %d..%d: result %d, expected %d", text, first,
               last, largeResult, expected);
    if (expected == 0)
        return 0;
    if (loneQuote) {
        FUZZ_CHECK(strcmp(large.Data(), "") == 0 || strcmp(large.Data(), "\"") == 0,
                   "a lone quote gave '%s'", large.Data());
        return 0;
    }
    int expectedLength = end - start + 1;
    FUZZ_CHECK(static_cast<int>(strlen(large.Data())) == expectedLength &&
                   memcmp(large.Data(), text + start, expectedLength) == 0,
               "text '%s' %d..%d: '%s', expected '%.*s'", text, first, last, large.Data(),
               expectedLength, text + start);
    return 0;
}
