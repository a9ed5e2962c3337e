// SPDX-License-Identifier: Apache-2.0
#include "text/paths.h"

#include "call_log.h"
#include "sim_kernel_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how a document argument becomes a path and then an icon, on a simulated kernel. The
// program's folder is cut from the module path, the argument is appended to it, and the icon's
// path is composed from that folder with either the document's base name or the icon= option of
// the command line. The simulated kernel is shared by the tests, so it is reset before and after
// each one. Tests that set no module path rely on the one after a reset, which lies in C:\Apps.
class PathsTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
    void TearDown() override { SimResetKernel(); }
};

// The parts keep their punctuation: the drive's colon, the directory's closing separator and the
// extension's dot. Put together in order they give the path again.
struct SplitRow {
    const char* path;
    const char* drive;
    const char* directory;
    const char* baseName;
    const char* extension;
};

void CheckSplit(const SplitRow& row) {
    SCOPED_TRACE(testing::Message() << "path [" << row.path << "]");
    PathParts parts;
    // Filled with X first, so a part that SplitPath leaves unwritten shows up instead of passing
    // as an empty string.
    memset(&parts, 'X', sizeof parts);
    SplitPath(row.path, &parts);
    EXPECT_STREQ(parts.drive, row.drive);
    EXPECT_STREQ(parts.directory, row.directory);
    EXPECT_STREQ(parts.baseName, row.baseName);
    EXPECT_STREQ(parts.extension, row.extension);
}

TEST_F(PathsTest, SplitPathFollowsTheRuntimeRules) {
    // The extension starts at the last dot after the last separator, so page.old.htm gives
    // page.old and .htm, while in dir.d\file the dot belongs to the directory. A name that starts
    // with its only dot is all extension.
    const SplitRow rows[] = {
        {"C:\\Apps\\pop.exe", "C:", "\\Apps\\", "pop", ".exe"},
        {"pop.exe", "", "", "pop", ".exe"},
        {"C:pop", "C:", "", "pop", ""},
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
        {"dir.d\\file", "", "dir.d\\", "file", ""}, // a dot in the directory is no extension
        {"a/b\\c.txt", "", "a/b\\", "c", ".txt"},   // both separators count
        {"page.old.htm", "", "", "page.old", ".htm"},
        {".ico", "", "", "", ".ico"},
        {"C:\\Apps\\", "C:", "\\Apps\\", "", ""},
        {"name.", "", "", "name", "."},
        {"x:y:z", "x:", "", "y:z", ""}, // only the first two characters make a drive
    };
    for (const SplitRow& row : rows)
        CheckSplit(row);
}

TEST_F(PathsTest, SplitPathCutsEachPartTo255Characters) {
    // 302 characters with both separators, so the cut to 255 loses the closing one and the
    // directory part ends in d.
    std::string directory = "\\" + std::string(300, 'd') + "\\";
    std::string path = "C:" + directory + std::string(300, 'b') + "." + std::string(300, 'e');
    PathParts parts;
    SplitPath(path.c_str(), &parts);
    EXPECT_STREQ(parts.drive, "C:");
    EXPECT_EQ(std::string(parts.directory), directory.substr(0, 255));
    EXPECT_EQ(std::string(parts.baseName), std::string(255, 'b'));
    // The dot counts towards the 255, which leaves 254 for the letters.
    EXPECT_EQ(std::string(parts.extension), "." + std::string(254, 'e'));
}

TEST_F(PathsTest, SplitPathKeepsDoubleByteCharactersWhole) {
    // In 932, 0x95 0x5C is one character whose trail byte is a backslash, and
    // a lead byte takes even a dot with it.
    const SplitRow japanese[] = {
        {"C:\\\x95\\x.htm", "C:", "\\", "\x95\\x", ".htm"},
        {"C:\\\x95\\\\x.htm", "C:", "\\\x95\\\\", "x", ".htm"},
        {"\x83\\.htm", "", "", "\x83\\", ".htm"},
        {"a\x81.b", "", "", "a\x81.b", ""},
        {"dir\\a\x81", "", "dir\\", "a\x81", ""}, // a lead byte at the end
    };
    // The code page decides how the same bytes split. In the second row 0x95 is followed by two
    // backslashes: the first is its trail byte and the second the real separator, so the directory
    // ends after that one.
    SimSetCodePage(932);
    for (const SplitRow& row : japanese)
        CheckSplit(row);

    // In 1252 no byte is a lead byte: the backslash after 0x95 separates again, and the dot after
    // 0x81 starts the extension.
    const SplitRow western[] = {
        {"C:\\\x95\\x.htm", "C:", "\\\x95\\", "x", ".htm"},
        {"a\x81.b", "", "", "a\x81", ".b"},
    };
    SimSetCodePage(1252);
    for (const SplitRow& row : western)
        CheckSplit(row);
}

