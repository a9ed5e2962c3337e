// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's call log: one line per simulated call, with its arguments,
// in the form Name(arg, arg, ...). Tests compare stretches of it against tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Appends one entry, printf style.
void SimLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

const std::vector<std::string>& SimCallLog();
void SimClearCallLog();
// A position in the log, for SimCallsSince.
size_t SimCallMark();
// The entries from mark on whose text starts with one of the prefixes
// (all entries when prefixes is empty).
std::vector<std::string> SimCallsSince(size_t mark, const std::vector<std::string>& prefixes = {});
// Empty when equal; otherwise a side-by-side listing of both sequences.
std::string SimDiffCalls(const std::vector<std::string>& actual,
                         const std::vector<std::string>& expected);
