// SPDX-License-Identifier: Apache-2.0
// Checks of the simulated kernel where it must behave as the system does for
// the program's tests to mean anything.
#include "call_log.h"
#include "sim_kernel_control.h"
#include "win32_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The reset before each test supplies the defaults that the tests count on, such as code page 1252
// and no shell library. The one afterwards keeps changed settings from reaching other suites in
// the same program.
class SimKernelTest : public testing::Test {
  protected:
    void SetUp() override { SimResetKernel(); }
    void TearDown() override { SimResetKernel(); }
};

TEST_F(SimKernelTest, ModuleFileNameIsCutLikeTheSystemCutsIt) {
    char out[32];
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), out, sizeof out), 15u);
    EXPECT_STREQ(out, "C:\\Apps\\pop.exe");
    EXPECT_EQ(GetModuleHandleA(nullptr), SimModuleInstance());

    // The filler makes a write beyond the given size visible.
    memset(out, 'X', sizeof out);
    // A size of 8 holds the 7 characters of "C:\Apps" and the zero. The result is then 8, the size
    // itself, and this is how a caller can tell that the name was cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, out, 8), 8u) << "a cut name reports the size";
    EXPECT_STREQ(out, "C:\\Apps");
    EXPECT_EQ(out[8], 'X');
    EXPECT_EQ(GetModuleFileNameA(nullptr, out, 0), 0u);
}

TEST_F(SimKernelTest, StartupInfoCarriesTheConfiguredShowFlag) {
    STARTUPINFOA info;
    GetStartupInfoA(&info);
    EXPECT_EQ(info.cb, sizeof info);
    EXPECT_EQ(info.dwFlags, 0u);
    // wShowWindow has a meaning only when STARTF_USESHOWWINDOW is set, so the flag and the value
    // are configured together.
    SimSetStartupInfo(STARTF_USESHOWWINDOW, 3);
    GetStartupInfoA(&info);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(info.wShowWindow, 3);
}

// The signature of ShellExecuteA, needed because the function is reached through GetProcAddress
// and not linked directly.
typedef HINSTANCE(WINAPI* ShellExecuteProc)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

TEST_F(SimKernelTest, ShellLoadsOnDemandAndLogsTheCall) {
    // GetModuleHandleA finds modules that are already loaded and loads none itself, so it gives
    // null until LoadLibraryA has run.
    EXPECT_EQ(GetModuleHandleA("SHELL32.DLL"), nullptr);
    HMODULE shell = LoadLibraryA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(GetModuleHandleA("Shell32.Dll"), shell);
    FARPROC entry = GetProcAddress(shell, "ShellExecuteA");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetProcAddress(shell, "ShellExecuteW"), nullptr);

    // The mark comes after the loading steps, so the unfiltered log below must hold the shell call
    // and nothing else.
    size_t mark = SimCallMark();
    // GetProcAddress returns a generic function type. The step through void (*)() avoids the
    // warning some compilers give for a direct cast between unlike function types.
    auto shellExecute = reinterpret_cast<ShellExecuteProc>(reinterpret_cast<void (*)()>(entry));
    shellExecute(nullptr, "open", "http://example.test/", "", nullptr, SW_SHOW);
    EXPECT_EQ(
        SimDiffCalls(SimCallsSince(mark),
                     {"ShellExecuteA(NULL, \"open\", \"http://example.test/\", \"\", NULL, 5)"}),
        "");
    ASSERT_EQ(SimShellExecuteCalls().size(), 1u);
    // The log writes NULL and "" differently, and the record keeps the distinction: the directory
    // was null, the parameters were an empty string.
    EXPECT_TRUE(SimShellExecuteCalls()[0].directoryNull);
    EXPECT_FALSE(SimShellExecuteCalls()[0].parametersNull);

    EXPECT_TRUE(FreeLibrary(shell));
    EXPECT_FALSE(SimShellIsLoaded());
    EXPECT_FALSE(FreeLibrary(shell)) << "one load, one free";
    EXPECT_EQ(SimShellLoadCount(), 1);
    EXPECT_EQ(SimShellFreeCount(), 1);
}

