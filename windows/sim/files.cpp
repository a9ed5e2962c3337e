// SPDX-License-Identifier: Apache-2.0
// The simulated file system: a table of files (with contents) and folders,
// looked up with Windows' path rules.
#include "fault_points.h"
#include "call_log.h"
#include "kernel_internal.h"
#include "sim_kernel_control.h"
#include "threads_internal.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct FileEntry {
    bool folder = false;
    std::string content;
};

std::map<std::string, FileEntry>& Table() {
    static std::map<std::string, FileEntry> table = {{"c:", FileEntry{true, ""}}};
    return table;
}

// Files added by their Unicode name (SimAddTypedFile), keyed by it in UTF-8.
std::map<std::string, FileEntry>& TypedTable() {
    static std::map<std::string, FileEntry> table;
    return table;
}

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// Cuts a path into its segments, folding ASCII letters to lower case. A
// double-byte character of the ANSI code page stays whole: its trail byte is
// neither a separator nor a letter. A UTF-8 path has no such bytes.
std::vector<std::string> Segments(const char* path, bool utf8) {
    std::vector<std::string> segments;
    std::string current;
    for (const char* p = path; *p != 0; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (!utf8 && SimIsLeadByteInAnsiPage(ch) && p[1] != 0) {
            current += *p;
            current += *++p;
            continue;
        }
        if (IsSeparator(*p)) {
            segments.push_back(current);
            current.clear();
            continue;
        }
        current += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : *p;
    }
    segments.push_back(current);
    return segments;
}

bool IsDriveSegment(const std::string& segment) {
    return segment.size() == 2 && segment[1] == ':';
}

// A path's segments as the table keys them: empty segments dropped, "."
// dropped, ".." removing the segment before it (never the drive).
std::vector<std::string> KeySegments(const char* path, bool utf8 = false) {
    std::vector<std::string> kept;
    for (const std::string& segment : Segments(path, utf8)) {
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!kept.empty() && !IsDriveSegment(kept.back()))
                kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }
    return kept;
}

// The first count segments joined by one backslash.
std::string Join(const std::vector<std::string>& segments, size_t count) {
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            key += '\\';
        key += segments[i];
    }
    return key;
}

std::string KeyOf(const char* path, bool utf8 = false) {
    std::vector<std::string> segments = KeySegments(path, utf8);
    return Join(segments, segments.size());
}

bool EndsWithSeparator(const char* path) {
    std::string text = path;
    return !text.empty() && IsSeparator(text.back());
}

// Adds the entry for a path, and a folder for every segment above it (not
// split at a trail byte that happens to be a backslash).
FileEntry& AddEntry(const char* path) {
    std::vector<std::string> segments = KeySegments(path);
    for (size_t count = 1; count < segments.size(); ++count)
        Table()[Join(segments, count)].folder = true;
    return Table()[Join(segments, segments.size())];
}

// The typed file an ANSI path names: the path as the system widens it in
// the ANSI code page, then the name it gives.
const FileEntry* FindTyped(const char* path) {
    const std::string name = SimWideToUtf8(SimAnsiToWide(path));
    auto found = TypedTable().find(KeyOf(name.c_str(), true));
    return found != TypedTable().end() ? &found->second : nullptr;
}

const FileEntry* Find(const char* path) {
    if (path == nullptr)
        return nullptr;
    std::string key = KeyOf(path);
    if (key.empty())
        return nullptr;
    auto found = Table().find(key);
    if (found == Table().end()) {
        const FileEntry* typed = FindTyped(path);
        if (typed == nullptr || (!typed->folder && EndsWithSeparator(path)))
            return nullptr;
        return typed;
    }
    // "file\" names no file, as on Windows.
    if (!found->second.folder && EndsWithSeparator(path))
        return nullptr;
    return &found->second;
}

} // namespace

void SimResetFiles() {
    Table().clear();
    Table()["c:"].folder = true;
    TypedTable().clear();
}

void SimAddTypedFile(const char* utf8Path, const std::string& content) {
    std::vector<std::string> segments = KeySegments(utf8Path, true);
    for (size_t count = 1; count < segments.size(); ++count)
        TypedTable()[Join(segments, count)].folder = true;
    FileEntry& entry = TypedTable()[Join(segments, segments.size())];
    entry.folder = false;
    entry.content = content;
}

void SimAddFile(const char* path, const std::string& content) {
    FileEntry& entry = AddEntry(path);
    entry.folder = false;
    entry.content = content;
}

void SimAddFolder(const char* path) {
    FileEntry& entry = AddEntry(path);
    entry.folder = true;
    entry.content.clear();
}

bool SimReadFile(const char* path, std::string* content) {
    const FileEntry* entry = Find(path);
    if (entry == nullptr || entry->folder)
        return false;
    if (content != nullptr)
        *content = entry->content;
    return true;
}

bool SimIsFolder(const char* path) {
    const FileEntry* entry = Find(path);
    return entry != nullptr && entry->folder;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
    if (SimFailsHere("GetFileAttributesA"))
        return INVALID_FILE_ATTRIBUTES;
    const FileEntry* entry = Find(fileName);
    DWORD result = INVALID_FILE_ATTRIBUTES;
    if (entry != nullptr)
        result = entry->folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (entry == nullptr)
        SimSetLastError(ERROR_FILE_NOT_FOUND);
    SimLog("GetFileAttributesA(%s) = 0x%08X", SimLogText(fileName).c_str(),
           static_cast<unsigned>(result));
    return result;
}
