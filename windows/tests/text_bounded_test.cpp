// SPDX-License-Identifier: Apache-2.0
#include "text/bounded_text.h"

#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A buffer of `size` bytes framed by guard bytes on both sides; every byte of
// the buffer starts as 'X' so a missing terminator shows.
struct GuardedBuffer {
    // An overrun is noticed only if it changes one of these 16 bytes on either side.
    static const int GUARD = 16;
    // The middle part limits size to 1024. A smaller buffer has its rear guard directly behind its
    // own last byte, not at the end of the array.
    char bytes[GUARD + 1024 + GUARD];
    int size;

    explicit GuardedBuffer(int size, const char* initial = "") : size(size) {
        // The whole array gets the guard value first, so the rear guard is in place whatever the
        // size is.
        memset(bytes, 'G', sizeof bytes);
        memset(Data(), 'X', static_cast<size_t>(size));
        if (size > 0)
            strncpy(Data(), initial, static_cast<size_t>(size));
    }
    char* Data() { return bytes + GUARD; }
    // Looks at 16 bytes in front and 16 behind. With size 4 these are bytes 0 to 15 and 20 to 35.
    bool GuardsIntact() const {
        for (int i = 0; i < GUARD; ++i) {
            if (bytes[i] != 'G' || bytes[GUARD + size + i] != 'G')
                return false;
        }
        return true;
    }
};

// Shared by the BoundedCopy and BoundedCopyN tables. The BoundedCopy test does not read count, so
// its rows put 0 there.
struct CopyRow {
    const char* source;
    int count; // BoundedCopyN only
    int size;
    const char* expected;
    int result;
};

