// SPDX-License-Identifier: Apache-2.0
#include "rules/input_lines.h"

#include "rules/utf8_text.h"

#include <utility>

namespace {

// Checks dotted script names and splits a byte stream into lines of bounded length. Feed gathers
// raw bytes until a newline, EndLine repairs, cuts and emits them, and Finish emits an
// unterminated rest. The pending bytes and two flags carry a line from one chunk to the next.
bool IsIdentifierStart(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '$';
}

bool IsIdentifierPart(char ch) {
    return IsIdentifierStart(ch) || (ch >= '0' && ch <= '9');
}

bool IsIdentifier(std::string_view part) {
    if (part.empty() || !IsIdentifierStart(part[0]))
        return false;
    for (char ch : part) {
        if (!IsIdentifierPart(ch))
            return false;
    }
    return true;
}

// The longest UTF-8 sequence, less one: bytes kept beyond the limit so that a
// character the limit splits is still seen whole.
const size_t SLACK = 4;

} // namespace

bool IsScriptFunctionName(std::string_view name) {
    if (name.empty() || name.size() > SCRIPT_FUNCTION_NAME_MAX)
        return false;
    while (true) {
        const size_t dot = name.find('.');
        // An empty part fails here, so "a..b" and "a." are refused.
        if (!IsIdentifier(name.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        name.remove_prefix(dot + 1);
    }
}

LineSplitter::LineSplitter(size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

void LineSplitter::Feed(std::string_view bytes, std::vector<InputLine>* lines) {
    while (!bytes.empty()) {
        started_ = true;
        const size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        // Cannot wrap below zero, since the append below never takes pending_ past this sum.
        const size_t room = maxLineBytes_ + SLACK - pending_.size();
        if (part.size() > room)
            overflowed_ = true;
        pending_.append(part.data(), part.size() < room ? part.size() : room);
        if (end == std::string_view::npos)
            return;
        // After an overflow the last kept byte is from inside the line, so a "\r" there is text.
        if (!overflowed_ && !pending_.empty() && pending_.back() == '\r')
            pending_.pop_back();
        EndLine(lines);
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::Finish(std::vector<InputLine>* lines) {
    // Input that ended in a newline left started_ false, so no extra empty line appears.
    if (started_)
        EndLine(lines);
}

void LineSplitter::EndLine(std::vector<InputLine>* lines) {
    InputLine line = {ValidUtf8(pending_), overflowed_};
    // Checked after the repair, which can lengthen text: one bad byte becomes the three of U+FFFD.
    if (line.text.size() > maxLineBytes_) {
        line.text.resize(WholeCharacterCut(line.text, maxLineBytes_));
        line.cut = true;
    }
    lines->push_back(std::move(line));
    pending_.clear();
    overflowed_ = false;
    started_ = false;
}
