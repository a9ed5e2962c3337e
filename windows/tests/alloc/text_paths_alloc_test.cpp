// SPDX-License-Identifier: Apache-2.0
// The text routines, the tokenizer, the option lookup and the path routines
// work in the caller's buffers: none of them allocates from the heap.
#include <gtest/gtest.h>

#include "heap_counter.h"

#include "call_log.h"
#include "sim_kernel_control.h"
#include "text/bounded_text.h"
#include "text/command_line.h"
#include "text/launch_options.h"
#include "text/paths.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the text, command-line and path routines under a HeapCount and requires that none of them
// makes a program allocation. Most tests pass a table of named callables to ExpectNoAllocations;
// the option lookup test counts inline, because its command line and option name change on each
// pass. The buffers and long inputs the callables use are built before counting starts, so that
// setup never shows up as an allocation of the routine under test.
struct Routine {
    const char* name;
    std::function<void()> call;
};

// Runs every routine once, counting the program's allocations for each.
void ExpectNoAllocations(const std::vector<Routine>& routines) {
    for (const Routine& routine : routines) {
        SCOPED_TRACE(routine.name);
        // Built after the trace and anew for each routine, so neither the table of callables nor
        // the trace text enters the count, and one routine's allocations can't be blamed on the
        // next.
        HeapCount count;
        routine.call();
        EXPECT_EQ(count.Allocations(), 0u) << count.Bytes() << " bytes";
    }
}

std::string LongOptionString() {
    std::string options;
    // Appends whole pairs, "name0=0&name1=1&" and so on, until at least 1200 characters are there.
    // The width pair comes last, so a search for it has to pass all the others, and the result
    // can't fit whole in a 1024-byte buffer.
    for (int i = 0; options.size() < 1200; ++i)
        options += "name" + std::to_string(i) + "=" + std::to_string(i) + "&";
    return options + "width=300";
}

// Adjacent literals join into one name, long enough that it can't fit behind the program folder
// within the 256 passed for the cut path.
const char kLongName[] = "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                         "nnnnnnnnnnnnnnnnnnnnnnn"
                         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                         "nnnnnnnnnnnnnnnnnnnnnnn"
                         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                         "nnnnnnnnnnnnnnnnnnnnnnn";

class NoHeap : public ::testing::Test {
  protected:
    void SetUp() override {
        SimResetKernel();
        SimSetModulePath("C:\\Program Files\\Corvale\\pop.exe");
        SimClearCallLog();
    }
};

// The counter itself: a plain allocation counts, the simulator's own records
// are counted apart.
TEST_F(NoHeap, CounterSeesTheProgramAndLeavesOutTheSimulator) {
    {
        HeapCount count;
        char* block = new char[16];
        delete[] block;
        // A hundred characters exceed what common std::string implementations keep inside the
        // object, so this is the second allocation. The delete[] before it takes nothing off the
        // count.
        std::string text(100, 'x');
        EXPECT_EQ(count.Allocations(), 2u);
    }
    {
        HeapCount count;
        GetCommandLineA();
        EXPECT_EQ(count.Allocations(), 0u);
        EXPECT_GT(count.SimulatorAllocations(), 0u) << "the simulator logs the call";
    }
}

