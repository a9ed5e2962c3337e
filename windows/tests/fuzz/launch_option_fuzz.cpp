// SPDX-License-Identifier: Apache-2.0
// Fuzz target for GetLaunchOption through the simulated command line, and for
// the two readers of its values, IsOptionWord and OptionNumber. Checks the
// output stays inside its buffer, a lookup without a match leaves the output
// as the caller left it, a found value is a piece of the command line no
// longer than 511 characters, and every answer matches a plain reading of the
// pair rules over the option string. The same string read into the record and
// walked for its mistakes: every line told is one line of the program's, within
// its bound.
#include "fuzz_support.h"

#include "call_log.h"
#include "sim_kernel_control.h"
#include "text/command_line.h"
#include "text/launch_options.h"

namespace {

const char* const kNames[] = {"icon",    "nomaximize", "width",  "height",  "resize",
                              "topmost", "hidden",     "region", "animate", "scrollbar"};
const int kNameCount = sizeof kNames / sizeof kNames[0];
const char kKeep[] = "\x7fkept";

char FoldAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
}

bool SameIgnoringAsciiCase(const char* a, const char* b) {
    while (*a && FoldAscii(*a) == FoldAscii(*b)) {
        ++a;
        ++b;
    }
    return *a == 0 && *b == 0;
}

void CopyCut(char* out, const char* from, size_t count, size_t size) {
    if (count > size - 1)
        count = size - 1;
    memcpy(out, from, count);
    out[count] = 0;
}

void TrimBlanks(char* text) {
    size_t start = strspn(text, " ");
    memmove(text, text + start, strlen(text + start) + 1);
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = 0;
}

// The value the pair rules give for the name, or false for no match.
bool ExpectedValue(const char* name, char* value) {
    static char options[1024];
    memset(options, 0, sizeof options);
    GetCommandLineToken(GetCommandLineA(), 3, 3, options, sizeof options, ' ');
    size_t length = strlen(options);
    if (length > 0 && options[0] == '"')
        options[0] = ' ';
    if (length > 0 && options[length - 1] == '"')
        options[--length] = 0;

    const char* cursor = options;
    for (;;) {
        const char* ampersand = strchr(cursor, '&');
        size_t pairLength = ampersand ? static_cast<size_t>(ampersand - cursor) : strlen(cursor);
        if (pairLength == 0)
            return false;
        const char* equals = static_cast<const char*>(memchr(cursor, '=', pairLength));
        if (!equals)
            return false;
        char pairName[256];
        CopyCut(pairName, cursor, equals - cursor, sizeof pairName);
        CopyCut(value, equals + 1, cursor + pairLength - equals - 1, 512);
        TrimBlanks(pairName);
        if (SameIgnoringAsciiCase(pairName, name))
            return true;
        if (!ampersand)
            return false;
        cursor = ampersand + 1;
    }
}

// Signed decimal with 32-bit wrap-around, for values without unusual leading
// white space; false when the value starts with white space other than blank or tab.
bool ExpectedNumber(const char* text, int* number) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text && strchr("\n\v\f\r", *text))
        return false;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint32_t magnitude = 0;
    while (*text >= '0' && *text <= '9')
        magnitude = magnitude * 10u + static_cast<uint32_t>(*text++ - '0');
    *number = static_cast<int>(negative ? 0u - magnitude : magnitude);
    return true;
}

void CheckValueReaders(const char* value) {
    bool yes = IsOptionWord(value, "yes");
    FUZZ_CHECK(yes == SameIgnoringAsciiCase(value, "yes"), "IsOptionWord('%s', yes)", value);
    int expected = 0;
    if (ExpectedNumber(value, &expected))
        FUZZ_CHECK(OptionNumber(value) == expected, "OptionNumber('%s') = %d, expected %d", value,
                   OptionNumber(value), expected);
}

// A line told about a mistake: "corvale: " and printable text, no line end,
// within the line's bound.
void CheckToldLine(const char* line, size_t length) {
    FUZZ_CHECK(length < 512, "a line of %zu bytes", length);
    FUZZ_CHECK(length > 9 && memcmp(line, "corvale: ", 9) == 0, "line '%.*s'",
               static_cast<int>(length), line);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char ch = static_cast<unsigned char>(line[i]);
        FUZZ_CHECK(ch >= 0x20 && ch != 0x7F, "a control character in '%.*s'",
                   static_cast<int>(length), line);
    }
}

void CheckRecordAndMistakes() {
    char options[OPTION_STRING_SIZE];
    const bool cut = ReadOptionString(options);
    LaunchOptions record;
    ReadLaunchOptions(options, &record);
    FUZZ_CHECK(memchr(record.icon, 0, sizeof record.icon) != nullptr, "icon unterminated");
    FUZZ_CHECK(strlen(record.inputFunction) <= SCRIPT_FUNCTION_NAME_MAX, "input too long");
    FUZZ_CHECK(strlen(record.popupName) <= POPUP_NAME_MAX, "id too long");
    FUZZ_CHECK(record.behaviour.timeoutSeconds >= 0, "timeout %d", record.behaviour.timeoutSeconds);
    TellOptionMistakes(options, cut, CheckToldLine);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    int selector = input.Byte() % (kNameCount + 2);
    int outputSize = input.Size(1100);
    static char customName[300];
    const char* name = nullptr;
    if (selector < kNameCount)
        name = kNames[selector];
    else if (selector == kNameCount)
        name = input.TextUntil('\n', customName, sizeof customName);
    static char commandLine[4096];
    SimSetCommandLine(input.RestAsText(commandLine, sizeof commandLine));
    CheckRecordAndMistakes();

    GuardedBuffer output(outputSize);
    output.Preset(kKeep);
    static unsigned char before[1100];
    output.CopyTo(before);
    int result = GetLaunchOption(name, output.Data(), outputSize);
    FUZZ_CHECK(output.GuardsIntact(), "size %d", outputSize);
    if (!name) {
        FUZZ_CHECK(result == 0 && output.Equals(before), "absent name: result %d", result);
        FUZZ_CHECK(GetLaunchOption("width", nullptr, outputSize) == 0, "absent output");
        SimClearCallLog();
        return 0;
    }
    FUZZ_CHECK(result == 1, "result %d for '%s'", result, name);
    if (outputSize <= 0) {
        FUZZ_CHECK(output.Equals(before), "size %d written", outputSize);
        SimClearCallLog();
        return 0;
    }
    int length = output.TerminatedLength();
    FUZZ_CHECK(length >= 0 && length <= outputSize - 1 && length <= 511, "length %d in size %d",
               length, outputSize);

    static char expected[600];
    if (!ExpectedValue(name, expected)) {
        FUZZ_CHECK(output.Equals(before), "'%s' has no pair but the output became '%s'", name,
                   output.Data());
        SimClearCallLog();
        return 0;
    }
    if (strlen(expected) > static_cast<size_t>(outputSize - 1))
        expected[outputSize - 1] = 0;
    FUZZ_CHECK(strcmp(expected, output.Data()) == 0, "'%s' gave '%s', expected '%s'", name,
               output.Data(), expected);
    FUZZ_CHECK(strstr(commandLine, output.Data()), "value '%s' not in the command line",
               output.Data());
    CheckValueReaders(output.Data());
    SimClearCallLog();
    return 0;
}
