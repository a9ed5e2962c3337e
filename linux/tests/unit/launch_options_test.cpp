// SPDX-License-Identifier: Apache-2.0
// The option string as the Linux program reads it: the shared rules' record
// with the program's own bounds, and every mistake told on standard error.
#include "linux/launch_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LinuxRow {
    const char* options;
    int width;
    int height;
    bool region;
    bool usable;
    const char* said;
};

// Where the Linux program reads the shared record its own way (the shared
// rows are in rules/tests/launch_options_test.cpp).
TEST(ReadLaunchOptionsTelling, TheProgramsOwnBounds) {
    const LinuxRow rows[] = {
        {"width=300&height=200&region=yes", 300, 200, true, true, ""},
        // X11 keeps sizes in 16 bits: a page is at most 16384 wide and high.
        {"width=99999&height=16385", MAX_PAGE_SIZE, MAX_PAGE_SIZE, false, true, ""},
        {"width=16384", MAX_PAGE_SIZE, 0, false, true, ""},
        // A size of less than 1 is the default, and a region needs both sizes.
        {"width=0&height=200&region=yes", 0, 200, false, true,
         "corvale: option 'width' takes a number of 1 or more, not '0' (read as 0)\n"},
        {"width=-5", 0, 0, false, true,
         "corvale: option 'width' takes a number of 1 or more, not '-5' (read as -5)\n"},
        {"region=yes&width=300", 300, 0, false, true, ""},
        {"widht=300", 0, 0, false, true, "corvale: unknown option 'widht' (ignored)\n"},
        {"input=eval&width=10", 10, 0, false, false,
         "corvale: option 'input' may not name 'eval': it would run each line as script\n"},
        {nullptr, 0, 0, false, true, ""},
    };
    for (const LinuxRow& row : rows) {
        SCOPED_TRACE(row.options != nullptr ? row.options : "(null)");
        LaunchOptions options;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadLaunchOptionsTelling(row.options, &options), row.usable);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
        EXPECT_EQ(options.width, row.width);
        EXPECT_EQ(options.height, row.height);
        EXPECT_EQ(options.region, row.region);
    }
}

// As on Windows, whose command line cuts its option token there.
TEST(ReadLaunchOptionsTelling, AStringIsCutAt1023Characters) {
    const std::string kept = "x=" + std::string(1012, 'x') + "&width=30";
    ASSERT_EQ(kept.size(), 1023u);
    LaunchOptions options;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadLaunchOptionsTelling((kept + "0&height=200").c_str(), &options));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "corvale: unknown option 'x' (ignored)\n"
              "corvale: options cut at 1023 characters, within 'width=30'\n");
    EXPECT_EQ(options.width, 30);
    EXPECT_EQ(options.height, 0) << "nothing after the cut is read";
    testing::internal::CaptureStderr();
    ReadLaunchOptionsTelling(kept.c_str(), &options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "corvale: unknown option 'x' (ignored)\n")
        << "1023 characters are no cut";
}

} // namespace
