// The document path and the icon path, both relative to the program's folder.
#include "text/paths.h"

#include "text/bounded_text.h"
#include "text/launch_options.h"

namespace {

const int MODULE_PATH_SIZE = 512;
const int OPTION_VALUE_SIZE = 256;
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

// Copies the characters [from, to) of text into a part of 256 bytes.
void CopyPart(char* part, int partSize, const char* text, int from, int to) {
    BoundedCopyN(part, text + from, to - from, partSize);
}

void SplitModulePath(PathParts* parts) {
    char modulePath[MODULE_PATH_SIZE] = {};
    GetModuleFileNameA(GetModuleHandleA(nullptr), modulePath, MODULE_PATH_SIZE);
    // The call leaves no terminating zero when the path fills the buffer.
    modulePath[MODULE_PATH_SIZE - 1] = 0;
    SplitPath(modulePath, parts);
}

} // namespace

void SplitPath(const char* path, PathParts* parts) {
    if (parts == nullptr)
        return;
    parts->drive[0] = 0;
    parts->directory[0] = 0;
    parts->baseName[0] = 0;
    parts->extension[0] = 0;
    if (path == nullptr)
        return;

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

    CopyPart(parts->directory, sizeof parts->directory, path, 0, nameStart);
    if (lastDot >= nameStart) {
        CopyPart(parts->baseName, sizeof parts->baseName, path, nameStart, lastDot);
        CopyPart(parts->extension, sizeof parts->extension, path, lastDot, end);
        return;
    }
    CopyPart(parts->baseName, sizeof parts->baseName, path, nameStart, end);
}

bool GetProgramFolder(char* out, int size) {
    if (out == nullptr)
        return false;
    PathParts parts;
    SplitModulePath(&parts);
    BoundedCopy(out, parts.drive, size);
    BoundedAppend(out, parts.directory, size);
    return true;
}

bool AppendPath(char* folder, const char* relative, int size) {
    if (folder == nullptr || relative == nullptr || size < 2)
        return false;

    // ".name" and "./name" are glued to the folder's own name.
    bool singleDot = relative[0] == '.' && relative[1] != '.' && relative[1] != '\\';
    if (singleDot) {
        if (LastChar(folder) == '\\') {
            int length = 0;
            while (folder[length] != 0)
                ++length;
            folder[length - 1] = 0;
        }
        BoundedAppend(folder, relative, size);
        return true;
    }

    if (folder[0] != 0) {
        if (LastChar(folder) != '\\' && relative[0] != '\\')
            BoundedAppend(folder, "\\", size);
        if (LastChar(folder) == '\\' && relative[0] == '\\')
            ++relative;
    }
    BoundedAppend(folder, relative, size);
    return true;
}

bool ResolveDocumentPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr)
        return false;
    GetProgramFolder(out, size);
    AppendPath(out, argument, size);
    return true;
}

bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A composition that does not fit leaves out empty and gives false: a cut
// path could name a different file that exists.
bool ComposeIconPath(const char* documentPath, char* out, int size) {
    if (documentPath == nullptr || out == nullptr || size < 1)
        return false;
    char iconOption[OPTION_VALUE_SIZE] = {};
    GetLaunchOption("icon", iconOption, OPTION_VALUE_SIZE);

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
