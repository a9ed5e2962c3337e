// SPDX-License-Identifier: Apache-2.0
// A number as the page's script writes it with String(): both programs turn
// a value that is not a string into the same text, in no locale.
#pragma once

#include <string>

// The shortest digits that read back as the same double, laid out as
// script's Number-to-String does: "1.5" (never "1,5"), "100", "1e+21",
// "1.5e-7", "0.000001", "-0" as "0", "NaN", "Infinity", "-Infinity".
std::string ScriptNumberText(double value);
