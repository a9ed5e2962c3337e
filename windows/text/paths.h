// SPDX-License-Identifier: Apache-2.0
// The document path and the icon path, both relative to the program's folder.
#pragma once

#include "platform/win32.h"

struct PathParts {
    char drive[3];
    char directory[256];
    char baseName[256];
    char extension[256];
};

// Splits a path by the C runtime's _splitpath rules; each part is cut to 255
// characters. False when the directory was cut (or parts is null): the folder
// a cut directory names is another one. A cut name or extension only names
// no file.
bool SplitPath(const char* path, PathParts* parts);

bool GetProgramFolder(char* out, int size);
bool AppendPath(char* folder, const char* relative, int size);
bool ResolveDocumentPath(const char* argument, char* out, int size);
// ResolveDocumentPath that tells a cut: false when the program's own path, or
// the folder and the argument joined, did not fit. A cut path may name
// another file that exists, so the program never opens one.
bool ResolveWholeDocumentPath(const char* argument, char* out, int size);
bool FileExists(const char* path);

// Composes the icon path for a document into out (512 bytes in the program).
bool ComposeIconPath(const char* documentPath, char* out, int size);
HICON LoadPopupIcon(const char* documentPath);
