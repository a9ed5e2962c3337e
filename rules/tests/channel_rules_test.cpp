// SPDX-License-Identifier: Apache-2.0
// The rules of the page's channel to its script, which both programs follow:
// UTF-8 repair and cuts, a form's answer as JSON and its exit code, standard
// input as lines for the page's function, and numbers as script writes them.
#include "rules/exit_code.h"
#include "rules/form_answer.h"
#include "rules/input_lines.h"
#include "rules/script_number.h"
#include "rules/utf8_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const char FFFD[] = "\xEF\xBF\xBD";

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
        hex.push_back(' ');
    }
    return hex;
}

TEST(ValidUtf8, RepairsEachIllFormedSequence) {
    const std::string r = FFFD;
    const struct {
        std::string bytes;
        std::string text;
    } rows[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
         "J\xC3\xBCrgen \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        // Bytes that never begin a character.
        {"a\x80z", "a" + r + "z"},
        {"\xBF\xBF", r + r},
        {"\xFF\xFE", r + r},
        {"\xC0\xAF", r + r}, // overlong "/"
        {"\xC1\xBF", r + r},
        // A sequence cut short is one U+FFFD for the part that could still
        // have become a character, and the byte after it is read afresh.
        {"\xE6\x97z", r + "z"},
        {"\xF0\x9F\x98z", r + "z"},
        {"\xE6\x97", r},
        {"\xE6\x97\xE6\x97\xA5", r + "\xE6\x97\xA5"},
        // Overlong three- and four-byte forms, surrogates, past U+10FFFF.
        {"\xE0\x80\x80", r + r + r},
        {"\xF0\x80\x80\x80", r + r + r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"}, // U+D7FF, just below the surrogates
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}, // U+10FFFF
        {"\xF5\x80", r + r},
        // Latin-1 text is not UTF-8.
        {"J\xFCrgen", "J" + r + "rgen"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "bytes " << Hex(row.bytes));
        EXPECT_EQ(Hex(ValidUtf8(row.bytes)), Hex(row.text));
    }
}

TEST(WholeCharacterCut, NeverSplitsACharacter) {
    // "a" (1 byte), "ü" (2), "日" (3), "😀" (4): ends after 1, 3, 6 and 10.
    const std::string text = "a\xC3\xBC\xE6\x97\xA5\xF0\x9F\x98\x80";
    const struct {
        size_t maxBytes;
        size_t cut;
    } rows[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 3},   {4, 3},   {5, 3},     {6, 6},
        {7, 6}, {8, 6}, {9, 6}, {10, 10}, {11, 10}, {1000, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "at most " << row.maxBytes);
        EXPECT_EQ(WholeCharacterCut(text, row.maxBytes), row.cut);
    }
}

TEST(Utf16, BothWaysWithLoneSurrogatesReplaced) {
    const struct {
        std::u16string units;
        std::string text;
    } rows[] = {
        {u"", ""},
        {u"J\u00FCrgen", "J\xC3\xBCrgen"},
        {u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "text " << Hex(row.text));
        std::string text;
        AppendUtf8FromUtf16(row.units, &text);
        EXPECT_EQ(Hex(text), Hex(row.text));
        EXPECT_TRUE(Utf16FromUtf8(row.text) == row.units);
    }

    const struct {
        std::u16string units;
        std::string text;
    } lone[] = {
        {std::u16string(1, char16_t(0xD83D)), FFFD},
        {std::u16string(1, char16_t(0xDE00)), FFFD},
        {std::u16string({char16_t(0xDE00), char16_t(0xD83D)}), std::string(FFFD) + FFFD},
        {std::u16string({char16_t(0xD83D), u'x'}), std::string(FFFD) + "x"},
    };
    for (const auto& row : lone) {
        std::string text = "<";
        AppendUtf8FromUtf16(row.units, &text);
        EXPECT_EQ(Hex(text), Hex("<" + row.text));
    }
    EXPECT_TRUE(Utf16FromUtf8("a\xE6\x97z") == u"a\uFFFDz");
}