// The size includes the terminating zero: size 4 holds "abc" whole, result 1, but cuts "abcd" to
// "abc", result 0. Size 1 has room for the zero alone, so only the empty source fits.
TEST(BoundedCopy, CopiesOrCutsAtSizeMinusOne) {
    const CopyRow rows[] = {
        {"abc", 0, 4, "abc", 1},
        {"abcd", 0, 4, "abc", 0},
        {"abc", 0, 1, "", 0},
        {"", 0, 1, "", 1},
        {"a long text that will not fit", 0, 8, "a long ", 0},
    };
    for (const CopyRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "source \"" << row.source << "\" size " << row.size);
        GuardedBuffer out(row.size);
        EXPECT_EQ(BoundedCopy(out.Data(), row.source, row.size), row.result);
        EXPECT_STREQ(out.Data(), row.expected);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

// A null source still empties the destination, while size 0 must leave it alone, as there is no
// room even for the zero.
TEST(BoundedCopy, AbsentArguments) {
    char out[4] = "old";
    EXPECT_EQ(BoundedCopy(nullptr, "abc", 4), 0);
    EXPECT_EQ(BoundedCopy(out, nullptr, 4), 0);
    EXPECT_STREQ(out, "");
    // The call before emptied the buffer; without the old text back in it, the size 0 check could
    // not show that nothing was written.
    strcpy(out, "old");
    EXPECT_EQ(BoundedCopy(out, "abc", 0), 0);
    EXPECT_STREQ(out, "old") << "size 0 writes nothing";
}

// In these rows the result is 1 just when count is below size - 1, whatever the source length.
// Count 7 with size 8 gives 0 although all six characters of "abcdef" arrive, and count 3 with
// size 4 gives 0 although the three wanted characters do. A caller can't read 0 as proof of lost
// text.
TEST(BoundedCopyN, CopiesAtMostCountCharacters) {
    const CopyRow rows[] = {
        {"abcdef", 2, 8, "ab", 1},        {"abcdef", 6, 8, "abcdef", 1},
        {"abcdef", 7, 8, "abcdef", 0},    {"abcdef", 3, 4, "abc", 0},
        {"abcdef", 0, 8, "", 1},          {"ab", 5, 8, "ab", 1},
        {"abcdefghij", 20, 5, "abcd", 0}, {"abc", 0, 1, "", 0},
    };
    for (const CopyRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "source \"" << row.source << "\" count " << row.count
                                        << " size " << row.size);
        GuardedBuffer out(row.size);
        EXPECT_EQ(BoundedCopyN(out.Data(), row.source, row.count, row.size), row.result);
        EXPECT_STREQ(out.Data(), row.expected);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(BoundedCopyN, AbsentSourceEmptiesTheDestination) {
    char out[4] = "old";
    EXPECT_EQ(BoundedCopyN(out, nullptr, 2, 4), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(BoundedCopyN(nullptr, "abc", 2, 4), 0);
}

// The size is that of the whole buffer, so initial and its terminating zero use up part of it.
struct AppendRow {
    const char* initial;
    const char* source;
    int size;
    const char* expected;
    int result;
};

// With "ab" in a buffer of 5, two characters are left for the source: "cd" fits and "cde" is cut
// to "cd". A full buffer keeps its text and gives 0 for "e", but an empty source counts as fitting
// even there.
TEST(BoundedAppend, AppendsOrCutsTheSourceOnly) {
    const AppendRow rows[] = {
        {"ab", "cd", 5, "abcd", 1},  {"ab", "cde", 5, "abcd", 0}, {"abcd", "e", 5, "abcd", 0},
        {"", "abcdef", 4, "abc", 0}, {"ab", "", 3, "ab", 1},      {"", "", 1, "", 1},
    };
    for (const AppendRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "\"" << row.initial << "\" + \"" << row.source << "\" size " << row.size);
        GuardedBuffer out(row.size, row.initial);
        EXPECT_EQ(BoundedAppend(out.Data(), row.source, row.size), row.result);
        EXPECT_STREQ(out.Data(), row.expected);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

// Unlike BoundedCopy, a null source does not empty the destination: the text already there stays.
TEST(BoundedAppend, AbsentArgumentsWriteNothing) {
    char out[8] = "ab";
    EXPECT_EQ(BoundedAppend(out, nullptr, 8), 0);
    EXPECT_EQ(BoundedAppend(nullptr, "cd", 8), 0);
    EXPECT_STREQ(out, "ab");
}

// The '=' is at index 2, so a search of 3 bytes just reaches it and one of 2 bytes does not. A
// negative length finds nothing, like 0.
TEST(FindCharN, SearchesExactlyNBytes) {
    const char text[] = "ab=cd";
    EXPECT_EQ(FindCharN(text, '=', 5), text + 2);
    EXPECT_EQ(FindCharN(text, '=', 3), text + 2);
    EXPECT_EQ(FindCharN(text, '=', 2), nullptr);
    EXPECT_EQ(FindCharN(text, '=', 0), nullptr);
    EXPECT_EQ(FindCharN(text, '=', -1), nullptr);
    EXPECT_EQ(FindCharN(nullptr, '=', 5), nullptr);
    // This array has no terminating zero at its end, so only the length bounds the search.
    const char withZero[3] = {'a', 0, '='};
    EXPECT_EQ(FindCharN(withZero, '=', 3), withZero + 2) << "a zero byte does not end the search";
    EXPECT_EQ(FindCharN(withZero, 0, 3), withZero + 1);
}

// Only the blank is trimmed. A tab stays and also stops the trimming, so blank, tab, blank leaves
// the tab.
TEST(TrimSpaces, RemovesBlanksOnlyAtBothEnds) {
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"  ab  ", "ab"}, {" a b ", "a b"}, {"   ", ""},    {"\tab\t", "\tab\t"},
        {"", ""},         {"ab", "ab"},     {" \t ", "\t"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "\"" << row.text << "\"");
        // TrimSpaces edits its argument in place, so each literal is first copied into a writable
        // array.
        char text[16];
        strcpy(text, row.text);
        EXPECT_EQ(TrimSpaces(text), 1);
        EXPECT_STREQ(text, row.expected);
    }
    EXPECT_EQ(TrimSpaces(nullptr), 0);
}

TEST(WidenText, StoresEachByteAsOneCharacterAndCuts) {
    WCHAR out[8];
    ASSERT_EQ(WidenText("no", out, 8), out);
    EXPECT_EQ(out[0], 0x006E);
    EXPECT_EQ(out[1], 0x006F);
    EXPECT_EQ(out[2], 0x0000);

    ASSERT_EQ(WidenText("", out, 8), out);
    EXPECT_EQ(out[0], 0);

    // The call gets elements 1 to 4 as its buffer of size 4: three characters and the zero.
    // Elements 0 and 5 are the guards.
    WCHAR guarded[6];
    for (WCHAR& ch : guarded)
        ch = 0x4747;
    ASSERT_EQ(WidenText("abcdef", guarded + 1, 4), guarded + 1);
    EXPECT_EQ(std::u16string(guarded + 1), u"abc");
    EXPECT_EQ(guarded[0], 0x4747);
    EXPECT_EQ(guarded[5], 0x4747);

    // Puts a character back so that the emptying can be seen. The call returns null for the
    // missing source but has already written the zero.
    out[0] = 'x';
    EXPECT_EQ(WidenText(nullptr, out, 8), nullptr);
    EXPECT_EQ(out[0], 0) << "the destination is emptied even without a source";
}

// The caption's copy cuts where it must at a whole character of the code
// page: never after a lead byte, never inside a UTF-8 sequence.
TEST(BoundedCopyWhole, CutsAtAWholeCharacterOfTheCodePage) {
    struct Row {
        UINT codePage;
        const char* source;
        int size;
        const char* expected;
        int result;
    };
    // Under page 932 with size 5, at most four bytes may stay. The fourth, 0x82, is a lead byte,
    // so the walk from the start steps 1, then 2, and stops at 3. Under UTF-8 with size 4 the byte
    // at the cut is the continuation byte 0x82, so the cut goes back to the lead byte at index 1
    // and leaves "a".
    const Row rows[] = {
        {1252, "caf\xE9s", 5, "caf\xE9", 0}, // every byte is a character
        {932, "a\x82\xA0\x82\xA0", 5, "a\x82\xA0", 0},
        {932, "a\x82\xA0\x82\xA0", 4, "a\x82\xA0", 0},
        {932, "\x83\\x", 3, "\x83\\", 0}, // a trail byte of 0x5C
        // UTF-8: a cut before a continuation byte goes back to the lead byte.
        {65001, "a\xE3\x81\x82\xE3\x81\x82", 6, "a\xE3\x81\x82", 0},
        {65001, "a\xE3\x81\x82\xE3\x81\x82", 5, "a\xE3\x81\x82", 0},
        {65001, "a\xE3\x81\x82\xE3\x81\x82", 4, "a", 0},
        {65001, "\xD0\x96\xD0\x96x", 4, "\xD0\x96", 0},
        {65001, "\xF0\x9F\x98\x80!", 4, "", 0},
        {65001, "ab\xC3\xA9", 3, "ab", 0},
        {65001, "ab\xC3\xA9", 5, "ab\xC3\xA9", 1},
        {65001, "\xC3\xA9z", 3, "\xC3\xA9", 0}, // a cut before an ASCII byte
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.codePage << " size " << row.size << " ["
                                        << row.source << "]");
        SimResetKernel();
        // Set after the reset and before the copy, which asks for the code page while it looks for
        // the cut.
        SimSetCodePage(row.codePage);
        GuardedBuffer out(row.size);
        EXPECT_EQ(BoundedCopyWhole(out.Data(), row.source, row.size), row.result);
        EXPECT_STREQ(out.Data(), row.expected);
        EXPECT_TRUE(out.GuardsIntact());
    }
    // This test has no fixture to clean up after it, so it must not leave its last code page to
    // the tests that follow.
    SimResetKernel();
}

class AnsiToBstrTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
};