TEST_F(PathsTest, SplitPathOfNullGivesEmptyParts) {
    PathParts parts;
    memset(&parts, 'X', sizeof parts);
    SplitPath(nullptr, &parts);
    EXPECT_STREQ(parts.drive, "");
    EXPECT_STREQ(parts.directory, "");
    EXPECT_STREQ(parts.baseName, "");
    EXPECT_STREQ(parts.extension, "");
}

struct ResolveRow {
    const char* argument;
    const char* documentPath;
};

void CheckResolve(const char* program, const ResolveRow* rows, size_t count) {
    SimSetModulePath(program);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "program " << program << ", argument [" << rows[i].argument << "]");
        char out[256];
        memset(out, 'X', sizeof out);
        EXPECT_TRUE(ResolveDocumentPath(rows[i].argument, out, sizeof out));
        EXPECT_STREQ(out, rows[i].documentPath);
    }
}

TEST_F(PathsTest, ResolveDocumentPathInAppsFolder) {
    const ResolveRow rows[] = {
        {"page.htm", "C:\\Apps\\page.htm"},
        {"help\\page.htm", "C:\\Apps\\help\\page.htm"},
        {"help/page.htm", "C:\\Apps\\help/page.htm"},
        {"\\page.htm", "C:\\Apps\\page.htm"},
        {"\\\\page.htm", "C:\\Apps\\\\page.htm"},
        {"..\\page.htm", "C:\\Apps\\..\\page.htm"},
        {".\\page.htm", "C:\\Apps\\.\\page.htm"},
        {".page.htm", "C:\\Apps.page.htm"},
        {"./page.htm", "C:\\Apps./page.htm"},
        {".", "C:\\Apps."},
        {"C:\\Docs\\page.htm", "C:\\Apps\\C:\\Docs\\page.htm"},
        {"", "C:\\Apps\\"},
    };
    CheckResolve("C:\\Apps\\pop.exe", rows, sizeof rows / sizeof rows[0]);
}

TEST_F(PathsTest, ResolveDocumentPathInRootFolder) {
    // With the program in the root, gluing takes the root's backslash as well, and C:.page.htm
    // names a file relative to the current folder of drive C.
    const ResolveRow rows[] = {
        {"page.htm", "C:\\page.htm"},
        {"\\page.htm", "C:\\page.htm"},
        {".page.htm", "C:.page.htm"},
        {"", "C:\\"},
    };
    CheckResolve("C:\\pop.exe", rows, sizeof rows / sizeof rows[0]);
}

TEST_F(PathsTest, ResolveDocumentPathCutsALongPath) {
    std::string argument(300, 'p');
    char out[256];
    EXPECT_TRUE(ResolveDocumentPath(argument.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), "C:\\Apps\\" + std::string(255 - 8, 'p'));
}