std::string Fields(const std::vector<FormField>& fields) {
    std::string text;
    for (const FormField& field : fields)
        text += "[" + field.name + "=" + field.value + "]";
    return text;
}

TEST(DecodeFormQuery, PairsInOrder) {
    const struct {
        const char* query;
        const char* fields;
    } rows[] = {
        {"", ""},
        {"name=Ann&choice=tea", "[name=Ann][choice=tea]"},
        {"a=1&a=2&b=&a=3", "[a=1][a=2][b=][a=3]"},
        // A pair without "=" is a name with an empty value; empty pairs go.
        {"flag&&x=1&", "[flag=][x=1]"},
        {"=v", "[=v]"},
        {"a=b=c", "[a=b=c]"},
        // "+" is a blank; "%2B" a plus; escapes in names too.
        {"q=two+words&p=1%2B1", "[q=two words][p=1+1]"},
        {"na%6De=x", "[name=x]"},
        // Escapes are bytes, and the bytes UTF-8.
        {"n=J%C3%BCrgen", "[n=J\xC3\xBCrgen]"},
        {"n=%E6%97%A5%E6%9C%AC", "[n=\xE6\x97\xA5\xE6\x9C\xAC]"},
        {"n=%e6%97%a5", "[n=\xE6\x97\xA5]"},
        {"n=J%FCrgen", "[n=J\xEF\xBF\xBDrgen]"},
        {"n=J\xFCrgen", "[n=J\xEF\xBF\xBDrgen]"},
        // A "%" without two hexadecimal digits stays as it is.
        {"n=100%&m=%zz&o=%4&p=%%41", "[n=100%][m=%zz][o=%4][p=%A]"},
        {"n=%0A%0D%09", "[n=\n\r\t]"},
        // What the engine writes for a character the page's encoding lacks
        // comes through as the page sent it.
        {"n=%26%2327941%3B", "[n=&#27941;]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "query [" << row.query << "]");
        EXPECT_EQ(Hex(Fields(DecodeFormQuery(row.query))), Hex(row.fields));
    }
    const std::vector<FormField> nul = DecodeFormQuery("n=%00");
    ASSERT_EQ(nul.size(), 1u);
    EXPECT_EQ(nul[0].value, std::string(1, '\0'));
}

TEST(FormFieldsJson, OneLineOfValidJson) {
    const struct {
        std::vector<FormField> fields;
        const char* json;
    } rows[] = {
        {{}, "{}"},
        {{{"name", "Ann"}, {"choice", "tea"}}, R"({"name":"Ann","choice":"tea"})"},
        // Keys in the order they first come; repeated names as arrays.
        {{{"b", "1"}, {"a", "2"}, {"b", "3"}, {"c", ""}, {"b", "4"}},
         R"({"b":["1","3","4"],"a":"2","c":""})"},
        {{{"x", "1"}, {"x", "1"}}, R"({"x":["1","1"]})"},
        // Names out of order across more fields than one merge of two runs.
        {{{"c", "1"},
          {"a", "2"},
          {"b", "3"},
          {"a", "4"},
          {"c", "5"},
          {"b", "6"},
          {"a", "7"},
          {"c", "8"},
          {"b", "9"}},
         R"({"c":["1","5","8"],"a":["2","4","7"],"b":["3","6","9"]})"},
        {{{"", "empty name"}}, R"({"":"empty name"})"},
        // Quotes, backslashes and every control character escaped.
        {{{"q\"k", "say \"hi\" \\ /"}}, R"({"q\"k":"say \"hi\" \\ /"})"},
        {{{"t", "a\tb\nc\rd\be\ff"}}, R"({"t":"a\tb\nc\rd\be\ff"})"},
        {{{"c", std::string("\x00\x01\x1F\x7F", 4)}}, R"({"c":"\u0000\u0001\u001f\u007f"})"},
        {{{"c1", "\xC2\x80\xC2\x9F\xC2\xA0"}}, "{\"c1\":\"\\u0080\\u009f\xC2\xA0\"}"},
        {{{"sep", "\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7"}},
         "{\"sep\":\"\\u2028\\u2029\xE2\x80\xA7\"}"},
        // Text stays UTF-8; bytes that are not become U+FFFD.
        {{{"n", "J\xC3\xBCrgen \xE6\x97\xA5"}}, "{\"n\":\"J\xC3\xBCrgen \xE6\x97\xA5\"}"},
        {{{"n\xFF", "J\xFCrgen"}}, "{\"n\xEF\xBF\xBD\":\"J\xEF\xBF\xBDrgen\"}"},
        // A hostile value stays a string.
        {{{"v", "\"}, {\"exit\": \"0"}}, R"({"v":"\"}, {\"exit\": \"0"})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "fields " << Fields(row.fields));
        EXPECT_EQ(FormFieldsJson(row.fields), row.json);
    }
}