TEST_F(AnsiToBstrTest, ConvertsTheWholeText) {
    // Length -1 makes the conversion count the terminating zero: 17 for this text, from which a
    // string of 16 characters is allocated.
    BSTR text = AnsiToBstr("C:\\Apps\\page.htm", -1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 16u);
    EXPECT_EQ(std::u16string(text), u"C:\\Apps\\page.htm");
    SysFreeString(text);
    EXPECT_EQ(SimLiveBstrCount(), 0);
}

// The string is allocated without a text, so its characters start as
// whatever the memory held: every one must be converted, and the string must
// end in its terminating zero right at its length, with none before it.
TEST_F(AnsiToBstrTest, EveryCharacterConvertedAndTheTerminatingZeroAtTheLength) {
    struct Row {
        const char* text;
        UINT codePage;
        std::u16string wide;
    };
    const Row rows[] = {
        {"C:\\Apps\\page.htm", 1252, u"C:\\Apps\\page.htm"},
        {"\x93\xFA\x96\x7B\\a", 932, u"\u65E5\u672C\\a"},
        {"C:\\Apps\\\xD0\x9F\xD0\xB0\\\xE3\x81\x8A.htm", 65001,
         u"C:\\Apps\\\u041F\u0430\\\u304A.htm"},
        {"x", 1252, u"x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SimSetCodePage(row.codePage);
        BSTR text = AnsiToBstr(row.text, -1);
        ASSERT_NE(text, nullptr);
        const UINT length = SysStringLen(text);
        ASSERT_EQ(length, row.wide.size());
        EXPECT_EQ(std::u16string(text, length), row.wide);
        // Reading at the length is allowed, because a BSTR is allocated with one more character
        // for its zero.
        EXPECT_EQ(text[length], 0) << "the terminating zero";
        // Without a length the constructor stops at the first zero, so an earlier zero would make
        // this size smaller than the BSTR's.
        EXPECT_EQ(std::u16string(text).size(), length) << "no zero before it";
        SysFreeString(text);
    }
}

// The conversion needs one character, the zero, so the string has length 0 but is not null. Null
// is kept for absent text and failures.
TEST_F(AnsiToBstrTest, EmptyTextGivesAnEmptyString) {
    BSTR text = AnsiToBstr("", -1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 0u);
    EXPECT_EQ(text[0], 0);
    SysFreeString(text);
}

TEST_F(AnsiToBstrTest, ConvertsInTheAnsiCodePage) {
    BSTR western = AnsiToBstr("\x80\xE9", -1);
    ASSERT_NE(western, nullptr);
    EXPECT_EQ(std::u16string(western), u"\u20AC\u00E9");
    SysFreeString(western);

    SimSetCodePage(932);
    BSTR japanese = AnsiToBstr("\x93\xFA\x96\x7B\\a", -1);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(SysStringLen(japanese), 4u) << "two double-byte characters count one each";
    EXPECT_EQ(std::u16string(japanese), u"\u65E5\u672C\\a");
    SysFreeString(japanese);
}

// The null text returns before anything is allocated, and the failed allocation leaves nothing to
// free, so no live string may remain.
TEST_F(AnsiToBstrTest, FailedAllocationOrAbsentTextGivesNull) {
    SimFailNextBstrAllocation();
    EXPECT_EQ(AnsiToBstr("abc", -1), nullptr);
    EXPECT_EQ(AnsiToBstr(nullptr, -1), nullptr);
    EXPECT_EQ(SimLiveBstrCount(), 0);
}

} // namespace
