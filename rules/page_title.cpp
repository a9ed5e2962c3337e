// SPDX-License-Identifier: Apache-2.0
#include "rules/page_title.h"

#include "rules/option_string.h"

namespace {

// Reads up to the terminating zero, so the caller must rule out null first.
bool ContainsBackslash(const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '\\')
            return true;
    }
    return false;
}

} // namespace

bool IsProperTitle(const char* title, const char* documentArgument) {
    // This test has to stay ahead of ContainsBackslash, which dereferences the pointer. A null
    // title is simply not proper.
    if (title == nullptr)
        return false;
    if (ContainsBackslash(title))
        return false;
    return !RepeatsDocumentArgument(title, documentArgument);
}

bool RepeatsDocumentArgument(const char* title, const char* documentArgument) {
    return title != nullptr && IsOptionWord(title, documentArgument);
}