// The whole path or a refusal: false whenever any part of the path was cut.
TEST_F(PathsTest, ResolveWholeDocumentPathTellsACut) {
    // Two limits meet here. The path and its terminator must fit the size: 8 + 247 is 255 and fits
    // 256, 8 + 248 does not. The folder must also fit its split part: a backslash, 253 letters and
    // a backslash are 255, and one letter more is refused even at size 512. A dot argument takes
    // the folder's separator away, so 7 + 1 + 247 is 255 again.
    const struct {
        std::string modulePath;
        std::string argument;
        int size;
        bool whole;
    } rows[] = {
        {"C:\\Apps\\pop.exe", "page.htm", 256, true},
        {"C:\\Apps\\pop.exe", std::string(247, 'p'), 256, true}, // 255 bytes exactly
        {"C:\\Apps\\pop.exe", std::string(248, 'p'), 256, false},
        {"C:\\Apps\\pop.exe", "\\" + std::string(247, 'p'), 256, true}, // one backslash dropped
        {"C:\\Apps\\pop.exe", "." + std::string(247, 'p'), 256, true},  // glued: C:\Apps.pp...
        // The program folder alone fills the path.
        {"C:\\" + std::string(251, 'd') + "\\pop.exe", "", 256, true},
        {"C:\\" + std::string(252, 'd') + "\\pop.exe", "", 256, false},
        // A directory of 255 bytes fits its part of the split; one more does
        // not, however large the path's buffer.
        {"C:\\" + std::string(253, 'd') + "\\pop.exe", "a", 512, true},
        {"C:\\" + std::string(254, 'd') + "\\pop.exe", "a", 512, false},
        // A name too long for its part leaves the folder whole.
        {"C:\\Apps\\" + std::string(300, 'n') + ".exe", "a", 256, true},
        // A program path that fills GetModuleFileNameA's 512 bytes is cut,
        // and where it was cut cannot be told.
        {"C:\\" + std::string(100, 'd') + "\\" + std::string(500, 'n') + ".exe", "a", 512, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.modulePath.size() << "-byte program path, " << row.argument.size()
                     << "-byte argument, size " << row.size);
        SimSetModulePath(row.modulePath.c_str());
        char out[512];
        EXPECT_EQ(ResolveWholeDocumentPath(row.argument.c_str(), out, row.size), row.whole);
        EXPECT_LT(strlen(out), static_cast<size_t>(row.size));
    }
    char out[16] = "kept";
    EXPECT_FALSE(ResolveWholeDocumentPath(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "kept");
}

TEST_F(PathsTest, ResolveDocumentPathRefusesNull) {
    char out[16] = "kept";
    EXPECT_FALSE(ResolveDocumentPath(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "kept");
    EXPECT_FALSE(ResolveDocumentPath("page.htm", nullptr, 16));
    EXPECT_FALSE(GetProgramFolder(nullptr, 16));
}

TEST_F(PathsTest, GetProgramFolderKeepsTheLastSeparator) {
    char out[64];
    EXPECT_TRUE(GetProgramFolder(out, sizeof out));
    EXPECT_STREQ(out, "C:\\Apps\\");
    SimSetModulePath("D:\\a/b\\pop.exe");
    EXPECT_TRUE(GetProgramFolder(out, sizeof out));
    EXPECT_STREQ(out, "D:\\a/b\\");
}

TEST_F(PathsTest, AppendPathAddsOrDropsOneSeparator) {
    const struct {
        const char* folder;
        const char* relative;
        const char* expected;
    } rows[] = {
        {"C:\\Apps", "page.htm", "C:\\Apps\\page.htm"},
        {"C:\\Apps", "\\page.htm", "C:\\Apps\\page.htm"},
        {"C:\\Apps\\", "page.htm", "C:\\Apps\\page.htm"},
        {"C:\\Apps/", "page.htm", "C:\\Apps/\\page.htm"}, // only the backslash is a separator here
        {"", "page.htm", "page.htm"},
        {"", "\\page.htm", "\\page.htm"},
        {"", ".page", ".page"},
        {"C:\\Apps", ".page", "C:\\Apps.page"},
        {"C:\\Apps", "..", "C:\\Apps\\.."},
        {"C:\\Apps", "", "C:\\Apps\\"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.folder << "] + [" << row.relative << "]");
        // AppendPath writes into the folder's own buffer, so each row needs a writable copy, and
        // the size passed is that of the whole buffer, not the room left.
        char folder[64];
        strcpy(folder, row.folder);
        EXPECT_TRUE(AppendPath(folder, row.relative, sizeof folder));
        EXPECT_STREQ(folder, row.expected);
    }
}

TEST_F(PathsTest, AppendPathStaysInsideItsBuffer) {
    // A cut result still returns true. At size 12, C:\Apps\pag is 11 characters and a terminator.
    // At size 9 the dot of .page first takes the folder's backslash away, and then only that dot
    // fits before the terminator.
    const struct {
        const char* folder;
        const char* relative;
        int size;
        const char* expected;
    } rows[] = {
        {"C:\\Apps", "page.htm", 12, "C:\\Apps\\pag"},
        {"C:\\Apps", "page.htm", 8, "C:\\Apps"}, // not even the separator fits
        {"C:\\Apps\\", ".page", 9, "C:\\Apps."},
        {"ab", "cd", 2, "a"}, // a folder that already fills the buffer stays as it is
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "[" << row.folder << "] + [" << row.relative << "] size " << row.size);
        // Sixteen bytes of G stand before the buffer and more than sixteen after it, so a write
        // just outside on either side is noticed.
        char guarded[64 + 32];
        memset(guarded, 'G', sizeof guarded);
        char* folder = guarded + 16;
        strncpy(folder, row.folder, static_cast<size_t>(row.size));
        // strncpy adds no terminator when the source fills the size: ab at size 2 is ended here by
        // hand and becomes a.
        folder[row.size - 1] = 0;
        EXPECT_TRUE(AppendPath(folder, row.relative, row.size));
        EXPECT_STREQ(folder, row.expected);
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(guarded[i], 'G');
            ASSERT_EQ(folder[row.size + i], 'G');
        }
    }
}

