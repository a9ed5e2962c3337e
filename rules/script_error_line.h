// SPDX-License-Identifier: Apache-2.0
// The one line both programs write on standard error for a script error in
// the page: "corvale: script error: MESSAGE (URL, line N)".
#pragma once

#include <string>
#include <string_view>

// The longest line, in bytes of UTF-8, newline not counted.
enum { SCRIPT_ERROR_LINE_LIMIT = 512 };

// The line for an error with this message, address and line number. What is
// not known (an empty message or address, a line of 0 or less) is left out;
// line breaks and other control characters in the page's text become blanks,
// text that is not UTF-8 is repaired, and a long line is cut at a whole
// character.
std::string ScriptErrorLine(std::string_view message, std::string_view url, long line);
