// Which addresses are the popup's own local content, and which new windows
// the user started: a table each.
#include "browser/page_boundary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AddressRow {
    const char16_t* url;
    bool local;
};

TEST(PageBoundary, LocalAddresses) {
    const AddressRow rows[] = {
        {u"C:\\Apps\\page.htm", true},
        {u"c:/apps/page.htm", true},
        {u"file:///C:/Apps/page.htm", true},
        {u"FILE:///C:/Apps/page.htm", true},
        {u"\\\\server\\share\\page.htm", true},
        {u"about:blank", true},
        {u"About:Blank", true},
        {u"http://example.com/", false},
        {u"https://example.com/", false},
        {u"ftp://example.com/", false},
        {u"res://ieframe.dll/navcancl.htm", false},
        {u"javascript:alert(1)", false},
        {u"mailto:someone@example.com", false},
        {u"files:///C:/x", false},
        {u"fil:", false},
        {u"C:", false},
        {u"C:page.htm", false},
        {u"page.htm", false},
        {u"", false},
    };
    for (const AddressRow& row : rows) {
        std::u16string url = row.url;
        SCOPED_TRACE(std::string(url.begin(), url.end()));
        EXPECT_EQ(row.local, IsLocalAddress(reinterpret_cast<const WCHAR*>(url.c_str())));
    }
    EXPECT_FALSE(IsLocalAddress(nullptr));
}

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