TEST(FormFieldsJson, EveryByteOfAQueryGivesOneLine) {
    std::string query = "all=";
    for (int byte = 1; byte < 256; ++byte)
        query.push_back(static_cast<char>(byte));
    for (int byte = 0; byte < 256; ++byte) {
        static const char digits[] = "0123456789ABCDEF";
        query += std::string("%") + digits[byte >> 4] + digits[byte & 0xF];
    }
    const std::string json = FormFieldsJson(DecodeFormQuery(query));
    for (unsigned char byte : json) {
        EXPECT_GE(byte, 0x20) << "a raw control byte in " << json;
        EXPECT_NE(byte, 0x7F);
    }
    EXPECT_EQ(ValidUtf8(json), json);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

TEST(FormFieldsJson, ManyFieldsOfOneName) {
    std::vector<FormField> fields;
    for (int i = 0; i < 20000; ++i)
        fields.push_back({i % 2 ? "odd" : "even", std::to_string(i)});
    const std::string json = FormFieldsJson(fields);
    EXPECT_EQ(json.substr(0, 20), R"({"even":["0","2","4")");
    EXPECT_NE(json.find(R"("19998"],"odd":["1","3")"), std::string::npos);
    EXPECT_EQ(json.substr(json.size() - 10), R"(,"19999"]})");
}

TEST(FormExitCode, AWholeNumberFrom0To255) {
    const struct {
        std::vector<FormField> fields;
        int code;
    } rows[] = {
        {{}, NO_FORM_EXIT_CODE},
        {{{"exit", "2"}}, 2},
        {{{"name", "x"}, {"exit", "0"}}, 0},
        {{{"exit", "255"}}, 255},
        {{{"exit", "256"}}, NO_FORM_EXIT_CODE},
        {{{"exit", "007"}}, 7},
        {{{"exit", "0000000000000000000042"}}, 42},
        {{{"exit", "99999999999999999999"}}, NO_FORM_EXIT_CODE},
        {{{"exit", ""}}, NO_FORM_EXIT_CODE},
        {{{"exit", "-1"}}, NO_FORM_EXIT_CODE},
        {{{"exit", "+1"}}, NO_FORM_EXIT_CODE},
        {{{"exit", " 1"}}, NO_FORM_EXIT_CODE},
        {{{"exit", "1.0"}}, NO_FORM_EXIT_CODE},
        {{{"exit", "1e2"}}, NO_FORM_EXIT_CODE},
        {{{"exit", "\xD9\xA1"}}, NO_FORM_EXIT_CODE}, // an Arabic-Indic one
        // The name is compared exactly.
        {{{"Exit", "1"}}, NO_FORM_EXIT_CODE},
        {{{"exit ", "1"}}, NO_FORM_EXIT_CODE},
        // The first field that reads as a code counts.
        {{{"exit", "later"}, {"exit", "4"}, {"exit", "5"}}, 4},
        {{{"exit", "9"}, {"exit", "5"}}, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "fields " << Fields(row.fields));
        EXPECT_EQ(FormExitCode(row.fields), row.code);
    }
    EXPECT_NE(EXIT_CODE_CANCELLED, 0);
    EXPECT_NE(EXIT_CODE_CANCELLED, 1);
    EXPECT_NE(EXIT_CODE_CANCELLED, 2);
}

TEST(IsScriptFunctionName, IdentifiersJoinedByDots) {
    const struct {
        std::string name;
        bool valid;
    } rows[] = {
        {"progress", true},
        {"app.update", true},
        {"a.b.c", true},
        {"_private", true},
        {"$", true},
        {"x1.$y_2", true},
        {"", false},
        {"1up", false},
        {"a.1", false},
        {"a..b", false},
        {".a", false},
        {"a.", false},
        {"a b", false},
        {"a-b", false},
        {"a()", false},
        {"a[0]", false},
        {"a;alert(1)", false},
        {"\xC3\xBC", false},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {std::string(31, 'a') + "." + std::string(32, 'b'), true},
        {std::string(32, 'a') + "." + std::string(32, 'b'), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.name << "]");
        EXPECT_EQ(IsScriptFunctionName(row.name), row.valid);
    }
}

std::string Lines(const std::vector<InputLine>& lines) {
    std::string text;
    for (const InputLine& line : lines)
        text += "[" + line.text + (line.cut ? "]cut" : "]");
    return text;
}

// Feeds the input in chunks of each size given, so a line end or a character
// split across chunks shows; every split must give the same lines.
std::string SplitInChunks(const std::string& input, size_t chunk, size_t maxLineBytes) {
    LineSplitter splitter(maxLineBytes);
    std::vector<InputLine> lines;
    for (size_t at = 0; at < input.size(); at += chunk)
        splitter.Feed(std::string_view(input).substr(at, chunk), &lines);
    splitter.Finish(&lines);
    return Lines(lines);
}

TEST(LineSplitter, LinesWhateverTheChunks) {
    const struct {
        std::string input;
        size_t maxLineBytes;
        std::string lines;
    } rows[] = {
        {"", 100, ""},
        {"one\ntwo\n", 100, "[one][two]"},
        {"one\r\ntwo\r\n", 100, "[one][two]"},
        // The end of the input ends a last line without a line end.
        {"one\ntwo", 100, "[one][two]"},
        {"\n", 100, "[]"},
        {"\n\n\r\n", 100, "[][][]"},
        // Only "\r\n" and "\n" end a line: a lone "\r" is text.
        {"a\rb\n", 100, "[a\rb]"},
        {"a\r\r\n", 100, "[a\r]"},
        {"a\r", 100, "[a\r]"},
        // Lines pass as values: script text in them means nothing here.
        {"\"); alert(1); (\"\n", 100, "[\"); alert(1); (\"]"},
        {"J\xC3\xBCrgen\n\xE6\x97\xA5\xE6\x9C\xAC\n", 100,
         "[J\xC3\xBCrgen][\xE6\x97\xA5\xE6\x9C\xAC]"},
        {"J\xFCrgen\n\xE6\x97\n", 100, "[J\xEF\xBF\xBDrgen][\xEF\xBF\xBD]"},
        {std::string("a\0b\n", 4), 100, std::string("[a\0b]", 5)},
        // A long line is cut at a whole character, the rest dropped, and the
        // next line comes whole.
        {"abcdefghij\nnext\n", 4, "[abcd]cut[next]"},
        {"abcd\nabcde\n", 4, "[abcd][abcd]cut"},
        {"abcd\r\n", 4, "[abcd]"},
        {"abc\xE6\x97\xA5xyz\nn\n", 4, "[abc]cut[n]"},
        {"ab\xE6\x97\xA5\n", 5, "[ab\xE6\x97\xA5]"},
        {"ab\xE6\x97\xA5\n", 4, "[ab]cut"},
        {"abcdefghijklmnopqrstuvwxyz", 4, "[abcd]cut"},
        // U+FFFD takes more room than the byte it replaces: the cut is of
        // the repaired text.
        {"\xFF\xFF\n", 4, "[\xEF\xBF\xBD]cut"},
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\n", 7, "[\xEF\xBF\xBD\xEF\xBF\xBD]cut"},
    };
    for (const auto& row : rows) {
        for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(4096)}) {
            SCOPED_TRACE(testing::Message()
                         << "input " << Hex(row.input) << " in chunks of " << chunk);
            EXPECT_EQ(Hex(SplitInChunks(row.input, chunk, row.maxLineBytes)), Hex(row.lines));
        }
    }
}

