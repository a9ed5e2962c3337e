// SPDX-License-Identifier: Apache-2.0
#include "rules/exit_code.h"

// Gives the page's number if in range and unchanged by truncation: 2.5 becomes 2, so 0.
int PageExitCode(bool isNumber, double value) {
    if (!isNumber)
        return 0;
    // Also false for NaN.
    if (!(value >= 0 && value <= 255))
        return 0;
    const int code = static_cast<int>(value);
    if (static_cast<double>(code) != value)
        return 0;
    return code;
}
