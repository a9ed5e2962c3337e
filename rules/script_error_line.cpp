// SPDX-License-Identifier: Apache-2.0
#include "rules/script_error_line.h"

#include "rules/decimal_text.h"
#include "rules/utf8_text.h"

namespace {

// The page's text on one line: a page cannot start a line of its own.
void AppendOnOneLine(std::string_view text, std::string* line) {
    // Only the part appended here is scanned for control characters; what the line already held is
    // left alone.
    const size_t start = line->size();
    AppendValidUtf8(text, line);
    for (size_t i = start; i < line->size(); ++i) {
        // Unsigned, because a signed char would make the bytes of multibyte characters negative,
        // and the test below would blank them.
        const unsigned char ch = static_cast<unsigned char>((*line)[i]);
        if (ch < 0x20 || ch == 0x7F)
            (*line)[i] = ' ';
    }
}

} // namespace

std::string ScriptErrorLine(std::string_view message, std::string_view url, long line) {
    std::string text = "corvale: script error";
    if (!message.empty()) {
        text += ": ";
        AppendOnOneLine(message, &text);
    }
    if (!url.empty() || line > 0) {
        text += " (";
        AppendOnOneLine(url, &text);
        if (line > 0) {
            char digits[DECIMAL_TEXT_SIZE];
            text += url.empty() ? "line " : ", line ";
            text += DecimalText(line, digits);
        }
        text += ")";
    }
    // Cut last, so the limit covers the prefix and the location too; a long message can push out
    // the location and the closing parenthesis.
    text.resize(WholeCharacterCut(text, SCRIPT_ERROR_LINE_LIMIT));
    return text;
}
