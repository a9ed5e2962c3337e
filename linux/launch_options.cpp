// SPDX-License-Identifier: Apache-2.0
#include "linux/launch_options.h"

#include "rules/bounded_copy.h"

#include <cstdio>
#include <cstring>

namespace {

void TellOnStandardError(const char* line, size_t length) {
    fprintf(stderr, "%.*s\n", static_cast<int>(length), line);
}

// X11 keeps a window's size and place in 16 bits, and a window manager asked
// for a frame beyond them misbehaves (openbox spun and crashed on a width of
// 99999999). A page this size is larger than any screen, and every position
// derived from it (centred, in a corner, on the slide's path) stays far from
// the limits of an int.
int PageSize(int asked) {
    if (asked < 1)
        return 0;
    return asked < MAX_PAGE_SIZE ? asked : MAX_PAGE_SIZE;
}

} // namespace

bool ReadLaunchOptionsTelling(const char* optionString, LaunchOptions* options) {
    const char* given = optionString != nullptr ? optionString : "";
    // The same bound as the Windows command line's option token.
    char text[OPTION_STRING_SIZE] = {};
    BoundedCopy(text, given, OPTION_STRING_SIZE);
    const bool cut = strlen(given) >= OPTION_STRING_SIZE;
    const bool usable = TellOptionMistakes(text, cut, TellOnStandardError);
    ReadLaunchOptions(text, options);
    options->width = PageSize(options->width);
    options->height = PageSize(options->height);
    // A shape of no size would hide the whole popup.
    options->region = options->region && options->width > 0 && options->height > 0;
    return usable;
}
