// SPDX-License-Identifier: Apache-2.0
// window.external.print(value): the value's text and a line end on standard
// output. The bridge's script hands over what the page's own String(value)
// gives (a toString that throws throws into the page), so the value comes
// here as a string.
#pragma once

#include "linux/popup.h"

#include <string>

// A value from the page as text: a string as it is (every character, a NUL
// too, a lone surrogate as U+FFFD), a number as script's String() writes it,
// an absent value as "undefined", and another value as its string
// conversion; always valid UTF-8.
std::string ScriptValueText(JSCValue* value);

// The bridge's method: the first argument's text.
void PrintMethod(Popup* popup, JSCValue* arguments);