TEST_F(SimKernelTest, ShellCanBeMissingLackItsEntryOrBeLoadedAlready) {
    SimSetShellLibrary(SIM_SHELL_MISSING);
    EXPECT_EQ(LoadLibraryA("SHELL32.DLL"), nullptr);

    // Here the library loads but lacks ShellExecuteA, so a caller has to check the entry point
    // separately from the module handle.
    SimSetShellLibrary(SIM_SHELL_NO_ENTRY);
    HMODULE shell = LoadLibraryA("SHELL32.DLL");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(GetProcAddress(shell, "ShellExecuteA"), nullptr);
    FreeLibrary(shell);

    SimResetKernel();
    // A module that is loaded from the start is found although LoadLibraryA was never called, so
    // the load count stays 0.
    SimSetShellAlreadyLoaded(true);
    EXPECT_NE(GetModuleHandleA("SHELL32.DLL"), nullptr);
    EXPECT_EQ(SimShellLoadCount(), 0);
    EXPECT_EQ(LoadLibraryA("kernel32.dll"), nullptr);
}

TEST_F(SimKernelTest, FileTableComparesPathsAsWindowsDoes) {
    // Adding a file also makes the folders above it exist. The folder rows below rely on this, as
    // no folder is added separately.
    SimAddFile("C:\\Apps\\Help\\Page.htm", "<title>t</title>");
    const struct {
        const char* path;
        DWORD attributes;
    } rows[] = {
        {"C:\\Apps\\Help\\Page.htm", FILE_ATTRIBUTE_ARCHIVE},
        {"c:\\APPS\\help\\page.HTM", FILE_ATTRIBUTE_ARCHIVE},
        {"C:/Apps/Help/Page.htm", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Apps\\\\Help\\Page.htm", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Apps\\.\\Help\\Page.htm", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Apps\\Other\\..\\Help\\Page.htm", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Apps\\Help\\Page.htm\\", INVALID_FILE_ATTRIBUTES}, // a file is no folder
        {"C:\\Apps\\Help", FILE_ATTRIBUTE_DIRECTORY},            // folders above a file exist
        {"C:\\Apps\\Help\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Apps\\Page.htm", INVALID_FILE_ATTRIBUTES},
        {"C:\\Apps\\Help\\Page.ht", INVALID_FILE_ATTRIBUTES},
        {"", INVALID_FILE_ATTRIBUTES},
        {nullptr, INVALID_FILE_ATTRIBUTES},
    };
    for (const auto& row : rows) {
        // A null path must not be streamed as a C string, so the trace names it in words.
        SCOPED_TRACE(row.path != nullptr ? row.path : "(null)");
        EXPECT_EQ(GetFileAttributesA(row.path), row.attributes);
    }
    std::string content;
    EXPECT_TRUE(SimReadFile("c:\\apps\\help\\page.htm", &content));
    EXPECT_EQ(content, "<title>t</title>");
    // A folder has attributes but no content, so reading it as a file fails.
    EXPECT_FALSE(SimReadFile("C:\\Apps\\Help", &content));
    EXPECT_TRUE(SimIsFolder("C:\\Apps\\Help\\"));
    EXPECT_FALSE(SimIsFolder("C:\\Apps\\Help\\Page.htm"));
}

TEST_F(SimKernelTest, FileTableFoldsNoTrailByteOfADoubleByteName) {
    SimSetCodePage(932);
    // 0x83 0x5C and 0x83 0x41 are two different katakana; the second byte of
    // each is a backslash and an "A", neither to be read as such.
    SimAddFile("C:\\\x83\\\x83\x41.htm", "x");
    EXPECT_NE(GetFileAttributesA("C:\\\x83\\\x83\x41.htm"), INVALID_FILE_ATTRIBUTES);
    // This name differs from the stored one by 0x61 against 0x41 in the second byte of a pair.
    // Folding case byte by byte would take the two for "a" and "A" and wrongly find the file.
    EXPECT_EQ(GetFileAttributesA("C:\\\x83\\\x83\x61.htm"), INVALID_FILE_ATTRIBUTES);
    // Had the 0x5C inside the first character been read as a separator, adding the file would have
    // created this folder.
    EXPECT_EQ(GetFileAttributesA("C:\\\x83"), INVALID_FILE_ATTRIBUTES) << "no folder C:\\<83>";
}

struct ToWideRow {
    UINT page;
    const char* text;
    // The rows pass a length one greater than the text, such as 4 for "abc", so that the literal's
    // own zero becomes part of the string.
    std::u16string wide; // with the terminating zero
};

