// SPDX-License-Identifier: Apache-2.0
// Which new windows the user started, as NewWindow3's flags tell.
#include "browser/page_boundary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageBoundary, UserStartedWindows) {
    const struct {
        LONG flags;
        bool user;
    } rows[] = {
        {0x0, false},     // a script on its own
        {0x1, false},     // NWMF_UNLOADING
        {0x2, true},      // NWMF_USERINITED
        {0x6, true},      // NWMF_USERINITED | NWMF_FIRST
        {0x4, false},     // NWMF_FIRST without the user is no user's
        {0x80, true},     // NWMF_USERREQUESTED: "open in new window"
        {0x20, false},    // NWMF_HTMLDIALOG
        {0x10000, false}, // NWMF_FORCEWINDOW
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(row.user, IsUserStartedWindow(row.flags));
    }
}

} // namespace
