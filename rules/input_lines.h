// SPDX-License-Identifier: Apache-2.0
// Standard input as lines for the page's function: which names may be that
// function, and how bytes read in chunks become lines.
#pragma once

#include "rules/channel_limits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum { SCRIPT_FUNCTION_NAME_MAX = 64 };

// A script identifier (ASCII letters, digits, "_" and "$", not starting with a
// digit), or several joined by dots ("progress", "app.update"), at most 64
// characters in all.
bool IsScriptFunctionName(std::string_view name);

struct InputLine {
    // Valid UTF-8, without its line end.
    std::string text;
    // The line was longer than the limit: text is its start, the rest was
    // dropped. Set on that one line only, so a caller warns once per line.
    bool cut;
};

// Lines of bytes fed in chunks of any size: a line ends at "\n" or "\r\n",
// and the end of the input ends a last line that has no line end. Bytes that
// are not UTF-8 become U+FFFD. A line longer than maxLineBytes (after that
// repair) is cut at a whole character and the rest of it dropped, so the
// splitter never holds more than about maxLineBytes, whatever comes.
class LineSplitter {
  public:
    static constexpr size_t MAX_LINE_BYTES = CHANNEL_LINE_BYTES;

    explicit LineSplitter(size_t maxLineBytes = MAX_LINE_BYTES);

    // Appends the lines that this chunk completes to lines.
    void Feed(std::string_view bytes, std::vector<InputLine>* lines);

    // The end of the input: appends the last line if it had no line end.
    void Finish(std::vector<InputLine>* lines);

  private:
    void EndLine(std::vector<InputLine>* lines);

    size_t maxLineBytes_;
    // The raw start of the line being read, kept up to a few bytes more than
    // the limit: a repaired text is never shorter than its bytes, so what is
    // past that cannot reach the cut.
    std::string pending_;
    bool overflowed_ = false;
    bool started_ = false;
};
