// SPDX-License-Identifier: Apache-2.0
#include "text/command_line.h"

#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the command-line tokenizer and the routine that skips the program name, mostly by running
// tables of rows through them. A tokenizer row goes into GetCommandLineToken, which finds the
// start of token first, then the end of token last, drops an outer pair of quotes and copies what
// fits. The result, the text and the bytes around the buffer are then compared. SkipProgramName
// asks the code page about lead bytes, so its tests share a fixture that resets the simulated
// kernel before and after each one.
struct TokenRow {
    const char* text;
    int first;
    int last;
    int size;
    int result;
    const char* output;
};

// The tokenizer's rules, one row each, with the blank as delimiter.
const TokenRow TOKEN_ROWS[] = {
    {"a b c", 2, 2, 256, 1, "b"},
    {"  a   b  ", 1, 1, 256, 1, "a"},
    {"  a   b  ", 3, 3, 256, 1, ""}, // the final empty token
    {"  a   b  ", 4, 4, 256, 0, ""},
    {"a b c", 4, 4, 256, 0, ""},
    {"a b c", 0, 0, 256, 0, ""},
    {"a b c", 1, 3, 256, 1, "a b c"},
    {"a b c", 2, 9, 256, 1, "b c"},
    {"a b c", 2, 1, 256, 1, "b c"},
    {"a b ", 1, 3, 256, 1, "a b "},
    {"\"a b\" c", 1, 1, 256, 1, "a b"},
    {"\"a b\"c d", 2, 2, 256, 1, "c"},
    {"ab\"c d\" e", 1, 1, 256, 1, "ab\"c"},
    {"ab\"c d\" e", 2, 2, 256, 1, "d\""},
    {"\"abc def", 1, 1, 256, 1, "\"abc def"},
    {"\"abc def", 2, 2, 256, 0, ""},
    {"\"\"", 1, 1, 256, 1, ""},
    {"a \"\" b", 3, 3, 256, 1, "b"},
    {"\"a\" b c", 1, 2, 256, 1, "\"a\" b"},
    {"a \"b c\" d e", 1, 3, 256, 1, "a \"b c\" d"},
    {"\"a\" \"b\"", 1, 2, 256, 1, "a\" \"b"},
    {"\"a\"b c", 1, 2, 256, 1, "\"a\"b"},
    {"", 1, 1, 256, 0, ""},
    {"   ", 1, 1, 256, 1, ""},
    {"prog.exe page.htm width=5&height=6", 3, 3, 4, 1, "wid"},
    {"prog.exe page.htm width=5&height=6", 3, 3, 1, 1, ""},
    {"\"C:\\My Files\\prog.exe\" \"my page.htm\" \"width=300 & height=200\"", 3, 3, 1024, 1,
     "width=300 & height=200"},
    {"\"C:\\My Files\\prog.exe\" \"my page.htm\" \"width=300 & height=200\"", 2, 2, 256, 1,
     "my page.htm"},
    {"prog.exe page.htm \"width=300", 3, 3, 1024, 1, "\"width=300"},
    {"prog.exe page.htm ", 3, 3, 1024, 1, ""},
    {"prog.exe page.htm", 3, 3, 1024, 0, ""},
    // Only the blank separates: a tab is an ordinary character.
    {"a\tb c", 1, 1, 256, 1, "a\tb"},
    // A lone opening quote at the end: the range is empty, the result 1.
    {"a \"", 2, 2, 256, 1, ""},
    {"\"", 1, 1, 256, 1, ""},
    {"\"", 1, 3, 256, 1, ""},
};

// Quotes are dropped only when the range both starts and ends with one: tokens 1 to 2 of "a" "b"
// lose the outer two, while "a"b c ends its range at b and keeps both. A last below first is never
// reached, so the range runs to the end of the text.
TEST(GetCommandLineToken, TableOfRules) {
    for (const TokenRow& row : TOKEN_ROWS) {
        SCOPED_TRACE(testing::Message() << "text [" << row.text << "] " << row.first << ".."
                                        << row.last << " size " << row.size);
        // Room for the largest size in the table, 1024, and 16 guard bytes on each side.
        char guarded[1024 + 32];
        memset(guarded, 'G', sizeof guarded);
        char* out = guarded + 16;
        memset(out, 'X', static_cast<size_t>(row.size));
        EXPECT_EQ(GetCommandLineToken(row.text, row.first, row.last, out, row.size, ' '),
                  row.result);
        EXPECT_STREQ(out, row.output);
        // The rear guard starts at out[size], so even one byte too many shows. A failed ASSERT
        // ends the whole test, and the rows after it do not run.
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(guarded[i], 'G') << "written in front of the buffer";
            ASSERT_EQ(out[row.size + i], 'G') << "written past the buffer";
        }
    }
}

