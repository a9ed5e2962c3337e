// SPDX-License-Identifier: Apache-2.0
// A plain reading of the path-joining rules, for the path fuzz targets to
// compare the program's answers against.
#pragma once

#include <cstring>

inline bool EndsWithBackslash(const char* text) {
    size_t length = strlen(text);
    return length > 0 && text[length - 1] == '\\';
}

// Appends with the cut of a buffer of size bytes.
inline void AppendCut(char* text, const char* tail, int size) {
    size_t length = strlen(text);
    while (*tail && static_cast<int>(length) < size - 1)
        text[length++] = *tail++;
    text[length] = 0;
}

// Joins relative to folder in folder's buffer of size bytes, step by step,
// each append cut to the buffer.
inline void ExpectedJoin(char* folder, const char* relative, int size) {
    bool singleDot = relative[0] == '.' && relative[1] != '.' && relative[1] != '\\';
    if (singleDot) {
        if (EndsWithBackslash(folder))
            folder[strlen(folder) - 1] = 0;
        AppendCut(folder, relative, size);
        return;
    }
    if (folder[0]) {
        if (!EndsWithBackslash(folder) && relative[0] != '\\')
            AppendCut(folder, "\\", size);
        if (EndsWithBackslash(folder) && relative[0] == '\\')
            ++relative;
    }
    AppendCut(folder, relative, size);
}