TEST_F(SimKernelTest, MultiByteToWideCharMapsTheAnsiPage) {
    const ToWideRow rows[] = {
        {1252, "abc", std::u16string(u"abc", 4)},
        {1252, "\x80\x8A\x9F\xA0\xFF", std::u16string(u"\u20AC\u0160\u0178\u00A0\u00FF", 6)},
        {1252, "\x81\x8D\x8F\x90\x9D", std::u16string(u"\u0081\u008D\u008F\u0090\u009D", 6)},
        {932, "\x82\xA0\x83\\\x95\\", std::u16string(u"\u3042\u30BD\u8868", 4)},
        {932, "\xB1\x5C", std::u16string(u"\uFF71\\", 3)}, // half-width katakana, backslash
        {932, "\x88\x9F", std::u16string(u"\u30FB", 2)},   // a pair outside the table
        {932, "\x81 a", std::u16string(u"\u30FB a", 4)},   // a lead byte without its trail
        {932, "a\x81", std::u16string(u"a\u30FB", 3)},     // a lead byte before the zero
        {65001, "\xC3\x89t\xC3\xA9\xE6\x97\xA5", std::u16string(u"\u00C9t\u00E9\u65E5", 5)},
        {65001, "\xF0\x9F\x98\x80", std::u16string(u"\U0001F600", 3)}, // a surrogate pair
        {65001, "\xC3(", std::u16string(u"\uFFFD(", 3)},               // a sequence cut short
        {65001, "\xC0\xAF\xED\xA0\x80", std::u16string(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 6)},
    };
    for (const ToWideRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page << " [" << row.text << "]");
        // The conversions below use CP_ACP, which stands for whichever page was set last.
        SimSetCodePage(row.page);
        // An output size of 0 asks for the count alone, and a length of -1 makes the input's zero
        // part of the text. U+1F600 needs two units, so its row expects 3.
        int needed = MultiByteToWideChar(CP_ACP, 0, row.text, -1, nullptr, 0);
        EXPECT_EQ(needed, static_cast<int>(row.wide.size())) << "the count includes the zero";
        WCHAR out[16];
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, row.text, -1, out, 16), needed);
        // Building the string from the returned count takes in the zero too, so a missing
        // terminator would show as a difference.
        EXPECT_EQ(std::u16string(out, static_cast<size_t>(needed)), row.wide);
    }
}

TEST_F(SimKernelTest, MultiByteToWideCharCountsAndShortBuffers) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3)
        << "no zero in a counted text";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, nullptr, 0), 1);
    // An input length of 0 is an error and not an empty text. The empty text with length -1 still
    // converts its zero and gives 1.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, nullptr, 0), 0) << "no other page";

    WCHAR out[5] = {'X', 'X', 'X', 'X', 'X'};
    // A short buffer gives 0, not the number of units written, although the part that fits is
    // filled.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, out, 3), 0);
    EXPECT_EQ(std::u16string(out, 3), u"abc") << "what fits is written";
    EXPECT_EQ(out[3], 'X');

    SimSetCodePage(65001);
    // With MB_ERR_INVALID_CHARS a malformed sequence fails the call. Without the flag, each bad
    // byte would become U+FFFD.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xC0\xAF", -1, nullptr, 0), 0)
        << "an overlong slash";
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", -1, nullptr, 0), 2);

    SimSetCodePage(932);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x81 ", -1, nullptr, 0), 0);
    // In 1252 the byte 0x81 is a character by itself, so the count is 0x81, the space and the
    // zero. The same bytes fail just above, where page 932 reads 0x81 as a lead byte.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x81 ", -1, nullptr, 0), 3) << "explicit page";
}

TEST_F(SimKernelTest, WideCharToMultiByteUsesTheDefaultCharacter) {
    const struct {
        UINT page;
        std::u16string wide;
        // Null selects "?", the default character of these pages.
        const char* defaultChar;
        std::string bytes;
        BOOL usedDefault;
    } rows[] = {
        {1252, u"abc", nullptr, "abc", FALSE},
        {1252, u"\u20AC\u00E9", nullptr, "\x80\xE9", FALSE},
        {1252, u"a\u3042", nullptr, "a?", TRUE},
        {1252, u"a\u3042", "*", "a*", TRUE},
        {932, u"\u65E5\u672C\\", nullptr, "\x93\xFA\x96\x7B\\", FALSE},
        {932, u"\uFF71\u00E9", nullptr, "\xB1?", TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "page " << row.page << " expecting [" << row.bytes << "]");
        SimSetCodePage(row.page);
        std::u16string wide = row.wide;
        int count = static_cast<int>(wide.size());
        char out[16] = {};
        // The 2 is neither TRUE nor FALSE, so a call that leaves the variable alone cannot pass
        // the comparison.
        BOOL usedDefault = 2;
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), count, nullptr, 0, row.defaultChar,
                                      nullptr),
                  static_cast<int>(row.bytes.size()));
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), count, out, 16, row.defaultChar,
                                      &usedDefault),
                  static_cast<int>(row.bytes.size()));
        EXPECT_EQ(std::string(out, row.bytes.size()), row.bytes);
        EXPECT_EQ(usedDefault, row.usedDefault);
    }
    char small[2];
    // "abc" with its zero needs 4 bytes and the buffer has 2, so the result is 0.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, small, 2, nullptr, nullptr), 0);
}

