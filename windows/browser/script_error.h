// SPDX-License-Identifier: Apache-2.0
// What a script error in the page was, in one line for standard error, read
// from the error event that the control leaves on the page's window when it
// asks its host whether to show its own error dialog.
#pragma once

#include "platform/win32.h"

#include "rules/script_error_line.h"

#include <string>

// "corvale: script error: MESSAGE (URL, line N)", from the document the
// control passes (VT_UNKNOWN or VT_DISPATCH), through its window's event and
// that event's errorMessage, errorUrl and errorLine. What cannot be read is
// left out; line breaks and other control characters in the page's text
// become blanks; a long line is cut at a whole character. No document gives
// the bare "corvale: script error".
std::string DescribeScriptError(const VARIANT* document);
