// Fuzz target for GetCommandLineToken: any text, token range, delimiter and
// output size. Checks the output stays inside its buffer and zero-terminated,
// the result is 0 or 1, a missing token leaves the empty text, a found range is
// a piece of the text, and a smaller buffer gets a prefix of what a large one
// gets. For texts without double quotes the tokens are plain delimiter-separated
// fields, and the output is compared against that simple reading.
#include "fuzz_support.h"

#include "text/command_line.h"

namespace {

const int kLargeSize = 4200;

struct Field {
    int start;
    int end; // last character, start - 1 for the final empty token
};

// Splits a quote-free text into its fields by the delimiter rules alone.
int SplitPlainFields(const char* text, char delimiter, Field* fields, int capacity) {
    int length = static_cast<int>(strlen(text));
    int count = 0;
    int p = 0;
    while (count < capacity) {
        while (p < length && text[p] == delimiter)
            ++p;
        if (p >= length) {
            // Trailing delimiters leave one final empty token.
            if (length > 0 && text[length - 1] == delimiter)
                fields[count++] = Field{length, length - 1};
            return count;
        }
        int start = p;
        while (p < length && text[p] != delimiter)
            ++p;
        fields[count++] = Field{start, p - 1};
        if (p >= length)
            return count;
    }
    return count;
}

// What GetCommandLineToken should give for a text without double quotes, with
// an unlimited buffer: the result, and the range copied.
int ExpectedPlainRange(const char* text, int first, int last, char delimiter, int* start,
                       int* end) {
    static Field fields[kLargeSize];
    int count = SplitPlainFields(text, delimiter, fields, kLargeSize);
    if (first < 1 || first > count)
        return 0;
    int length = static_cast<int>(strlen(text));
    *start = fields[first - 1].start;
    *end = (last >= first && last <= count) ? fields[last - 1].end : length - 1;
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

    if (strchr(text, '"') || delimiter == 0)
        return 0;
    int start = 0;
    int end = 0;
    int expected = ExpectedPlainRange(text, first, last, delimiter, &start, &end);
    FUZZ_CHECK(largeResult == expected, "text '%s' %d..%d: result %d, expected %d", text, first,
               last, largeResult, expected);
    if (expected == 0)
        return 0;
    int expectedLength = end - start + 1;
    FUZZ_CHECK(static_cast<int>(strlen(large.Data())) == expectedLength &&
                   memcmp(large.Data(), text + start, expectedLength) == 0,
               "text '%s' %d..%d: '%s', expected '%.*s'", text, first, last, large.Data(),
               expectedLength, text + start);
    return 0;
}