TEST_F(PathsTest, AppendPathRefusesUnusableArguments) {
    char folder[8] = "C:";
    EXPECT_FALSE(AppendPath(folder, nullptr, 8));
    EXPECT_FALSE(AppendPath(nullptr, "a", 8));
    EXPECT_FALSE(AppendPath(folder, "a", 1));
    EXPECT_STREQ(folder, "C:");
}

TEST_F(PathsTest, FileExistsForFilesAndFolders) {
    SimAddFile("C:\\Apps\\page.htm", "<html></html>");
    SimAddFolder("C:\\Apps\\help");
    EXPECT_TRUE(FileExists("C:\\Apps\\page.htm"));
    EXPECT_TRUE(FileExists("c:\\apps\\PAGE.HTM"));
    EXPECT_TRUE(FileExists("C:\\Apps\\help"));
    EXPECT_TRUE(FileExists("C:\\Apps\\"));
    EXPECT_FALSE(FileExists("C:\\Apps\\other.htm"));
    EXPECT_FALSE(FileExists("C:\\Apps\\C:\\Docs\\page.htm"));
    EXPECT_FALSE(FileExists(""));
}

struct IconRow {
    const char* argument;
    const char* options; // the command line's third token, or null for none
    const char* iconPath;
};

void CheckIconPaths(const char* program, const IconRow* rows, size_t count) {
    SimSetModulePath(program);
    for (size_t i = 0; i < count; ++i) {
        const IconRow& row = rows[i];
        SCOPED_TRACE(testing::Message()
                     << "program " << program << ", argument [" << row.argument << "], options ["
                     << (row.options ? row.options : "none") << "]");
        // The quotes keep an empty argument as a token of its own, so the options stay the third
        // token.
        std::string line = std::string(program) + " \"" + row.argument + "\"";
        if (row.options != nullptr)
            line += std::string(" ") + row.options;
        // ComposeIconPath is passed no options; it finds icon= on the command line, which must
        // therefore be set before the call.
        SimSetCommandLine(line.c_str());
        char documentPath[256];
        ResolveDocumentPath(row.argument, documentPath, sizeof documentPath);
        char iconPath[512];
        EXPECT_TRUE(ComposeIconPath(documentPath, iconPath, sizeof iconPath));
        EXPECT_STREQ(iconPath, row.iconPath);
    }
}

TEST_F(PathsTest, IconPathInAppsFolder) {
    // Without an option the icon has the document's base name in the program's folder, so
    // help\page.htm gives C:\Apps\page.ico, not a path in help. An option's value is appended as
    // it is, with no .ico added, and an empty one counts as none. For an empty argument .ico keeps
    // the backslash before it, unlike a document argument that starts with a dot.
    const IconRow rows[] = {
        {"page.htm", nullptr, "C:\\Apps\\page.ico"},
        {"help\\page.htm", nullptr, "C:\\Apps\\page.ico"},
        {"page.old.htm", nullptr, "C:\\Apps\\page.old.ico"},
        {"readme", nullptr, "C:\\Apps\\readme.ico"},
        {"page.htm", "icon=my.ico", "C:\\Apps\\my.ico"},
        {"page.htm", "icon=img\\my.ico", "C:\\Apps\\img\\my.ico"},
        {"page.htm", "icon=my", "C:\\Apps\\my"},
        {"page.htm", "icon=", "C:\\Apps\\page.ico"},
        {"", nullptr, "C:\\Apps\\.ico"},
        {"page.htm", "icon=C:\\Icons\\my.ico", "C:\\Apps\\C:\\Icons\\my.ico"},
    };
    CheckIconPaths("C:\\Apps\\pop.exe", rows, sizeof rows / sizeof rows[0]);
}

TEST_F(PathsTest, IconPathInRootFolder) {
    const IconRow rows[] = {
        {"page.htm", nullptr, "C:\\page.ico"},
        {"help\\page.htm", nullptr, "C:\\page.ico"},
        {"page.htm", "icon=my.ico", "C:\\my.ico"},
    };
    CheckIconPaths("C:\\pop.exe", rows, sizeof rows / sizeof rows[0]);
}

// The longest composition: drive (2), directory (255), name and ".ico".
class LongIconPathTest : public PathsTest {
  protected:
    void SetUp() override {
        PathsTest::SetUp();
        // A backslash, 253 letters and a backslash make a directory of 255, the longest that a
        // split part can hold.
        program = "C:\\" + std::string(253, 'd') + "\\pop.exe";
        SimSetModulePath(program.c_str());
        SimSetCommandLine(program.c_str());
    }
    std::string Document(size_t baseLength) {
        return "C:\\" + std::string(253, 'd') + "\\" + std::string(baseLength, 'b') + ".htm";
    }
    std::string program;
};

