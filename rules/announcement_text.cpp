// SPDX-License-Identifier: Apache-2.0
#include "rules/announcement_text.h"

#include "rules/utf8_text.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Runs of blanks become one blank; none at either end.
std::string CollapsedBlanks(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    bool pendingBlank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            pendingBlank = !collapsed.empty();
            continue;
        }
        if (pendingBlank)
            collapsed.push_back(' ');
        pendingBlank = false;
        collapsed.push_back(c);
    }
    return collapsed;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the first count characters of valid UTF-8 text.
size_t FirstCharactersLength(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t characters = 0; at < text.size() && characters < count; ++characters) {
        ++at;
        while (at < text.size() && IsContinuationByte(text[at]))
            ++at;
    }
    return at;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// A caption that ends a sentence itself needs no full stop after it.
bool EndsSentence(const std::string& text) {
    const char last = text.back();
    return last == '.' || last == '!' || last == '?' || last == ':';
}

} // namespace

std::string AnnouncementText(std::string_view caption, std::string_view pageText) {
    const std::string title = CollapsedBlanks(ValidUtf8(caption));
    std::string text = CollapsedBlanks(ValidUtf8(pageText));
    text.resize(FirstCharactersLength(text, ANNOUNCED_TEXT_CHARACTERS));
    // A cut just after a blank leaves no blank at the end.
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (title.empty() || StartsWith(text, title))
        return text;
    if (text.empty())
        return title;
    return title + (EndsSentence(title) ? " " : ". ") + text;
}