// Into 1252 the system maps fullwidth forms to their ASCII look-alikes unless
// told not to; UTF-8 holds every character and takes no default character.
TEST_F(SimKernelTest, WideCharToMultiByteBestFitAndUtf8) {
    // The look-alike of a fullwidth form from U+FF01 to U+FF5E lies 0xFEE0 below it: U+FF02
    // becomes 0x22, the quotation mark. U+FF00 and U+FF5F are just outside the range and become
    // "?".
    const struct {
        UINT page;
        DWORD flags;
        std::u16string wide;
        std::string bytes;
    } rows[] = {
        {1252, 0, u"a\uFF02 b\uFF06c", "a\" b&c"},
        {1252, 0, u"\uFF01\uFF5E\uFF00\uFF5F", "!~??"}, // the range's ends
        {1252, WC_NO_BEST_FIT_CHARS, u"a\uFF02b", "a?b"},
        {932, 0, u"a\uFF02", "a?"}, // the simulated 932 maps no look-alikes
        {65001, 0, u"a\uFF02\u00E9", "a\xEF\xBC\x82\xC3\xA9"},
        {65001, 0, u"\U0001F600", "\xF0\x9F\x98\x80"},
        {65001, 0, u"x\xD800y", "x\xEF\xBF\xBDy"}, // a lone surrogate
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "page " << row.page << " expecting [" << row.bytes << "]");
        SimSetCodePage(row.page);
        char out[16] = {};
        const int count = static_cast<int>(row.wide.size());
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, row.flags, row.wide.c_str(), count, out, 16, nullptr,
                                      nullptr),
                  static_cast<int>(row.bytes.size()));
        EXPECT_EQ(std::string(out, row.bytes.size()), row.bytes);
    }
    BOOL usedDefault = FALSE;
    char out[8];
    // Passing either a default character or a place for the used flag makes a UTF-8 conversion
    // fail with 0, even for plain text.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, nullptr, &usedDefault), 0)
        << "UTF-8 takes no default-character flag";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, "*", nullptr), 0);
}

// The same names under each code page: the command line a starter typed as
// GetCommandLineA gives it, and whether that name reaches the file of that
// Unicode name.
TEST_F(SimKernelTest, TypedNamesArriveAsTheCodePageCarriesThem) {
    const struct {
        UINT page;
        const char* name; // UTF-8
        const char* line; // what GetCommandLineA gives after "pop.exe "
        // False where the conversion lost or changed a character: the name in the command line
        // then no longer leads back to the file added under its Unicode name.
        bool found;
    } rows[] = {
        {1252, "\xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B.htm", "????.htm", false},
        {65001, "\xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B.htm",
         "\xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B.htm", true},
        {1252, "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.htm", "?????.htm", false},
        {65001, "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.htm",
         "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.htm", true},
        {1252, "\xC3\x89t\xC3\xA9.htm", "\xC9t\xE9.htm", true},
        {65001, "\xC3\x89t\xC3\xA9.htm", "\xC3\x89t\xC3\xA9.htm", true},
        {932, "\xE6\x97\xA5\xE6\x9C\xAC.htm", "\x93\xFA\x96\x7B.htm", true},
        {65001, "\xE6\x97\xA5\xE6\x9C\xAC.htm", "\xE6\x97\xA5\xE6\x9C\xAC.htm", true},
        // A fullwidth quotation mark: under 1252 a quote the starter never typed.
        {1252,
         "a\xEF\xBC\x82"
         "b.htm",
         "a\"b.htm", false},
        {65001,
         "a\xEF\xBC\x82"
         "b.htm",
         "a\xEF\xBC\x82"
         "b.htm",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page << " [" << row.line << "]");
        // Clears the file table as well as the page, so a file from an earlier row cannot be found
        // by a later one.
        SimResetKernel();
        SimSetCodePage(row.page);
        SimAddTypedFile((std::string("C:\\Apps\\") + row.name).c_str(), "page");
        SimSetTypedCommandLine((std::string("pop.exe ") + row.name).c_str());
        const std::string line = GetCommandLineA();
        EXPECT_EQ(line, std::string("pop.exe ") + row.line);
        // "pop.exe " is 8 characters long, and what follows is the name exactly as the program
        // would receive it.
        const std::string path = "C:\\Apps\\" + line.substr(8);
        EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, row.found);
    }
}

