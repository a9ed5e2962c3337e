// SPDX-License-Identifier: Apache-2.0
// The document path and the icon path, both relative to the program's folder.
#include "text/paths.h"

#include "text/bounded_text.h"
#include "text/launch_options.h"

namespace {

const int MODULE_PATH_SIZE = 512;
const char ICON_EXTENSION[] = ".ico";

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

char LastChar(const char* text) {
    if (text[0] == 0)
        return 0;
    int i = 0;
    while (text[i + 1] != 0)
        ++i;
    return text[i];
}

// Copies the characters [from, to) of text into a part of 256 bytes; false
// when they were cut.
bool CopyPart(char* part, int partSize, const char* text, int from, int to) {
    BoundedCopyN(part, text + from, to - from, partSize);
    return to - from < partSize;
}

// False when the program's folder may be wrong: its path filled the buffer
// (the cut may lie inside the folder) or the folder's part of it was cut.
bool SplitModulePath(PathParts* parts) {
    char modulePath[MODULE_PATH_SIZE] = {};
    DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), modulePath, MODULE_PATH_SIZE);
    // The call leaves no terminating zero when the path fills the buffer.
    modulePath[MODULE_PATH_SIZE - 1] = 0;
    const bool whole = SplitPath(modulePath, parts);
    return whole && length < static_cast<DWORD>(MODULE_PATH_SIZE);
}

// The program folder into out; false when any of it was cut.
bool CopyProgramFolder(char* out, int size) {
    PathParts parts;
    bool whole = SplitModulePath(&parts);
    whole = BoundedCopy(out, parts.drive, size) == 1 && whole;
    return BoundedAppend(out, parts.directory, size) == 1 && whole;
}

// AppendPath's join: -1 when an argument is unusable (nothing is written),
// 0 when the result was cut, 1 when it is whole.
int JoinPath(char* folder, const char* relative, int size) {
    if (folder == nullptr || relative == nullptr || size < 2)
        return -1;

    // ".name" and "./name" are glued to the folder's own name.
    bool singleDot = relative[0] == '.' && relative[1] != '.' && relative[1] != '\\';
    if (singleDot) {
        if (LastChar(folder) == '\\') {
            int length = 0;
            while (folder[length] != 0)
                ++length;
            folder[length - 1] = 0;
        }
        return BoundedAppend(folder, relative, size);
    }

    int whole = 1;
    if (folder[0] != 0) {
        if (LastChar(folder) != '\\' && relative[0] != '\\')
            whole = BoundedAppend(folder, "\\", size);
        if (LastChar(folder) == '\\' && relative[0] == '\\')
            ++relative;
    }
    return BoundedAppend(folder, relative, size) == 1 ? whole : 0;
}

} // namespace

bool SplitPath(const char* path, PathParts* parts) {
    if (parts == nullptr)
        return false;
    parts->drive[0] = 0;
    parts->directory[0] = 0;
    parts->baseName[0] = 0;
    parts->extension[0] = 0;
    if (path == nullptr)
        return true;

    if (path[0] != 0 && path[1] == ':') {
        BoundedCopyN(parts->drive, path, 2, sizeof parts->drive);
        path += 2;
    }

    // A lead byte takes its trail byte with it, so a trail byte of 0x5C or
    // 0x2E is neither a separator nor a dot.
    int nameStart = 0;
    int lastDot = -1;
    int end = 0;
    while (path[end] != 0) {
        unsigned char ch = static_cast<unsigned char>(path[end]);
        if (IsDBCSLeadByte(ch) && path[end + 1] != 0) {
            end += 2;
            continue;
        }
        if (IsSeparator(path[end]))
            nameStart = end + 1;
        else if (path[end] == '.')
            lastDot = end;
        ++end;
    }

    const bool folderWhole =
        CopyPart(parts->directory, sizeof parts->directory, path, 0, nameStart);
    if (lastDot >= nameStart) {
        CopyPart(parts->baseName, sizeof parts->baseName, path, nameStart, lastDot);
        CopyPart(parts->extension, sizeof parts->extension, path, lastDot, end);
        return folderWhole;
    }
    CopyPart(parts->baseName, sizeof parts->baseName, path, nameStart, end);
    return folderWhole;
}

bool GetProgramFolder(char* out, int size) {
    if (out == nullptr)
        return false;
    CopyProgramFolder(out, size);
    return true;
}

bool AppendPath(char* folder, const char* relative, int size) {
    return JoinPath(folder, relative, size) >= 0;
}

bool ResolveDocumentPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr)
        return false;
    ResolveWholeDocumentPath(argument, out, size);
    return true;
}

bool ResolveWholeDocumentPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr)
        return false;
    const bool folderWhole = CopyProgramFolder(out, size);
    return JoinPath(out, argument, size) == 1 && folderWhole;
}

bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A composition that does not fit leaves out empty and gives false: a cut
// path could name a different file that exists.
bool ComposeIconPath(const char* documentPath, char* out, int size) {
    if (documentPath == nullptr || out == nullptr || size < 1)
        return false;
    LaunchOptions options;
    ReadCommandLineOption("icon", &options);
    const char* iconOption = options.icon;

    PathParts program;
    SplitModulePath(&program);
    PathParts document;
    SplitPath(documentPath, &document);

    bool fits = BoundedCopy(out, program.drive, size) == 1;
    fits = fits && BoundedAppend(out, program.directory, size) == 1;
    if (iconOption[0] != 0) {
        fits = fits && BoundedAppend(out, iconOption, size) == 1;
    } else {
        fits = fits && BoundedAppend(out, document.baseName, size) == 1;
        fits = fits && BoundedAppend(out, ICON_EXTENSION, size) == 1;
    }
    if (!fits)
        out[0] = 0;
    return fits;
}

HICON LoadPopupIcon(const char* documentPath) {
    char iconPath[MODULE_PATH_SIZE];
    if (!ComposeIconPath(documentPath, iconPath, MODULE_PATH_SIZE))
        return nullptr;
    HANDLE icon = LoadImageA(nullptr, iconPath, IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
    return static_cast<HICON>(icon);
}
