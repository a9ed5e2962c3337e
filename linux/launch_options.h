// SPDX-License-Identifier: Apache-2.0
// The option string as the Linux popup reads it: once, at start-up, by the
// rules both programs share, with the bounds of its own that X11 and GTK need.
#pragma once

#include "rules/launch_options.h"

// The largest page width or height a launch gets, whatever it asks for.
enum { MAX_PAGE_SIZE = 16384 };

// Fills options from the option string (null reads as the empty one, a
// longer one is cut at OPTION_STRING_SIZE - 1 characters as on Windows) and
// tells every mistake in it on standard error. A width or height of less than
// 1 reads as 0 (the default), one above MAX_PAGE_SIZE as MAX_PAGE_SIZE, and
// the region holds only with both sizes. False when an option can never work
// as given: a usage error.
bool ReadLaunchOptionsTelling(const char* optionString, LaunchOptions* options);