// The arguments are checked before the output is emptied, so the old text stays. A token that does
// not exist also gives 0, but leaves an empty output.
TEST(GetCommandLineToken, UnusableArgumentsTouchNothing) {
    char out[8] = "old";
    EXPECT_EQ(GetCommandLineToken("a b", 1, 1, out, 0, ' '), 0);
    EXPECT_STREQ(out, "old");
    EXPECT_EQ(GetCommandLineToken(nullptr, 1, 1, out, 8, ' '), 0);
    EXPECT_STREQ(out, "old");
    EXPECT_EQ(GetCommandLineToken("a b", 1, 1, nullptr, 8, ' '), 0);
}

// A run of delimiters separates only once, so ",," makes no empty token, and the blank is an
// ordinary character here.
TEST(GetCommandLineToken, OtherDelimiter) {
    char out[16];
    EXPECT_EQ(GetCommandLineToken("a,,b c,d", 2, 2, out, 16, ','), 1);
    EXPECT_STREQ(out, "b c");
}

struct TailRow {
    const char* line;
    const char* tail;
};

class SkipProgramNameTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
    void TearDown() override { SimResetKernel(); }

    // Takes a count because the array arrives as a pointer. A failed ASSERT leaves only this
    // function, not the test that called it.
    static void Check(const TailRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "line [" << rows[i].line << "]");
            const char* tail = SkipProgramName(rows[i].line);
            ASSERT_NE(tail, nullptr);
            EXPECT_STREQ(tail, rows[i].tail);
        }
    }
};

// An unquoted name ends at the first byte of 32 or below, compared as unsigned so that 0xE9 stays
// in the name. Only what precedes the tail is skipped; its own trailing blank remains.
TEST_F(SkipProgramNameTest, FormsTheCommandTail) {
    const TailRow rows[] = {
        {"\"C:\\My Files\\pop.exe\"  page.htm width=300", "page.htm width=300"},
        {"C:\\Apps\\pop.exe page.htm", "page.htm"},
        {"pop.exe", ""},
        {"", ""},
        {"pop.exe \t\r\n page.htm ", "page.htm "}, // control characters skipped
        {"\"C:\\unclosed quote", ""},
        {"\"a\"b c", "b c"}, // nothing needs to follow the closing quote
        {"\"\" page.htm", "page.htm"},
        {"pop.exe\tpage.htm", "page.htm"},    // a tab ends an unquoted name
        {"pop\xE9.exe page.htm", "page.htm"}, // bytes above 0x7F are name characters
    };
    Check(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(SkipProgramNameTest, LeadByteTakesTheQuoteAfterItInDoubleBytePage) {
    // 0x81 0x22 is not a valid character, but a lead byte still takes the
    // next byte with it.
    const TailRow japanese[] = {
        {"\"C:\\\x81\"x\" page.htm", "page.htm"},
        {"\"C:\\\x95\\\" page.htm", "page.htm"},
        {"\"abc\x81", ""}, // a lead byte at the very end stops at the zero
    };
    SimSetCodePage(932);
    Check(japanese, sizeof japanese / sizeof japanese[0]);

    // The same bytes as the first row above. Here 0x81 is no lead byte, so the quote right after
    // it closes the name and the tail starts at x.
    const TailRow western[] = {{"\"C:\\\x81\"x\" page.htm", "x\" page.htm"}};
    SimSetCodePage(1252);
    Check(western, 1);
}

TEST_F(SkipProgramNameTest, NullLineGivesNull) {
    EXPECT_EQ(SkipProgramName(nullptr), nullptr);
}

} // namespace
