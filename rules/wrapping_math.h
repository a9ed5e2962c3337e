// SPDX-License-Identifier: Apache-2.0
// Window sizes and positions reach the popup from the command line as any
// 32-bit number, so sums and differences of them wrap as 32-bit arithmetic
// does instead of overflowing.
#pragma once

inline int Add32(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

inline int Sub32(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}
