// SPDX-License-Identifier: Apache-2.0
// The Linux program's command line as it reads it, without a display: what
// the arguments ask for, and the hints on standard error for a command line
// that is probably not what the user meant.
#include "linux/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an argument vector of the shape main receives: the program's name first, a null pointer
// after the last argument. For {"page.htm"} there are two texts and three pointers, and count()
// gives 2, since the closing null is not an argument.
struct Arguments {
    explicit Arguments(std::vector<std::string> given) : texts(std::move(given)) {
        // The name goes in before any pointer is taken: an insertion moves the strings, and a
        // short string may keep its characters inside itself, so pointers taken earlier would
        // dangle.
        texts.insert(texts.begin(), "corvale");
        // An empty text still gives a valid pointer, to its terminating zero, so the row {""}
        // passes an empty argument and not a null one.
        for (std::string& text : texts)
            pointers.push_back(&text[0]);
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts.size()); }
    // The pointers lead into this object's own texts and hold only while it lives unchanged. A
    // copy's pointers would still lead into the texts of the object it was copied from, so the
    // tests keep each one as a named local until their checks are done.
    char* const* values() const { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// A std::string cannot be made from a null pointer, so null gets a spelling of its own. Returning
// a string also makes EXPECT_EQ compare characters; two char pointers would be compared by
// address.
std::string Text(const char* text) {
    return text != nullptr ? text : "(null)";
}

struct LineRow {
    std::vector<std::string> arguments;
    CommandAction action;
    // Document, options, the argument not understood, the mistake said: each
    // "(null)" where there is none.
    const char* document;
    const char* options;
    const char* unknown;
    const char* mistake;
    // Arguments left over after the options: "page.htm width=300 height=200 x" leaves height=200
    // and x, so 2.
    int extraCount;
};

// Each row states all the fields checked, so it also pins what must stay unset: "-h page.htm" asks
// for help and leaves the document null.
TEST(ReadCommandLine, WhatTheArgumentsAskFor) {
    const LineRow rows[] = {
        {{}, COMMAND_USAGE_ERROR, "(null)", "(null)", "(null)", "(null)", 0},
        {{""}, COMMAND_USAGE_ERROR, "(null)", "(null)", "(null)", "(null)", 0},
        {{"--help"}, COMMAND_HELP, "(null)", "(null)", "(null)", "(null)", 0},
        {{"-h", "page.htm"}, COMMAND_HELP, "(null)", "(null)", "(null)", "(null)", 0},
        {{"--version", "page.htm"}, COMMAND_VERSION, "(null)", "(null)", "(null)", "(null)", 0},
        {{"page.htm"}, COMMAND_SHOW_DOCUMENT, "page.htm", "(null)", "(null)", "(null)", 0},
        {{"page.htm", "width=300&height=200"},
         COMMAND_SHOW_DOCUMENT,
         "page.htm",
         "width=300&height=200",
         "(null)",
         "(null)",
         0},
        {{"page.htm", "width=300", "height=200", "x"},
         COMMAND_SHOW_DOCUMENT,
         "page.htm",
         "width=300",
         "(null)",
         "(null)",
         2},
        // A first argument like an option, with no file of that name.
        {{"-x", "width=300"}, COMMAND_USAGE_ERROR, "(null)", "(null)", "-x", "(null)", 0},
        {{"--verbose"}, COMMAND_USAGE_ERROR, "(null)", "(null)", "--verbose", "(null)", 0},
        // "--" makes the next argument the document, whatever it looks like.
        {{"--", "-x"}, COMMAND_SHOW_DOCUMENT, "-x", "(null)", "(null)", "(null)", 0},
        {{"--", "--help", "a=1"}, COMMAND_SHOW_DOCUMENT, "--help", "a=1", "(null)", "(null)", 0},
        {{"--"}, COMMAND_USAGE_ERROR, "(null)", "(null)", "(null)", "(null)", 0},
        // Requests to a named popup.
        {{"--send"},
         COMMAND_USAGE_ERROR,
         "(null)",
         "(null)",
         "(null)",
         "--send needs the popup's id",
         0},
        {{"--close", "a/b"},
         COMMAND_USAGE_ERROR,
         "(null)",
         "(null)",
         "(null)",
         "a popup's id is 1 to 64 letters, digits, '.', '_' and '-'",
         0},
        {{"--close", "job", "256"},
         COMMAND_USAGE_ERROR,
         "(null)",
         "(null)",
         "(null)",
         "the exit code is a whole number from 0 to 255",
         0},
        {{"--send", "job", "--stop"},
         COMMAND_USAGE_ERROR,
         "(null)",
         "(null)",
         "--stop",
         "(null)",
         0},
    };
    for (const LineRow& row : rows) {
        const Arguments arguments(row.arguments);
        // The checks go on after a failure, and this names the row that a failure came from.
        SCOPED_TRACE(testing::Message() << "arguments: " << testing::PrintToString(row.arguments));
        const CommandLine line = ReadCommandLine(arguments.count(), arguments.values());
        EXPECT_EQ(line.action, row.action);
        EXPECT_EQ(Text(line.document), row.document);
        EXPECT_EQ(Text(line.options), row.options);
        EXPECT_EQ(Text(line.unknown), row.unknown);
        EXPECT_EQ(Text(line.mistake), row.mistake);
        EXPECT_EQ(line.extraCount, row.extraCount);
    }
}

// Accepted requests fill name, endInput and closeCode, which the table above has no columns for;
// its rows hold the refused ones.
TEST(ReadCommandLine, RequestsToANamedPopup) {
    const Arguments send({"--send", "job.7", "--end"});
    const CommandLine sent = ReadCommandLine(send.count(), send.values());
    EXPECT_EQ(sent.action, COMMAND_SEND);
    EXPECT_EQ(Text(sent.name), "job.7");
    EXPECT_TRUE(sent.endInput);
    const Arguments close({"--close", "job.7", "9"});
    const CommandLine closed = ReadCommandLine(close.count(), close.values());
    EXPECT_EQ(closed.action, COMMAND_CLOSE);
    EXPECT_EQ(closed.closeCode, 9);
}

struct HintRow {
    const char* document;
    // Standard error, lines joined by "|".
    const char* said;
};

// Only one final newline is dropped before the rest become "|": "a\nb\n" gives "a|b", while a
// blank line at the end would still show as a trailing "|". Empty output stays empty.
std::string SaidAsOneLine(std::string said) {
    if (!said.empty() && said.back() == '\n')
        said.pop_back();
    for (char& c : said) {
        if (c == '\n')
            c = '|';
    }
    return said;
}

// An ending alone does not bring the hint: docs/help.com has its dot after the slash and gets the
// plain error, while news.example.org/a.htm has dots before it and gets the hint too. The file:
// row also expects %20 turned into a space in the suggested path.
TEST(ReportMissingDocument, AHintWhereTheNameReadsAsAWebAddress) {
    const std::string missing = ": No such file or directory";
    const std::string web = "corvale: for a web address, give its scheme: https://";
    const struct {
        const char* document;
        // A std::string, as the expected texts are joined at run time and the row must own the
        // result.
        std::string said;
    } rows[] = {
        {"page.htm", "corvale: page.htm" + missing},
        {"docs/help.com", "corvale: docs/help.com" + missing},
        {"1.5", "corvale: 1.5" + missing},
        {"notes.txt", "corvale: notes.txt" + missing},
        {"example.com", "corvale: example.com" + missing + "|" + web + "example.com"},
        {"news.example.org/a.htm",
         "corvale: news.example.org/a.htm" + missing + "|" + web + "news.example.org/a.htm"},
        {"www.example", "corvale: www.example" + missing + "|" + web + "www.example"},
        {"HTTPS://example.com/",
         "corvale: HTTPS://example.com/" + missing +
             "|corvale: a web address begins with http: or https: in small letters"},
        {"file:///tmp/x%20y.htm",
         "corvale: file:///tmp/x%20y.htm" + missing +
             "|corvale: a file: address is not read; give the file's path: /tmp/x y.htm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        // Googletest allows one capture of standard error at a time, so each round must end its
        // own before the next begins.
        testing::internal::CaptureStderr();
        ReportMissingDocument(row.document);
        EXPECT_EQ(SaidAsOneLine(testing::internal::GetCapturedStderr()), row.said);
    }
}

// The suggested string joins the options read with the ignored ones, as in the second row. In the
// third, "extra" is named as ignored but kept out of the suggestion, which shows height=200 though
// it was not given.
TEST(WarnExtraArguments, OptionsGoInOneArgument) {
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } rows[] = {
        {{"page.htm", "width=300"}, ""},
        {{"page.htm", "width=300", "height=200", "topmost=yes"},
         "corvale: ignored: height=200 topmost=yes (options go in one argument, joined by '&' "
         "and quoted: 'width=300&height=200&topmost=yes')"},
        {{"page.htm", "width=300", "extra"},
         "corvale: ignored: extra (options go in one argument, joined by '&' and quoted: "
         "'width=300&height=200')"},
    };
    for (const auto& row : rows) {
        const Arguments arguments(row.arguments);
        SCOPED_TRACE(row.said);
        testing::internal::CaptureStderr();
        // Parsing happens inside the capture, so the first row's empty text also requires that
        // reading a proper command line prints nothing.
        WarnExtraArguments(ReadCommandLine(arguments.count(), arguments.values()));
        EXPECT_EQ(SaidAsOneLine(testing::internal::GetCapturedStderr()), row.said);
    }
}

} // namespace
