// SPDX-License-Identifier: Apache-2.0
#include "call_log.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Never destroyed: the program's static objects log from their destructors at
// process exit, after a static vector would already be gone.
std::vector<std::string>& Log() {
    static std::vector<std::string>* log = new std::vector<std::string>();
    return *log;
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
    if (prefixes.empty())
        return true;
    for (const std::string& prefix : prefixes) {
        // compare stops at the end of text, so an entry shorter than the prefix is simply no
        // match.
        if (text.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

} // namespace

void SimLog(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    // An entry longer than 2047 characters is cut there, and tables compared with it see the cut
    // text.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Log().emplace_back(line);
}

// This is the live log, not a snapshot: later calls appear in it and may invalidate iterators into
// it.
const std::vector<std::string>& SimCallLog() {
    return Log();
}

// Marks taken earlier are plain indexes and lose their meaning here.
void SimClearCallLog() {
    Log().clear();
}

size_t SimCallMark() {
    return Log().size();
}

std::vector<std::string> SimCallsSince(size_t mark, const std::vector<std::string>& prefixes) {
    std::vector<std::string> calls;
    // A mark beyond the end gives an empty result.
    for (size_t i = mark; i < Log().size(); ++i) {
        if (StartsWithAny(Log()[i], prefixes))
            calls.push_back(Log()[i]);
    }
    return calls;
}

std::string SimDiffCalls(const std::vector<std::string>& actual,
                         const std::vector<std::string>& expected) {
    if (actual == expected)
        return std::string();
    std::string out = "calls differ (! marks a mismatch):\n";
    size_t rows = actual.size() > expected.size() ? actual.size() : expected.size();
    for (size_t i = 0; i < rows; ++i) {
        // The reference keeps the chosen string alive for the whole row. With one actual call
        // against two expected, the second row is marked "!" and shows "(none)" as actual.
        const std::string& a = i < actual.size() ? actual[i] : std::string("(none)");
        const std::string& e = i < expected.size() ? expected[i] : std::string("(none)");
        out += (a == e ? "  " : "! ");
        out += "expected: " + e + "\n";
        if (a != e)
            out += "  actual:   " + a + "\n";
    }
    return out;
}
