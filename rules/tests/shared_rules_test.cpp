// SPDX-License-Identifier: Apache-2.0
// The rules both programs follow, without any platform: the option-string
// walk and its readings, the behaviour options, the proper-title rule, web
// addresses and the slide-in's path.
#include "rules/slide_path.h"
#include "rules/option_string.h"
#include "rules/exit_code.h"
#include "rules/page_title.h"
#include "rules/web_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks small rules that turn text and numbers into settings: finding an option and reading its
// value, judging titles, web addresses and exit codes, and moving a popup into its corner. An
// option is read in two steps, FindOption copying the raw value and IsOptionWord or OptionNumber
// interpreting it, so blanks kept by the first matter to the second. The slide tests first step
// the offset down to 0 and then turn an offset into a position and a visible part. Most tests walk
// a table and name the failing row through SCOPED_TRACE.
std::string Find(const char* options, const char* name, int size = 256) {
    // Zeroed because FindOption leaves the buffer alone when no pair matches. Through this helper
    // a missing option and an empty value therefore both read as "".
    char output[1024] = {};
    // The return value 1 doesn't mean that the name was found, only that the call had a name and a
    // buffer to work with. The size passed in must not exceed the 1024 bytes of output.
    EXPECT_EQ(FindOption(options, name, output, size), 1);
    return output;
}

