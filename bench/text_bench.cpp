// SPDX-License-Identifier: Apache-2.0
// Timings of the start-up text work: the tokenizer on the command lines the
// program sees, the ten option lookups of one run, and the path composition.
#include <benchmark/benchmark.h>

#include "call_log.h"
#include "sim_kernel_control.h"
#include "text/command_line.h"
#include "text/launch_options.h"
#include "text/paths.h"

#include <cstring>
#include <string>

namespace {

// Three tokens when split at blanks outside quotes: the quoted program path, the page and the
// option string, which is therefore token 3. Six of the ten names in kOptionNames occur in it;
// nomaximize, resize, hidden and region do not.
const char kTypicalLine[] =
    "\"C:\\Program Files\\Corvale\\pop.exe\" promo.htm "
    "width=300&height=200&animate=1&topmost=yes&icon=promo.ico&scrollbar=no";
// The same line without the program path, so the page is token 1 here and the option string token
// 2.
const char kTypicalTail[] =
    "promo.htm width=300&height=200&animate=1&topmost=yes&icon=promo.ico&scrollbar=no";
const char* const kOptionNames[] = {"icon",    "nomaximize", "width",  "height",  "resize",
                                    "topmost", "hidden",     "region", "animate", "scrollbar"};

// A command line whose option string holds the 1023 characters the lookup reads.
std::string LongLine() {
    std::string line = "prog.exe page.htm ";
    // The prefix has 18 characters and the pairs grow with the number: ten of 8, ninety of 10,
    // then nine of 12 take the line to 1106. The option string is then 1088 characters, more than
    // a 1024-byte buffer can hold. None of kOptionNames is among its names.
    for (int i = 0; line.size() < 1100; ++i)
        line += "name" + std::to_string(i) + "=" + std::to_string(i) + "&";
    return line;
}

// The simulated kernel logs its calls; the log is emptied between batches so
// it neither grows without bound nor counts towards the figures.
void SetUpDesktop(const char* commandLine) {
    SimResetKernel();
    SimSetModulePath("C:\\Program Files\\Corvale\\pop.exe");
    SimSetCommandLine(commandLine);
    // Last, so that nothing the set-up itself logged is left when the timing starts.
    SimClearCallLog();
}

void TokenFirstArgument(benchmark::State& state) {
    char argument[256];
    for (auto _ : state) {
        GetCommandLineToken(kTypicalTail, 1, 1, argument, sizeof argument, ' ');
        benchmark::DoNotOptimize(argument);
    }
}
BENCHMARK(TokenFirstArgument);

void TokenOptionString(benchmark::State& state) {
    char options[1024];
    for (auto _ : state) {
        GetCommandLineToken(kTypicalLine, 3, 3, options, sizeof options, ' ');
        benchmark::DoNotOptimize(options);
    }
}
BENCHMARK(TokenOptionString);

void TokenLongOptionString(benchmark::State& state) {
    std::string line = LongLine();
    char options[1024];
    for (auto _ : state) {
        GetCommandLineToken(line.c_str(), 3, 3, options, sizeof options, ' ');
        benchmark::DoNotOptimize(options);
    }
    // The rate is reckoned on the whole line, program and page names included, not on the
    // characters stored in options.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(TokenLongOptionString);

// One run's lookups: the ten option names, each into an emptied buffer.
void LookUpTenOptions(benchmark::State& state, const char* commandLine) {
    SetUpDesktop(commandLine);
    char value[256];
    int batch = 0;
    for (auto _ : state) {
        for (const char* name : kOptionNames) {
            // Without this, a name that is not on the line could leave the previous option's value
            // in the buffer.
            value[0] = 0;
            GetLaunchOption(name, value, sizeof value);
            benchmark::DoNotOptimize(value);
        }
        // Pausing the timer has a cost of its own, so the log is emptied once per 1000 passes,
        // that is 10,000 lookups, and not on every pass.
        if (++batch == 1000) {
            state.PauseTiming();
            SimClearCallLog();
            batch = 0;
            state.ResumeTiming();
        }
    }
    // Makes the reported rate one of single lookups; the 10 must match the number of names in
    // kOptionNames.
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK_CAPTURE(LookUpTenOptions, typical, kTypicalLine);

void LookUpTenOptionsLong(benchmark::State& state) {
    // Built at run time, hence a wrapper and not a captured argument. The string outlives the
    // call, so the pointer stays valid for the whole measurement.
    std::string line = LongLine();
    LookUpTenOptions(state, line.c_str());
}
BENCHMARK(LookUpTenOptionsLong);

void ResolveDocument(benchmark::State& state) {
    SetUpDesktop(kTypicalLine);
    char documentPath[256];
    int batch = 0;
    for (auto _ : state) {
        ResolveDocumentPath("help\\promo.htm", documentPath, sizeof documentPath);
        benchmark::DoNotOptimize(documentPath);
        if (++batch == 1000) {
            state.PauseTiming();
            SimClearCallLog();
            batch = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ResolveDocument);

void ComposeIcon(benchmark::State& state) {
    SetUpDesktop("prog.exe promo.htm width=300");
    char iconPath[512];
    int batch = 0;
    for (auto _ : state) {
        ComposeIconPath("C:\\Program Files\\Corvale\\help\\promo.htm", iconPath, sizeof iconPath);
        benchmark::DoNotOptimize(iconPath);
        if (++batch == 1000) {
            state.PauseTiming();
            SimClearCallLog();
            batch = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ComposeIcon);

void SplitModulePath(benchmark::State& state) {
    PathParts parts;
    for (auto _ : state) {
        // The file name has two dots, so the split has to choose where the extension begins.
        SplitPath("C:\\Program Files\\Corvale\\pop.old.exe", &parts);
        benchmark::DoNotOptimize(&parts);
    }
}
BENCHMARK(SplitModulePath);

void AppendRelativePath(benchmark::State& state) {
    char folder[256];
    for (auto _ : state) {
        // AppendPath extends the folder in place, so each pass must restore it or the path would
        // grow. The 26 bytes are the 25 characters and the terminating zero; the copy is part of
        // the measured time.
        memcpy(folder, "C:\\Program Files\\Corvale\\", 26);
        AppendPath(folder, "help\\promo.htm", sizeof folder);
        benchmark::DoNotOptimize(folder);
    }
}
BENCHMARK(AppendRelativePath);

} // namespace

BENCHMARK_MAIN();
