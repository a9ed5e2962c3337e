// SPDX-License-Identifier: Apache-2.0
// The popup's role for assistive technology and the text of its announcement.
#include "rules/announcement_text.h"
#include "rules/popup_role.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a popup presents itself to assistive technology: which role it gets, whether it is
// announced when shown, and what the announcement says. The role feeds the second decision, as
// only a notification that isn't quiet is announced. The text rules tidy blanks, join caption and
// text, and cut the text by characters.
TEST(PopupRoleFor, TableOfRules) {
    const struct {
        bool toast;
        bool formAnswer;
        PopupRole role;
    } rows[] = {
        {false, false, POPUP_ROLE_FRAME},
        {true, false, POPUP_ROLE_NOTIFICATION},
        {false, true, POPUP_ROLE_DIALOG},
        // A toast that asks is still a notice that came unasked.
        {true, true, POPUP_ROLE_NOTIFICATION},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "toast=" << row.toast << " form=" << row.formAnswer);
        EXPECT_EQ(PopupRoleFor({row.toast, row.formAnswer}), row.role);
    }
}

TEST(AnnouncesWhenShown, ToastsOnlyAndNotWhenQuiet) {
    EXPECT_TRUE(AnnouncesWhenShown(POPUP_ROLE_NOTIFICATION, false));
    EXPECT_FALSE(AnnouncesWhenShown(POPUP_ROLE_NOTIFICATION, true));
    EXPECT_FALSE(AnnouncesWhenShown(POPUP_ROLE_DIALOG, false));
    EXPECT_FALSE(AnnouncesWhenShown(POPUP_ROLE_FRAME, false));
}

// Repeats a whole piece, so a character of several bytes stays intact; times counts pieces, not
// bytes.
std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(AnnouncementText, TableOfRules) {
    const std::string twoHundredA = Repeated("a", 200);
    // Two-byte and four-byte characters: the cut counts characters, not bytes.
    const std::string twoHundredE = Repeated("\xC3\xA9", 200);
    // 200 characters but 800 bytes, so a cut made at 200 bytes would leave only 50 of them.
    const std::string twoHundredClefs = Repeated("\xF0\x9D\x84\x9E", 200);
    const struct {
        const char* what;
        std::string caption;
        std::string text;
        // Caption and text are joined by ". ", or by one blank if the caption already ends its
        // sentence. The limit of 200 holds for the text alone: caption "T" gives 3 + 200
        // characters. In the row of 150 "a " pieces the 200th character is a blank, which is
        // dropped, so 199 remain.
        std::string said;
    } rows[] = {
        {"caption and text", "Backup", "Finished at 10:42", "Backup. Finished at 10:42"},
        {"a caption that ends its sentence", "Backup done!", "3 files", "Backup done! 3 files"},
        {"blank runs and line ends become one blank", "Build\n 42", "  Passed:\n\n\t12\r\ntests  ",
         "Build 42. Passed: 12 tests"},
        {"a text that opens with the caption says it once", "Backup", "Backup\nFinished at 10:42",
         "Backup Finished at 10:42"},
        {"no caption", "", "Finished", "Finished"},
        {"no text", "Backup", " \n ", "Backup"},
        {"nothing to say", " ", "", ""},
        {"200 characters stay whole", "", twoHundredA, twoHundredA},
        {"the 201st goes", "", twoHundredA + "b", twoHundredA},
        {"two-byte characters counted as characters", "", twoHundredE + "\xC3\xA9x", twoHundredE},
        {"four-byte characters counted as characters", "", twoHundredClefs + "\xF0\x9D\x84\x9E",
         twoHundredClefs},
        {"the cut comes after the blanks are made one", "", Repeated("a ", 150),
         Repeated("a ", 99) + "a"},
        {"the caption is not counted in the 200", "T", twoHundredA + "b", "T. " + twoHundredA},
        {"bytes that are not UTF-8", "Caf\xE9", "ok\xFF", "Caf\xEF\xBF\xBD. ok\xEF\xBF\xBD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The expected text is exact, so a stray blank at either end or a lone ". " beside an
        // empty part fails the row.
        EXPECT_EQ(AnnouncementText(row.caption, row.text), row.said);
    }
}

} // namespace