TEST_F(LongIconPathTest, ExactlyFittingCompositionIsComposed) {
    char guarded[512 + 32];
    memset(guarded, 'G', sizeof guarded);
    char* out = guarded + 16;
    // 2 + 255 + 250 + 4 is 511, which leaves the last of the 512 bytes for the terminator.
    EXPECT_TRUE(ComposeIconPath(Document(250).c_str(), out, 512));
    EXPECT_EQ(strlen(out), 511u);
    EXPECT_EQ(std::string(out).substr(507), ".ico");
    EXPECT_EQ(guarded[16 + 512], 'G');
}

TEST_F(LongIconPathTest, TooLongCompositionLoadsNoIcon) {
    char guarded[512 + 32];
    memset(guarded, 'G', sizeof guarded);
    char* out = guarded + 16;
    EXPECT_FALSE(ComposeIconPath(Document(251).c_str(), out, 512));
    EXPECT_STREQ(out, "");
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(guarded[i], 'G');
        ASSERT_EQ(out[512 + i], 'G');
    }

    // A cut path could name another file that exists; none is looked for.
    std::string cut = std::string(Document(251)).substr(0, 2 + 255) + std::string(251, 'b');
    // The drive and directory are 257 characters; with 251 letters and .ic they make 511, just
    // what a cut to the buffer would name. A valid icon stands there as bait.
    SimAddFile((cut + ".ic").c_str(), SimMakeIconFile(16, 16));
    size_t mark = SimCallMark();
    EXPECT_EQ(LoadPopupIcon(Document(251).c_str()), nullptr);
    // A null icon alone could also mean a failed load; the call log shows that none was tried.
    EXPECT_TRUE(SimCallsSince(mark, {"LoadImageA"}).empty());
}

TEST_F(LongIconPathTest, TooLongIconOptionLoadsNoIcon) {
    // The value follows the 257 characters of the program's folder: 257 + 255 is 512 and too long,
    // while 257 + 254 is 511 and fits.
    SimSetCommandLine((program + " page.htm icon=" + std::string(255, 'i')).c_str());
    char out[512];
    EXPECT_FALSE(ComposeIconPath(Document(1).c_str(), out, sizeof out));
    SimSetCommandLine((program + " page.htm icon=" + std::string(254, 'i')).c_str());
    EXPECT_TRUE(ComposeIconPath(Document(1).c_str(), out, sizeof out));
}

TEST_F(PathsTest, LoadPopupIconLoadsTheIconFile) {
    SimSetCommandLine("C:\\Apps\\pop.exe help\\page.htm");
    SimAddFile("C:\\Apps\\page.ico", SimMakeIconFile(16, 16));
    SimAddFile("C:\\Apps\\help\\page.ico", "not this one");
    size_t mark = SimCallMark();
    HICON icon = LoadPopupIcon("C:\\Apps\\help\\page.htm");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SimIconSourceFile(icon), "C:\\Apps\\page.ico");
    // The log line ends with the handle returned, known only at run time, so the expected text is
    // built from the icon just loaded.
    std::vector<std::string> expected = {
        "LoadImageA(NULL, \"C:\\Apps\\page.ico\", 1, 16, 16, 0x10) = " + [&] {
            char text[32];
            snprintf(text, sizeof text, "0x%llX",
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
            return std::string(text);
        }()};
    std::vector<std::string> calls = SimCallsSince(mark, {"LoadImageA"});
    EXPECT_EQ(SimDiffCalls(calls, expected), "");
}

TEST_F(PathsTest, LoadPopupIconGivesNullWithoutAValidIcon) {
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"missing", ""},
        {"empty", ""},
        {"not an icon", "<html>"},
        {"32 x 32", SimMakeIconFile(32, 32)},
        {"truncated", SimMakeIconFile(16, 16).substr(0, 60)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Resetting removes the icon file of the row before, so the missing row and each later one
        // start without it. The command line is set after the reset for the same reason.
        SimResetKernel();
        SimSetCommandLine("C:\\Apps\\pop.exe page.htm");
        if (strcmp(row.name, "missing") != 0)
            SimAddFile("C:\\Apps\\page.ico", row.content);
        EXPECT_EQ(LoadPopupIcon("C:\\Apps\\page.htm"), nullptr);
    }
    EXPECT_EQ(LoadPopupIcon(nullptr), nullptr);
}

} // namespace