TEST_F(NoHeap, TextRoutinesAndTokenizer) {
    // The buffers are static so that the lambdas can use them without capturing anything.
    static char buffer[1024];
    static WCHAR wide[256];
    static const std::string longLine = "prog.exe page.htm " + LongOptionString();
    ExpectNoAllocations({
        {"BoundedCopy", [] { BoundedCopy(buffer, "abcdef", 4); }},
        {"BoundedCopyN", [] { BoundedCopyN(buffer, "abcdef", 3, 8); }},
        {"BoundedAppend",
         [] {
             // Refilled inside the call because the append extends what is already in the buffer;
             // a leftover from the row before would change the case.
             BoundedCopy(buffer, "ab", sizeof buffer);
             BoundedAppend(buffer, "cdef", 5);
         }},
        {"FindCharN", [] { FindCharN("ab=cd", '=', 5); }},
        {"TrimSpaces",
         [] {
             BoundedCopy(buffer, "  a b  ", sizeof buffer);
             TrimSpaces(buffer);
         }},
        {"WidenText", [] { WidenText("no", wide, 256); }},
        {"token 1 of a tail",
         [] { GetCommandLineToken("promo.htm width=300", 1, 1, buffer, 256, ' '); }},
        {"token 3 of a quoted line",
         [] {
             // The quotes hold the spaces inside each part, so token 3 is the whole option text
             // and not a piece of the program's path.
             GetCommandLineToken("\"C:\\My Files\\p.exe\" \"my page.htm\" \"width=300 & height=2\"",
                                 3, 3, buffer, sizeof buffer, ' ');
         }},
        {"token 3 of a long line",
         [] { GetCommandLineToken(longLine.c_str(), 3, 3, buffer, sizeof buffer, ' '); }},
        {"a range of tokens", [] { GetCommandLineToken("a \"b c\" d e", 1, 9, buffer, 8, ' '); }},
        {"unclosed quote", [] { GetCommandLineToken("a \"b c d", 3, 3, buffer, 8, ' '); }},
    });
}

TEST_F(NoHeap, TheTenOptionLookups) {
    const char* const lines[] = {
        "prog.exe promo.htm width=300&height=200&animate=1&topmost=yes&icon=p.ico&scrollbar=no",
        "\"C:\\My Files\\prog.exe\" \"my page.htm\" \"width = 640 & hidden = on\"",
        "prog.exe promo.htm",
    };
    static const std::string longLine = "prog.exe page.htm " + LongOptionString();
    const char* const names[] = {"icon",    "nomaximize", "width",  "height",  "resize",
                                 "topmost", "hidden",     "region", "animate", "scrollbar"};
    // The pointers are gathered before any counter exists, and longLine is static, so they stay
    // valid through the loops.
    std::vector<const char*> all(std::begin(lines), std::end(lines));
    all.push_back(longLine.c_str());
    for (const char* line : all) {
        SCOPED_TRACE(line);
        SimSetCommandLine(line);
        for (const char* name : names) {
            SCOPED_TRACE(name);
            // Starts as an empty string, so the two routines that read it after the lookup have
            // terminated text even for an option the line lacks.
            char value[256] = "";
            HeapCount count;
            GetLaunchOption(name, value, sizeof value);
            IsOptionWord(value, "yes");
            OptionNumber(value);
            EXPECT_EQ(count.Allocations(), 0u);
        }
    }
}

TEST_F(NoHeap, PathRoutines) {
    SimSetCommandLine("prog.exe help\\promo.htm width=300&icon=img\\promo.ico");
    static char path[512];
    static PathParts parts;
    ExpectNoAllocations({
        {"SplitPath", [] { SplitPath("C:\\Program Files\\Corvale\\pop.old.exe", &parts); }},
        {"GetProgramFolder", [] { GetProgramFolder(path, 256); }},
        {"AppendPath",
         [] {
             // AppendPath extends the path in place, so each run starts again from a known folder.
             BoundedCopy(path, "C:\\Apps", sizeof path);
             AppendPath(path, "\\page.htm", 256);
         }},
        {"ResolveDocumentPath", [] { ResolveDocumentPath("help\\promo.htm", path, 256); }},
        {"ResolveDocumentPath, cut", [] { ResolveDocumentPath(kLongName, path, 256); }},
        {"ComposeIconPath", [] { ComposeIconPath("C:\\Apps\\help\\promo.htm", path, 512); }},
    });
    // In code page 932 the byte 0x83 leads a two-byte character whose second byte can equal a
    // backslash. The SplitPath row has two such characters before "dir"; a scan byte by byte would
    // take their second halves for separators. The page is switched only now, so the rows above
    // run without it.
    SimSetCodePage(932);
    ExpectNoAllocations({
        {"SplitPath, double-byte", [] { SplitPath("C:\\\x83\\\x83\\dir\\name.\x81.htm", &parts); }},
        {"ResolveDocumentPath, double-byte",
         [] { ResolveDocumentPath("\x83\\page.htm", path, 256); }},
    });
}

} // namespace
