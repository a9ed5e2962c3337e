// SPDX-License-Identifier: Apache-2.0
// The script-error line: what a page's text can and cannot do to it.
#include "rules/script_error_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScriptErrorLine, TableOfRows) {
    const struct {
        const char* message;
        const char* url;
        long line;
        const char* expected;
    } rows[] = {
        {"x is not defined", "file:///tmp/p.htm", 12,
         "corvale: script error: x is not defined (file:///tmp/p.htm, line 12)"},
        // What is not known is left out.
        {"", "", 0, "corvale: script error"},
        {"boom", "", 0, "corvale: script error: boom"},
        {"boom", "", 3, "corvale: script error: boom (line 3)"},
        {"boom", "file:///a.htm", 0, "corvale: script error: boom (file:///a.htm)"},
        {"boom", "file:///a.htm", -1, "corvale: script error: boom (file:///a.htm)"},
        // A page cannot start a line of its own, nor write escapes.
        {"one\r\ntwo\x1b[31m", "file:///a\n.htm", 1,
         "corvale: script error: one  two [31m (file:///a .htm, line 1)"},
        // Bytes that are not UTF-8 are repaired.
        {"bad \xff byte", "", 0, "corvale: script error: bad \xef\xbf\xbd byte"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(ScriptErrorLine(row.message, row.url, row.line), row.expected);
    }
}

TEST(ScriptErrorLine, LongTextIsCutAtAWholeCharacter) {
    std::string message;
    for (int i = 0; i < 400; ++i)
        message += "\xd0\x96"; // a two-byte letter
    const std::string line = ScriptErrorLine(message, "file:///a.htm", 1);
    EXPECT_LE(line.size(), size_t(SCRIPT_ERROR_LINE_LIMIT));
    EXPECT_GE(line.size(), size_t(SCRIPT_ERROR_LINE_LIMIT) - 1);
    // "corvale: script error: " is 23 bytes: the letters then start on an odd byte.
    EXPECT_EQ((line.size() - 23) % 2, 0u) << "cut inside a letter";
}

} // namespace