TEST(FindOption, TableOfRules) {
    const struct {
        // Pairs are split at "&" only. In "x=1 width=640" the value of x is "1 width=640", so
        // width is not found.
        const char* options;
        const char* name;
        // An empty value here stands for a pair that was not reached, a name that is absent, or a
        // value that is really empty, as in "width=&height=2".
        const char* value;
    } rows[] = {
        {"width=640&HEIGHT=480&topmost=Yes", "width", "640"},
        {"width=640&HEIGHT=480&topmost=Yes", "height", "480"},
        {"width=640&HEIGHT=480&topmost=Yes", "TopMost", "Yes"},
        {"width=640&HEIGHT=480&topmost=Yes", "region", ""},
        // Blanks around a name go, blanks in a value stay.
        {"width = 640 & hidden = on", "width", " 640 "},
        {"width = 640 & hidden = on", "hidden", " on"},
        // The walk stops at an empty pair and at a pair without "=".
        {"&width=640", "width", ""},
        {"width=640&&height=480", "height", ""},
        {"debug&width=640", "width", ""},
        // The first pair with the name wins.
        {"width=640&width=800", "width", "640"},
        {"width=640&", "width", "640"},
        {"a=b=c", "a", "b=c"},
        {"", "width", ""},
        {"widthx=1&width=2", "width", "2"},
        {"width=&height=2", "width", ""},
        {"x=1 width=640", "width", ""},
        // Tabs are no blanks to trim; only ASCII letters fold.
        {"\twidth=1&width=2", "width", "2"},
        {"\xC9=1&\xE9=2", "\xE9", "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "options [" << row.options << "] name " << row.name);
        EXPECT_EQ(Find(row.options, row.name), row.value);
    }
}

TEST(FindOption, BoundsAndNulls) {
    // The size includes the closing NUL: 4 bytes hold "123".
    EXPECT_EQ(Find("width=123456", "width", 4), "123");
    const std::string longValue = "a=" + std::string(600, 'v');
    // A value is cut to 511 characters even when the buffer has room for all 600.
    EXPECT_EQ(Find(longValue.c_str(), "a", 1024), std::string(511, 'v'));
    const std::string longName = std::string(300, 'n') + "=1";
    EXPECT_EQ(Find(longName.c_str(), std::string(255, 'n').c_str()), "1")
        << "the name is cut to 255 characters before the comparison";

    // A recognisable old content shows that a miss writes nothing, so a caller can put its default
    // in the buffer first.
    char output[16] = "kept";
    EXPECT_EQ(FindOption("width=1", "height", output, 16), 1);
    EXPECT_STREQ(output, "kept");
    // Null options count as an empty string: the call succeeds, finds nothing and keeps the
    // buffer.
    EXPECT_EQ(FindOption(nullptr, "width", output, 16), 1);
    EXPECT_STREQ(output, "kept");
    // Without a name or a buffer the call can't do its work, and only these cases return 0.
    EXPECT_EQ(FindOption("width=1", nullptr, output, 16), 0);
    EXPECT_EQ(FindOption("width=1", "width", nullptr, 16), 0);
}

TEST(IsOptionWord, WholeValueWithAsciiCaseFolded) {
    const struct {
        const char* value;
        const char* word;
        // Blanks count, so a value such as " on", which FindOption returns for "hidden = on", is
        // not the word "on". Prefixes fail in both directions, as "ye" and "yess" show.
        bool equal;
    } rows[] = {
        {"yes", "yes", true},   {"YeS", "yes", true}, {" yes", "yes", false},
        {"yes ", "yes", false}, {"ye", "yes", false}, {"yess", "yes", false},
        {"", "yes", false},     {"", "", true},       {"\xC9", "\xE9", false},
        {"on", "on", true},     {"ON", "on", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.value << "] vs [" << row.word << "]");
        EXPECT_EQ(IsOptionWord(row.value, row.word), row.equal);
    }
    // A null value equals no word, while an empty value does equal an empty word.
    EXPECT_FALSE(IsOptionWord(nullptr, "yes"));
}

TEST(OptionNumber, SignedDecimalIn32BitArithmetic) {
    const struct {
        const char* value;
        // Digits beyond 32 bits wrap: 99999999999 less 23 times 4294967296 is 1215752191. The
        // lowest value is written as -2147483647 - 1 because 2147483648 doesn't fit a 32-bit int.
        int number;
    } rows[] = {
        {"640", 640},
        {" 640 ", 640},
        {"  +12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-5", -5},
        {"\t\n\v\f\r 7", 7},
        {"- 5", 0}, // the sign must touch the digits
        {"+-5", 0},
        {"\"640", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -2147483647 - 1}, // wraps
        {"4294967295", -1},
        {"4294967296", 0},
        {"99999999999", 1215752191},
        {"-99999999999", -1215752191},
        {"007", 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.value << "]");
        EXPECT_EQ(OptionNumber(row.value), row.number);
    }
    // Null gives 0, the same as "abc" or "0", so the result alone can't tell a missing number from
    // a real zero.
    EXPECT_EQ(OptionNumber(nullptr), 0);
}

TEST(IsProperTitle, RefusesPathsAndTheDocumentArgument) {
    const struct {
        const char* title;
        const char* argument;
        // A title is refused for a backslash anywhere or for equalling the argument with ASCII
        // case folded. An empty title passes, and so does one that differs by a single trailing
        // blank.
        bool proper;
    } rows[] = {
        {"Promotion", "promo.htm", true},
        {"", "promo.htm", true},
        {"promo.htm", "promo.htm", false},
        {"PROMO.HTM", "promo.htm", false},
        {"promo.htm ", "promo.htm", true},
        {"C:\\Apps\\promo.htm", "promo.htm", false},
        {"a\\b", "x", false},
        // Forward slashes are no backslash: a Linux path title is taken.
        {"/home/u/promo.htm", "promo.htm", true},
        {"\xC9t\xE9", "\xE9t\xE9", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.title << "] vs [" << row.argument << "]");
        EXPECT_EQ(IsProperTitle(row.title, row.argument), row.proper);
    }
    // Null is refused although an empty title is taken.
    EXPECT_FALSE(IsProperTitle(nullptr, "promo.htm"));
}

// The Linux program's whole title rule: a path is a title like any other.
TEST(RepeatsDocumentArgument, OnlyTheArgumentUnderCaseFolding) {
    const struct {
        const char* title;
        const char* argument;
        // Unlike IsProperTitle, a backslash alone decides nothing here: "C:\Apps\promo.htm" is no
        // repeat of "promo.htm", but "pages\promo.htm" repeats itself.
        bool repeats;
    } rows[] = {
        {"promo.htm", "promo.htm", true},
        {"Promo.HTM", "promo.htm", true},
        {"C:\\Apps\\promo.htm", "promo.htm", false},
        {"pages\\promo.htm", "pages\\promo.htm", true},
        {"promo.htm ", "promo.htm", false},
        {"promo", "promo.htm", false},
        {"\xC9t\xE9", "\xE9t\xE9", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.title << "] vs [" << row.argument << "]");
        EXPECT_EQ(RepeatsDocumentArgument(row.title, row.argument), row.repeats);
    }
    // A null title is no repeat, yet IsProperTitle refuses it too, so neither function can stand
    // in for the negation of the other.
    EXPECT_FALSE(RepeatsDocumentArgument(nullptr, "promo.htm"));
}

TEST(SlidePath, CornerWords) {
    const struct {
        const char* value;
        bool read;
        SlideCorner corner;
    } rows[] = {
        {"bottom-right", true, SLIDE_BOTTOM_RIGHT},
        {"Bottom-Left", true, SLIDE_BOTTOM_LEFT},
        {"TOP-RIGHT", true, SLIDE_TOP_RIGHT},
        {"top-left", true, SLIDE_TOP_LEFT},
        {"topleft", false, SLIDE_TOP_RIGHT},
        {" top-left", false, SLIDE_TOP_RIGHT},
        {"", false, SLIDE_TOP_RIGHT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.value << "]");
        // Set beforehand because a refused word must leave the caller's corner as it was; the
        // refused rows expect this very value.
        SlideCorner corner = SLIDE_TOP_RIGHT;
        EXPECT_EQ(ReadSlideCorner(row.value, &corner), row.read);
        EXPECT_EQ(corner, row.corner);
    }
}

TEST(SlidePath, OffsetsFrom100) {
    const unsigned int expected[] = {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0, 0};
    // The offset is unsigned, so taking 9 from 1 would wrap to a huge number. The rule has to stop
    // at 0, and the second 0 in the list shows that it stays there.
    unsigned int offset = SLIDE_START_OFFSET;
    for (unsigned int next : expected) {
        offset = NextSlideOffset(offset);
        EXPECT_EQ(offset, next);
    }
    EXPECT_EQ(NextSlideOffset(10), 1u);
    EXPECT_EQ(NextSlideOffset(9), 0u) << "less than a step and a pixel left ends the slide";
}

// The slide's offset and step scaled to 144 and 192 DPI: the same rule with
// a larger step, and the last step takes what is left.
TEST(SlidePath, OffsetsWithOtherSteps) {
    const struct {
        unsigned int start;
        // If the offset is larger than the step, the step is taken off; otherwise the result is 0.
        // So 15 by 14 gives 1, and 14 by 14 gives 0 at once. A step of 0 moves by 1, without which
        // a slide would never end.
        unsigned int step;
        std::vector<unsigned int> offsets;
    } rows[] = {
        {100, 9, {91, 82, 73, 64, 55, 46, 37, 28, 19, 10, 1, 0, 0}},
        {150, 14, {136, 122, 108, 94, 80, 66, 52, 38, 24, 10, 0, 0}},
        {200, 18, {182, 164, 146, 128, 110, 92, 74, 56, 38, 20, 2, 0, 0}},
        {15, 14, {1, 0}},
        {14, 14, {0}},
        {3, 0, {2, 1, 0}}, // a step of 0 still ends the slide
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "from " << row.start << " by " << row.step);
        unsigned int offset = row.start;
        std::vector<unsigned int> offsets;
        // Runs as many steps as the row lists, so a trailing extra 0 checks that a finished slide
        // stays finished.
        for (size_t i = 0; i < row.offsets.size(); ++i) {
            offset = NextSlideOffsetBy(offset, row.step);
            offsets.push_back(offset);
        }
        EXPECT_EQ(offsets, row.offsets);
    }
}