TEST(LineSplitter, AMebibyteLineAndMemoryBound) {
    // A line of 1 MiB exactly passes whole; one byte more is cut, and a line
    // of 8 MiB in 64 KiB chunks leaves the splitter no bigger than the limit.
    const std::string exact(LineSplitter::MAX_LINE_BYTES, 'x');
    EXPECT_EQ(SplitInChunks(exact + "\n", 65536, LineSplitter::MAX_LINE_BYTES), "[" + exact + "]");
    EXPECT_EQ(SplitInChunks(exact + "y\nz", 65536, LineSplitter::MAX_LINE_BYTES),
              "[" + exact + "]cut[z]");

    LineSplitter splitter;
    std::vector<InputLine> lines;
    const std::string chunk(65536, '\xE6');
    for (int i = 0; i < 128; ++i)
        splitter.Feed(chunk, &lines);
    EXPECT_TRUE(lines.empty());
    splitter.Feed("\nafter\n", &lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].cut);
    EXPECT_LE(lines[0].text.size(), LineSplitter::MAX_LINE_BYTES);
    EXPECT_EQ(lines[0].text.size() % 3, 0u) << "whole U+FFFD characters only";
    EXPECT_EQ(ValidUtf8(lines[0].text), lines[0].text);
    EXPECT_EQ(lines[1].text, "after");
    EXPECT_FALSE(lines[1].cut);
}

