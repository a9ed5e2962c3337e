// SPDX-License-Identifier: Apache-2.0
// The Linux program's command line: what the arguments ask for, the text of
// --help, --version and the usage line, and the hints that go with a command
// line that is probably not what the user meant.
#pragma once

#include <cstdio>

enum CommandAction {
    COMMAND_SHOW_DOCUMENT,
    COMMAND_HELP,
    COMMAND_VERSION,
    COMMAND_USAGE_ERROR,
    // --send NAME [--end], --close NAME [CODE]: to a shown popup.
    COMMAND_SEND,
    COMMAND_CLOSE,
};

struct CommandLine {
    CommandAction action;
    // Within argv; null unless the action is COMMAND_SHOW_DOCUMENT (options
    // may be null then too: every option at its default).
    const char* document;
    const char* options;
    // Arguments after the option string, which are ignored.
    int extraCount;
    char* const* extra;
    // For COMMAND_USAGE_ERROR: the argument that was not understood, or null
    // when the document is missing.
    const char* unknown;
    // For COMMAND_SEND and COMMAND_CLOSE: the popup's id; for a usage error,
    // a line that says what is wrong, or null.
    const char* name;
    const char* mistake;
    // --send NAME --end: the page's function gets null after the lines.
    bool endInput;
    // --close NAME CODE: 0 without a code.
    int closeCode;
};

// "--help", "--version", "--send" and "--close" in the first place are requests; "--" there makes
// the next argument the document whatever it looks like. Any other document
// argument that begins with "-" and names no file is a usage error.
CommandLine ReadCommandLine(int argc, char* const* argv);

void PrintHelp(FILE* out);
void PrintVersion(FILE* out);
// The usage lines, for a usage error on standard error.
void PrintUsage(FILE* out);

// Said on standard error when arguments follow the option string: options go
// in one argument, joined by "&".
void WarnExtraArguments(const CommandLine& line);

// Said on standard error when the document does not exist: the plain error,
// and a hint when the argument looks like a web address written without its
// scheme (example.com, www.example.com), with a scheme in capitals
// (HTTPS://...), or as a file: address.
void ReportMissingDocument(const char* document);