TEST(SlidePath, PositionsAndVisiblePartsPerCorner) {
    // The area starts at 100, 20 rather than at the origin, so a position that leaves out its left
    // or top edge fails.
    const SlideRect work = {100, 20, 1124, 748};
    const struct {
        SlideCorner corner;
        int offset;
        SlidePoint place;
        SlideRect visible;
    } rows[] = {
        {SLIDE_BOTTOM_RIGHT, 91, {824, 639}, {0, 0, 300, 109}},
        {SLIDE_BOTTOM_RIGHT, 0, {824, 548}, {0, 0, 300, 200}},
        {SLIDE_BOTTOM_LEFT, 91, {100, 639}, {0, 0, 300, 109}},
        {SLIDE_BOTTOM_LEFT, 0, {100, 548}, {0, 0, 300, 200}},
        {SLIDE_TOP_RIGHT, 91, {824, -71}, {0, 91, 300, 200}},
        {SLIDE_TOP_RIGHT, 0, {824, 20}, {0, 0, 300, 200}},
        {SLIDE_TOP_LEFT, 91, {100, -71}, {0, 91, 300, 200}},
        {SLIDE_TOP_LEFT, 0, {100, 20}, {0, 0, 300, 200}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "corner " << row.corner << " offset " << row.offset);
        // The offset pushes the popup past its edge: at the bottom y is 748 - 200 + 91 = 639, at
        // the top 20 - 91 = -71. The x never depends on it.
        const SlidePoint place = SlidePosition(work, 300, 200, row.offset, row.corner);
        EXPECT_EQ(place.x, row.place.x);
        EXPECT_EQ(place.y, row.place.y);
        // The part is in the popup's own coordinates. At offset 91 a bottom corner shows rows 0 to
        // 109 and a top corner rows 91 to 200, which puts the cut exactly on the work area's edge.
        const SlideRect part = SlideVisiblePart(300, 200, row.offset, row.corner);
        EXPECT_EQ(part.left, row.visible.left);
        EXPECT_EQ(part.top, row.visible.top);
        EXPECT_EQ(part.right, row.visible.right);
        EXPECT_EQ(part.bottom, row.visible.bottom);
        // What shows always lies inside the work area.
        EXPECT_GE(place.y + part.top, work.top);
        EXPECT_LE(place.y + part.bottom, work.bottom);
    }
}