TEST_F(SimKernelTest, CodePagesRoundTrip) {
    // Every byte of 1252, and every single byte and every tabled pair of 932,
    // comes back as itself.
    SimSetCodePage(1252);
    // Byte 0 is left out. The five bytes that 1252 leaves without a printable character are
    // included, since they map to the control codes of the same value.
    for (int ch = 1; ch < 256; ++ch) {
        char in[2] = {static_cast<char>(ch), 0};
        WCHAR wide[2];
        char back[4] = {};
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, in, 1, wide, 2), 1);
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 1, back, 4, nullptr, nullptr), 1);
        EXPECT_EQ(back[0], in[0]) << "byte " << ch;
    }
    SimSetCodePage(932);
    EXPECT_EQ(GetACP(), 932u);
    const char* texts[] = {"\x81\x40\x81\x45\x81\x5C\x82\xA2\x83\x41\x93\xFA",
                           "\xA1\xDF\x80\xA0\xFD"};
    for (const char* text : texts) {
        WCHAR wide[16];
        char back[32] = {};
        // The length -1 brings the zero into the count, so the conversion back writes it too and
        // the texts can be compared as C strings.
        int count = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 16);
        ASSERT_GT(count, 0);
        ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, wide, count, back, 32, nullptr, nullptr), 0);
        EXPECT_STREQ(back, text);
    }
}

TEST_F(SimKernelTest, LeadBytesFollowTheCodePage) {
    EXPECT_FALSE(IsDBCSLeadByte(0x81)) << "1252 has none";
    SimSetCodePage(65001);
    EXPECT_FALSE(IsDBCSLeadByte(0xE3)) << "nor has UTF-8";
    EXPECT_EQ(GetACP(), 65001u);
    SimSetCodePage(932);
    // The rows sit at the edges of the two lead byte ranges of page 932, 0x81 to 0x9F and 0xE0 to
    // 0xFC. Half-width katakana such as 0xB1 lie between them and are single bytes.
    const struct {
        BYTE ch;
        BOOL lead;
    } rows[] = {{0x40, FALSE}, {0x5C, FALSE}, {0x80, FALSE}, {0x81, TRUE},
                {0x9F, TRUE},  {0xA0, FALSE}, {0xB1, FALSE}, {0xDF, FALSE},
                {0xE0, TRUE},  {0xFC, TRUE},  {0xFD, FALSE}};
    for (const auto& row : rows)
        EXPECT_EQ(IsDBCSLeadByte(row.ch), row.lead) << "byte " << static_cast<int>(row.ch);
}

TEST_F(SimKernelTest, StringLengths) {
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"abcd"), 4);
    EXPECT_EQ(lstrlenW(nullptr), 0);
}

TEST_F(SimKernelTest, BstrsCarryTheirLengthAndAreCounted) {
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], 0);
    // A null source still allocates: the string has the requested length of 5 and a zero after it.
    BSTR blank = SysAllocStringLen(nullptr, 5);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 5u);
    EXPECT_EQ(blank[5], 0);
    // Takes the first two units of a longer text. The string must end in its own zero, because the
    // source has none at that point.
    BSTR cut = SysAllocStringLen(u"abcdef", 2);
    EXPECT_EQ(std::u16string(cut), u"ab");
    EXPECT_EQ(SimLiveBstrCount(), 3);

    SysFreeString(text);
    SysFreeString(blank);
    SysFreeString(cut);
    SysFreeString(nullptr);
    EXPECT_EQ(SimLiveBstrCount(), 0);
    EXPECT_EQ(SimBstrBadFreeCount(), 0);
    // The pointer was freed above. The simulation recognises that and adds to a counter, so the
    // live count is not lowered a second time.
    SysFreeString(cut);
    EXPECT_EQ(SimBstrBadFreeCount(), 1) << "a double free is counted, not done";

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // The failure applies to one allocation and then clears itself, so a test must ask for it
    // directly before the call that is meant to fail.
    SimFailNextBstrAllocation();
    EXPECT_EQ(SysAllocStringLen(u"a", 1), nullptr);
    BSTR after = SysAllocStringLen(u"a", 1);
    EXPECT_NE(after, nullptr) << "only the next allocation fails";
    SysFreeString(after);
}

