// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the paths made from the program's own location:
// GetProgramFolder, ResolveDocumentPath and ComposeIconPath, for any module
// path, first argument and "icon" option, in the single-byte and the
// double-byte code page. Checks every output stays inside its buffer and
// zero-terminated, and that the paths are the program folder joined to the
// argument, and the folder followed by the icon's file name.
#include "fuzz_support.h"

#include "call_log.h"
#include "sim_kernel_control.h"
#include "path_model.h"
#include "text/paths.h"

namespace {

// The program folder as the split of the module path gives it.
void ExpectedFolder(const char* modulePath, char* folder, int size) {
    static PathParts parts;
    SplitPath(modulePath, &parts);
    folder[0] = 0;
    AppendCut(folder, parts.drive, size);
    AppendCut(folder, parts.directory, size);
}

void CheckDocumentPath(const char* modulePath, const char* argument, int size) {
    GuardedBuffer out(size);
    bool resolved = ResolveDocumentPath(argument, out.Data(), size);
    FUZZ_CHECK(out.GuardsIntact(), "document path, size %d", size);
    FUZZ_CHECK(resolved, "ResolveDocumentPath refused '%s'", argument);
    int length = out.TerminatedLength();
    FUZZ_CHECK(length >= 0 && length <= size - 1, "length %d in %d bytes", length, size);
    if (size < 2)
        return;
    static char expected[1100];
    ExpectedFolder(modulePath, expected, size);
    ExpectedJoin(expected, argument, size);
    FUZZ_CHECK(strcmp(expected, out.Data()) == 0, "'%s' in '%s' gave '%s', expected '%s'", argument,
               modulePath, out.Data(), expected);

    GuardedBuffer untouched(size);
    FUZZ_CHECK(!ResolveDocumentPath(nullptr, untouched.Data(), size) && untouched.Untouched(),
               "null argument");
    FUZZ_CHECK(!ResolveDocumentPath(argument, nullptr, size), "null output");
}

void CheckIconPath(const char* modulePath, const char* documentPath, const char* icon, int size) {
    GuardedBuffer out(size);
    bool composed = ComposeIconPath(documentPath, out.Data(), size);
    FUZZ_CHECK(out.GuardsIntact(), "icon path, size %d", size);
    if (size < 1)
        return;
    int length = out.TerminatedLength();
    FUZZ_CHECK(length >= 0 && length <= size - 1, "length %d in %d bytes", length, size);

    static char expected[2100];
    ExpectedFolder(modulePath, expected, sizeof expected);
    if (icon[0]) {
        AppendCut(expected, icon, sizeof expected);
    } else {
        static PathParts document;
        SplitPath(documentPath, &document);
        AppendCut(expected, document.baseName, sizeof expected);
        AppendCut(expected, ".ico", sizeof expected);
    }
    // A path too long for the buffer is the program's to cut or to give up on.
    if (strlen(expected) > static_cast<size_t>(size - 1))
        return;
    FUZZ_CHECK(composed && strcmp(expected, out.Data()) == 0,
               "document '%s', icon '%s' gave %d '%s', expected '%s'", documentPath, icon, composed,
               out.Data(), expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    SimSetCodePage(input.Byte() & 1 ? 932 : 1252);
    // The folder is written before the join, and the join appends to it: the
    // buffer must hold at least the terminating zero.
    int documentSize = input.Size(300);
    if (documentSize < 1)
        documentSize = 1;
    int iconSize = input.Size(600);
    static char modulePath[260];
    static char argument[700];
    static char icon[700];
    input.TextUntil('\n', modulePath, sizeof modulePath);
    input.TextUntil('\n', argument, sizeof argument);
    input.RestAsText(icon, sizeof icon);
    // The icon value reaches the program through the option string, which
    // ends at a blank and gives "&" its own meaning.
    icon[strcspn(icon, " &\"")] = 0;
    static char commandLine[1500];
    snprintf(commandLine, sizeof commandLine, "prog.exe page.htm icon=%s", icon);
    SimSetModulePath(modulePath);
    SimSetCommandLine(commandLine);

    CheckDocumentPath(modulePath, argument, documentSize);
    // The icon path is made from the document path as the program holds it.
    static char documentPath[256];
    ResolveDocumentPath(argument, documentPath, sizeof documentPath);
    static char iconValue[256];
    iconValue[0] = 0;
    AppendCut(iconValue, icon, sizeof iconValue);
    CheckIconPath(modulePath, documentPath, iconValue, iconSize);
    SimClearCallLog();
    return 0;
}