TEST(SlidePath, HugeSizesWrapInsteadOfOverflowing) {
    const SlideRect work = {0, 0, 1024, 728};
    // The largest int as width and height. The expected results still fit an int, so the sums must
    // come out exact, without a clamp.
    const SlidePoint place = SlidePosition(work, 2147483647, 2147483647, 91, SLIDE_BOTTOM_RIGHT);
    EXPECT_EQ(place.x, 1024 - 2147483647);
    EXPECT_EQ(place.y, 728 - 2147483647 + 91);
}

TEST(PageExitCode, WholeNumbersFrom0To255) {
    const struct {
        bool isNumber;
        double value;
        // A refused value gives 0, the same as a real 0; unlike ReadCloseCode there is no separate
        // sign of failure. The range has to be checked before any conversion, since turning 1e300
        // into an int is undefined in C++.
        int code;
    } rows[] = {
        {true, 0, 0},   {true, 7, 7},     {true, 255, 255}, {true, -1, 0}, {true, 256, 0},
        {true, 2.5, 0}, {true, 1e300, 0}, {true, -0.0, 0},  {false, 7, 0}, // a string or no
                                                                           // argument at all
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.isNumber << " " << row.value);
        EXPECT_EQ(PageExitCode(row.isNumber, row.value), row.code);
    }
    // NaN fails every ordered comparison, so a test that only rejects values below 0 or above 255
    // would let it through.
    EXPECT_EQ(PageExitCode(true, 0.0 / 0.0), 0) << "not a number";
}

TEST(IsWebAddress, SchemeAtTheStartAsBytes) {
    const struct {
        const char* text;
        // The scheme counts only at the very start, in lower case and with its colon. "http:"
        // alone is enough, while "https.htm" lacks the colon and stays a local document.
        bool web;
    } rows[] = {
        {"http://example.com/", true},
        {"https://example.com/offer?id=7", true},
        {"http:", true},
        {"HTTP://example.com/", false},
        {"file:///C:/Apps/page.htm?next=http://x", false},
        {"C:\\Apps\\page.htm", false},
        {" http://example.com/", false},
        {"ftp://example.com/", false},
        // A local document whose name begins like a scheme.
        {"https.htm", false},
        {"http.page.htm", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsWebAddress(row.text), row.web);
    }
    EXPECT_FALSE(IsWebAddress(nullptr));
}

} // namespace
