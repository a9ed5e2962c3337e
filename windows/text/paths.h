// The document path and the icon path, both relative to the program's folder.
#pragma once

#include "platform/win32.h"

struct PathParts {
    char drive[3];
    char directory[256];
    char baseName[256];
    char extension[256];
};

// Splits a path by the C runtime's _splitpath rules; each part is cut to 255 characters.
void SplitPath(const char* path, PathParts* parts);

bool GetProgramFolder(char* out, int size);
bool AppendPath(char* folder, const char* relative, int size);
bool ResolveDocumentPath(const char* argument, char* out, int size);
bool FileExists(const char* path);

// Composes the icon path for a document into out (512 bytes in the program).
bool ComposeIconPath(const char* documentPath, char* out, int size);
HICON LoadPopupIcon(const char* documentPath);
