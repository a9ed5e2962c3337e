// SPDX-License-Identifier: Apache-2.0
#include "rules/web_address.h"

namespace {

// A text shorter than the prefix fails at its terminating zero, which differs from the prefix
// character, so nothing beyond is read.
bool StartsWith(const char* text, const char* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text != *prefix)
            return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(const char* text) {
    if (text == nullptr)
        return false;
    return StartsWith(text, "http:") || StartsWith(text, "https:");
}
