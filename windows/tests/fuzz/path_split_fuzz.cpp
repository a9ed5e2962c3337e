// SPDX-License-Identifier: Apache-2.0
// Fuzz target for SplitPath and AppendPath, in the single-byte and the
// double-byte code page of the simulated desktop. Checks every part stays
// inside its field and zero-terminated, the parts put together give back the
// path when nothing was cut, and AppendPath keeps the folder's buffer bounded
// and matches the joining rules.
#include "fuzz_support.h"

#include "call_log.h"
#include "sim_kernel_control.h"
#include "path_model.h"
#include "text/paths.h"

namespace {

// Fuzzes the splitting and joining of paths with two texts taken from one input, a folder and a
// relative path. Both texts go through the split check, and then the second is appended to the
// first in a buffer whose size the input also picks. The code page is set before either routine
// runs, and it decides how much of the split can be checked byte by byte. Expected joins come from
// the model in path_model.h, while splits are judged by rejoining the parts.
bool TerminatedInside(const char* field, size_t size) {
    return memchr(field, 0, size) != nullptr;
}

void CheckSplit(const char* path, bool singleByte) {
    // The fill bytes are nonzero, so a field left without a terminator shows up. The guards notice
    // only writes outside the whole struct, not from one field into the next.
    GuardedBuffer frame(sizeof(PathParts));
    PathParts* parts = reinterpret_cast<PathParts*>(frame.Data());
    SplitPath(path, parts);
    FUZZ_CHECK(frame.GuardsIntact(), "split of '%s' wrote outside the parts", path);
    FUZZ_CHECK(TerminatedInside(parts->drive, sizeof parts->drive), "drive");
    FUZZ_CHECK(TerminatedInside(parts->directory, sizeof parts->directory), "directory");
    FUZZ_CHECK(TerminatedInside(parts->baseName, sizeof parts->baseName), "base name");
    FUZZ_CHECK(TerminatedInside(parts->extension, sizeof parts->extension), "extension");

    bool hasDrive = path[0] && path[1] == ':';
    FUZZ_CHECK(strlen(parts->drive) == (hasDrive ? 2u : 0u), "drive '%s' of '%s'", parts->drive,
               path);
    // Up to 255 bytes nothing may be cut, so the parts must rejoin exactly; beyond that a field
    // may hold less than its share.
    if (strlen(path) > 255)
        return;
    static char joined[1100];
    snprintf(joined, sizeof joined, "%s%s%s%s", parts->drive, parts->directory, parts->baseName,
             parts->extension);
    FUZZ_CHECK(strcmp(joined, path) == 0, "'%s' split into '%s' '%s' '%s' '%s'", path, parts->drive,
               parts->directory, parts->baseName, parts->extension);
    FUZZ_CHECK(parts->extension[0] == 0 || parts->extension[0] == '.', "extension '%s'",
               parts->extension);
    // In code page 932 the second byte of a character can equal the backslash, so the bytewise
    // searches below would report false separators.
    if (!singleByte)
        return;
    size_t directoryLength = strlen(parts->directory);
    // An empty directory counts as ending in a separator, so a bare file name passes.
    char lastOfDirectory = directoryLength ? parts->directory[directoryLength - 1] : '\\';
    FUZZ_CHECK(lastOfDirectory == '\\' || lastOfDirectory == '/', "directory '%s'",
               parts->directory);
    FUZZ_CHECK(!strpbrk(parts->baseName, "\\/"), "base name '%s'", parts->baseName);
    if (parts->extension[0] == 0) {
        FUZZ_CHECK(!strchr(parts->baseName, '.'), "base name '%s' without extension",
                   parts->baseName);
        // Stopping here also keeps extension + 1 below from pointing past the terminator of an
        // empty extension.
        return;
    }
    // Only the last dot starts the extension: "a.b.c" must give "a.b" and ".c".
    FUZZ_CHECK(!strpbrk(parts->extension, "\\/") && !strchr(parts->extension + 1, '.'),
               "extension '%s'", parts->extension);
}

void CheckAppend(const char* folderText, const char* relative, int size) {
    GuardedBuffer folder(size);
    folder.Preset(folderText);
    static unsigned char before[1100];
    folder.CopyTo(before);

    bool joined = AppendPath(folder.Data(), relative, size);
    FUZZ_CHECK(folder.GuardsIntact(), "append of '%s' to '%s', size %d", relative, folderText,
               size);
    if (size < 2) {
        FUZZ_CHECK(!joined && folder.Equals(before), "size %d", size);
        return;
    }
    FUZZ_CHECK(joined, "append refused");
    int length = folder.TerminatedLength();
    FUZZ_CHECK(length >= 0 && length <= size - 1, "length %d in %d bytes", length, size);

    static char expected[1100];
    // Starts from the preset folder, already cut to size, rather than from folderText. With size
    // 6, "ab" and "cdef" must give "ab\cd".
    memcpy(expected, before, size);
    ExpectedJoin(expected, relative, size);
    FUZZ_CHECK(strcmp(expected, folder.Data()) == 0, "'%s' + '%s' (size %d) gave '%s', not '%s'",
               folderText, relative, size, folder.Data(), expected);

    FUZZ_CHECK(!AppendPath(nullptr, relative, size), "null folder");
    // The folder now holds the joined text, so a new snapshot is needed to show that a null
    // relative text changes nothing.
    folder.CopyTo(before);
    FUZZ_CHECK(!AppendPath(folder.Data(), nullptr, size) && folder.Equals(before),
               "null relative text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    bool singleByte = (input.Byte() & 1) == 0;
    SimSetCodePage(singleByte ? 1252 : 932);
    int bufferSize = input.Size(1024);
    static char folder[1100];
    static char relative[1100];
    // The first newline ends the folder, so only the relative text can contain one.
    input.TextUntil('\n', folder, sizeof folder);
    input.RestAsText(relative, sizeof relative);

    CheckSplit(folder, singleByte);
    CheckSplit(relative, singleByte);
    CheckAppend(folder, relative, bufferSize);
    SimClearCallLog();
    return 0;
}
