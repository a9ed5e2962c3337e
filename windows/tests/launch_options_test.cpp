#include "text/launch_options.h"

#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class LaunchOptionTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
    void TearDown() override { SimResetKernel(); }

    // The value of name under the command line, from an empty 256-byte output.
    static std::string Lookup(const std::string& line, const char* name, int size = 256) {
        SimSetCommandLine(line.c_str());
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

TEST_F(LaunchOptionTest, TableOfRules) {
    const OptionRow rows[] = {
        {"prog.exe page.htm width=640&HEIGHT=480&topmost=Yes", "width", "640"},
        {"prog.exe page.htm width=640&HEIGHT=480&topmost=Yes", "height", "480"},
        {"prog.exe page.htm width=640&HEIGHT=480&topmost=Yes", "topmost", "Yes"},
        {"prog.exe page.htm width=640&HEIGHT=480&topmost=Yes", "region", ""},
        {"prog.exe page.htm \"width = 640 & hidden = on\"", "width", " 640 "},
        {"prog.exe page.htm \"width = 640 & hidden = on\"", "hidden", " on"},
        {"prog.exe page.htm &width=640", "width", ""},
        {"prog.exe page.htm width=640&&height=480", "height", ""},
        {"prog.exe page.htm debug&width=640", "width", ""},
        {"prog.exe page.htm width=640&width=800", "width", "640"},
        {"prog.exe page.htm width=640&", "width", "640"},
        {"prog.exe page.htm a=b=c", "a", "b=c"},
        {"prog.exe page.htm", "width", ""},
        {"prog.exe page.htm \"width=640", "width", "640"},
        {"prog.exe page.htm \"width=640\"", "width", "640"},
        {"prog.exe page.htm width=\"640\"", "width", "\"640"},
        {"\"C:\\Program Files\\x\\prog.exe\" \"my page.htm\" width=640", "width", "640"},
        {"prog.exe page.htm x=1 width=640", "width", ""},
        {"prog.exe page.htm widthx=1&width=2", "width", "2"},
        {"prog.exe page.htm width=&height=2", "width", ""},
        {"prog.exe page.htm hidden=yes&animate=no", "hidden", "yes"},
        {"prog.exe page.htm hidden=yes&animate=no", "animate", "no"},
        // The name is compared after trimming blanks, but tabs stay.
        {"prog.exe page.htm \"\twidth=1&width=2\"", "width", "2"},
        // Only ASCII letters fold: 0xC9 and 0xE9 differ.
        {"prog.exe page.htm \xC9=1&\xE9=2", "\xE9", "2"},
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
    EXPECT_EQ(Lookup("prog.exe page.htm a=" + longValue, "a", 1024), std::string(511, 'v'));
    std::string longName(300, 'n');
    EXPECT_EQ(Lookup("prog.exe page.htm " + longName + "=1", std::string(255, 'n').c_str()), "1")
        << "the name is cut to 255 characters before the comparison";
}

TEST_F(LaunchOptionTest, PairsBeyondCharacter1023AreLost) {
    // "a=", 1015 characters, "&b=": b's value starts at character 1020, so
    // three of its characters lie within the first 1023.
    std::string options = "a=" + std::string(1015, 'x') + "&b=123456&c=1";
    ASSERT_GT(options.size(), 1023u);
    std::string line = "prog.exe page.htm " + options;
    EXPECT_EQ(Lookup(line, "b"), "123") << "the straddling pair is cut";
    EXPECT_EQ(Lookup(line, "c"), "");
}

TEST_F(LaunchOptionTest, ReadsTheCommandLineAtEveryCall) {
    EXPECT_EQ(Lookup("prog.exe page.htm width=1", "width"), "1");
    EXPECT_EQ(Lookup("prog.exe page.htm width=2", "width"), "2");
}

} // namespace