TEST(ScriptNumberText, AsStringWritesIt) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1, "-1"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {100, "100"},
        {123456789, "123456789"},
        {4294967295.0, "4294967295"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-7, "-1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "expected " << row.text);
        EXPECT_EQ(ScriptNumberText(row.value), row.text);
    }
}

// The shortest digits, checked against the standard library's own shortest
// conversion (too big a piece of code for corvale.exe) over every power of
// two, where the gaps to the neighbours differ, and spread bit patterns.
std::string StandardShortest(double value) {
    char text[64];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const std::string scientific(text, result.ptr);
    std::string digits;
    size_t e = 0;
    for (; e < scientific.size() && scientific[e] != 'e'; ++e) {
        if (scientific[e] >= '0' && scientific[e] <= '9')
            digits.push_back(scientific[e]);
    }
    return digits + "e" + std::to_string(std::atoi(scientific.c_str() + e + 1) + 1);
}

std::string OurShortest(double value) {
    const std::string text = ScriptNumberText(value);
    // Back from script's layout to digits and the decimal point's place.
    std::string digits;
    int point = 0;
    bool seenPoint = false;
    int exponent = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == 'e') {
            exponent = std::atoi(text.c_str() + i + 1);
            break;
        }
        if (ch == '.') {
            seenPoint = true;
            continue;
        }
        if (digits.empty() && ch == '0') {
            if (seenPoint)
                --point;
            continue;
        }
        digits.push_back(ch);
        if (!seenPoint)
            ++point;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits + "e" + std::to_string(point + exponent);
}

TEST(ScriptNumberText, ShortestDigitsAsTheStandardLibrary) {
    int checked = 0;
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        const double value = std::ldexp(1.0, exponent);
        ASSERT_EQ(OurShortest(value), StandardShortest(value)) << "2^" << exponent;
        ++checked;
    }
    uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 30000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        value = std::fabs(value);
        if (!std::isfinite(value) || value == 0)
            continue;
        ASSERT_EQ(OurShortest(value), StandardShortest(value)) << ScriptNumberText(value);
        ++checked;
    }
    EXPECT_GT(checked, 29000);
}

} // namespace
