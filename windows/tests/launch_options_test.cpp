// SPDX-License-Identifier: Apache-2.0
#include "text/launch_options.h"

#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs option lookups against a simulated command line, whose third token is the option string.
// Most tests go through Lookup, which sets the line, asks for one name and returns the text found;
// the others call the reading functions directly to see return values or an output that was
// already filled. The lookup answers 1 whether or not the name is present, so the output's content
// is what tells the two apart. The simulated kernel is reset around each test, so no command line
// carries over.
class LaunchOptionTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
    void TearDown() override { SimResetKernel(); }

    // The value of name under the command line, from an empty 256-byte output.
    static std::string Lookup(const std::string& line, const char* name, int size = 256) {
        SimSetCommandLine(line.c_str());
        // Zeroed, so a name without a pair comes back as "", just like an empty value. A size
        // above 1024 would overstate this buffer.
        char output[1024] = {};
        EXPECT_EQ(GetLaunchOption(name, output, size), 1);
        return output;
    }
};

struct OptionRow {
    const char* line;
    const char* name;
    const char* value;
};

// What the command line adds to the option-string rules (tested with them):
// the option string is the third token, and what the tokenizer leaves of
// quotes is dropped.
TEST_F(LaunchOptionTest, TheThirdTokenWithoutItsQuotes) {
    // Blanks around a name are ignored, but those after the equals sign stay in the value, hence "
    // on". Only a quote at either end of the option string is dropped, so the one inside
    // width="640" survives. An unquoted blank ends the token, which puts width=640 after x=1 out
    // of reach.
    const OptionRow rows[] = {
        {"prog.exe page.htm \"width = 640 & hidden = on\"", "hidden", " on"},
        {"prog.exe page.htm", "width", ""},
        {"prog.exe page.htm \"width=640", "width", "640"},
        {"prog.exe page.htm \"width=640\"", "width", "640"},
        {"prog.exe page.htm width=\"640\"", "width", "\"640"},
        {"\"C:\\Program Files\\x\\prog.exe\" \"my page.htm\" width=640", "width", "640"},
        {"prog.exe page.htm x=1 width=640", "width", ""},
        {"prog.exe page.htm hidden=yes&animate=no", "animate", "no"},
    };
    for (const OptionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "line [" << row.line << "] name " << row.name);
        EXPECT_EQ(Lookup(row.line, row.name), row.value);
    }
}

TEST_F(LaunchOptionTest, AbsentNameLeavesTheOutputAsItWas) {
    SimSetCommandLine("prog.exe page.htm width=640");
    char output[16] = "kept";
    EXPECT_EQ(GetLaunchOption("height", output, 16), 1);
    EXPECT_STREQ(output, "kept");
    EXPECT_EQ(GetLaunchOption(nullptr, output, 16), 0);
    EXPECT_EQ(GetLaunchOption("width", nullptr, 16), 0);
    EXPECT_STREQ(output, "kept");
}

TEST_F(LaunchOptionTest, ValuesArriveCut) {
    EXPECT_EQ(Lookup("prog.exe page.htm width=123456", "width", 4), "123");
    std::string longValue(600, 'v');
    // The output has room for all 600 characters, so the cut to 511 is the lookup's own limit.
    EXPECT_EQ(Lookup("prog.exe page.htm a=" + longValue, "a", 1024), std::string(511, 'v'));
    std::string longName(300, 'n');
    EXPECT_EQ(Lookup("prog.exe page.htm " + longName + "=1", std::string(255, 'n').c_str()), "1")
        << "the name is cut to 255 characters before the comparison";
}

TEST_F(LaunchOptionTest, PairsBeyondCharacter1023AreLost) {
    // "a=", 1015 characters, "&b=": b's value starts at character 1020, so
    // three of its characters lie within the first 1023.
    std::string options = "a=" + std::string(1015, 'x') + "&b=123456&c=1";
    // Guards the premise: the string has 1030 characters, so the limit falls inside b's value and
    // before the pair for c.
    ASSERT_GT(options.size(), 1023u);
    std::string line = "prog.exe page.htm " + options;
    EXPECT_EQ(Lookup(line, "b"), "123") << "the straddling pair is cut";
    EXPECT_EQ(Lookup(line, "c"), "");
}

TEST_F(LaunchOptionTest, TheReadingSaysWhetherItCut) {
    const struct {
        size_t length;
        // The edge is between 1023, which fits whole, and 1024, which loses one character and must
        // be reported as cut.
        bool cut;
    } rows[] = {{0, false}, {1022, false}, {1023, false}, {1024, true}, {5000, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        SimSetCommandLine(("prog.exe page.htm " + std::string(row.length, 'x')).c_str());
        char options[OPTION_STRING_SIZE];
        EXPECT_EQ(ReadOptionString(options), row.cut);
        EXPECT_EQ(strlen(options), row.length < 1023 ? row.length : 1023u);
    }
}

// There is no reset between the two lookups, so a value remembered from the first line would make
// the second fail.
TEST_F(LaunchOptionTest, ReadsTheCommandLineAtEveryCall) {
    EXPECT_EQ(Lookup("prog.exe page.htm width=1", "width"), "1");
    EXPECT_EQ(Lookup("prog.exe page.htm width=2", "width"), "2");
}

} // namespace