// Variations of a valid 16 x 16 icon file, each breaking one rule.
std::string WithByte(std::string data, size_t at, char value) {
    // The string was passed by value, so the caller's valid file stays intact for the other rows.
    // The position must lie inside the data.
    data[at] = value;
    return data;
}

TEST_F(SimKernelTest, LoadImageAcceptsOnlyAValid16By16Icon) {
    const std::string valid = SimMakeIconFile(16, 16);
    std::string png = valid;
    // An icon file has a 6-byte header and one 16-byte entry for each image, so with one image the
    // data starts at 22. The PNG signature written there replaces the start of the bitmap header.
    png.replace(22, 8, "\x89PNG\r\n\x1A\n");
    std::string twoImages = SimMakeIconFile(32, 32);
    // A second entry, 16 x 16, pointing at the 32 x 32 image: its header does
    // not match, so the file holds no 16 x 16 icon.
    const struct {
        // The offsets follow the file layout: 0 is the reserved word, 2 the type, 4 the image
        // count, 6 and 7 the width and height in the entry, and 22 the start of the bitmap header.
        const char* name;
        std::string content;
        bool loads;
    } rows[] = {
        {"valid", valid, true},
        {"png image", png, true},
        {"empty", "", false},
        {"header only", valid.substr(0, 6), false},
        {"truncated image", valid.substr(0, valid.size() - 1), false},
        {"reserved not zero", WithByte(valid, 0, 1), false},
        {"cursor type", WithByte(valid, 2, 2), false},
        {"no images", WithByte(valid, 4, 0), false},
        {"32 x 32", SimMakeIconFile(32, 32), false},
        {"entry says 16, image says 32", WithByte(WithByte(twoImages, 6, 16), 7, 16), false},
        {"no bitmap header", WithByte(valid, 22, 12), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row stores its content under the same path, so LoadImageA reads the current row's
        // file.
        SimAddFile("C:\\Apps\\page.ico", row.content);
        HANDLE icon =
            LoadImageA(nullptr, "C:\\Apps\\page.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
        EXPECT_EQ(icon != nullptr, row.loads);
        if (icon != nullptr) {
            EXPECT_EQ(SimIconSourceFile(static_cast<HICON>(icon)), "C:\\Apps\\page.ico");
        }
    }
    EXPECT_EQ(LoadImageA(nullptr, "C:\\Apps\\missing.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE),
              nullptr);
    SimAddFile("C:\\Apps\\page.ico", valid);
    // Without LR_LOADFROMFILE the name stands for a resource, so an existing valid file does not
    // help.
    EXPECT_EQ(LoadImageA(nullptr, "C:\\Apps\\page.ico", IMAGE_ICON, 16, 16, 0), nullptr)
        << "not from a file";
}

TEST_F(SimKernelTest, ModuleIconCursorAndStrings) {
    HINSTANCE module = SimModuleInstance();
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(108)), SimProgramIcon());
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(109)), nullptr);
    // The icon belongs to the program's module. A null module means the system's own icons, which
    // do not include this number.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(108)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), SimArrowCursor());
    EXPECT_NE(static_cast<void*>(SimArrowCursor()), static_cast<void*>(SimProgramIcon()));

    SimSetString(109, "CORVALE");
    char out[100];
    EXPECT_EQ(LoadStringA(module, 109, out, 100), 7);
    EXPECT_STREQ(out, "CORVALE");
    char small[5] = "XXXX";
    // The size of 4 counts the zero, so 3 characters fit and "CORVALE" is cut to "COR".
    EXPECT_EQ(LoadStringA(module, 109, small, 4), 3);
    EXPECT_STREQ(small, "COR");
    // A missing string returns 0 and also empties the buffer, which still held "CORVALE" from the
    // earlier call.
    EXPECT_EQ(LoadStringA(module, 110, out, 100), 0);
    EXPECT_STREQ(out, "");

    size_t mark = SimCallMark();
    LoadIconA(module, MAKEINTRESOURCEA(108));
    LoadStringA(module, 109, out, 100);
    // The log gives a numbered resource as #108 and puts the result after the call.
    EXPECT_EQ(SimDiffCalls(SimCallsSince(mark), {"LoadIconA(0x400000, #108) = 0xA0108",
                                                 "LoadStringA(0x400000, 109, 100) = 7"}),
              "");
}

} // namespace
