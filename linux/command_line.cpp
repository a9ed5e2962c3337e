// SPDX-License-Identifier: Apache-2.0
#include "linux/command_line.h"

#include "rules/licence.h"
#include "rules/popup_name.h"

#include <glib.h>

#include <cstring>

namespace {

// Shared by PrintHelp and PrintUsage, so a new form of the command is added once and shows in
// both.
const char USAGE[] = "usage: corvale DOCUMENT ['OPTIONS']\n"
                     "       corvale --send NAME [--end] < LINES\n"
                     "       corvale --close NAME [CODE]\n"
                     "       corvale --help | -h | --version\n";

// One line per option, in the order the README's table gives them.
const char HELP_BODY[] =
    "\n"
    "Shows the local HTML document DOCUMENT (a path relative to the current\n"
    "directory, or absolute) in a popup window of its own, and ends when the\n"
    "popup is closed. A DOCUMENT that begins with http: or https: is handed to\n"
    "the default web browser instead. Put -- before a DOCUMENT that begins\n"
    "with '-'.\n"
    "\n"
    "OPTIONS is one argument of name=value pairs joined by '&'. Quote it: the\n"
    "shell itself acts on '&' (it would run the program in the background\n"
    "with only the first option). Names and word values ignore case. A\n"
    "mistake in them is told on standard error, and the popup goes on.\n"
    "  corvale page.htm 'width=300&height=200&topmost=yes'\n"
    "\n"
    "Options:\n"
    "  width=N          width of the page area (510)\n"
    "  height=N         height of the page area (430)\n"
    "  nomaximize=yes   no maximize button\n"
    "  resize=no        fixed size\n"
    "  topmost=yes      stays above other windows\n"
    "  hidden=on        stays hidden when loaded; a proper page title shows it\n"
    "  region=yes       no frame, exactly width x height (needs both)\n"
    "  animate=VALUE    any value: slides into a corner of the work area\n"
    "  scrollbar=no     the page shows no scroll bars\n"
    "  icon=FILE        the window's icon (DOCUMENT's name with .ico)\n"
    "  scale=auto       accepted; GTK already draws at the screen's scale\n"
    "  activate=no      shown without taking the keyboard focus\n"
    "  timeout=N        closes N seconds after it was first shown\n"
    "  loadwait=N       shown by N s, loaded or not (5)\n"
    "  escape=yes       Escape closes the popup\n"
    "  corner=WHERE     bottom-right, bottom-left, top-right or top-left\n"
    "  links=browser    web links open in the default web browser\n"
    "  monitor=cursor   on the monitor under the mouse pointer\n"
    "  stack=yes        with animate or corner: the free place nearest the corner\n"
    "                   among other stacked popups\n"
    "  announce=no      a toast appears without telling a screen reader\n"
    "  form=json        a GET form the page submits is printed as one JSON line\n"
    "                   on standard output, and the popup closes\n"
    "  input=NAME       each line of standard input goes to the page's function\n"
    "                   NAME, as a string; null at the end of the input\n"
    "  id=NAME          names the popup (letters, digits, . _ -, at most 64), so\n"
    "                   that other commands reach it; a new popup with the same\n"
    "                   id takes the place of the one shown, which ends with 5\n"
    "\n"
    "corvale --send NAME hands each line of its standard input, in order, to the\n"
    "input= function of the popup named NAME, as if it came on that popup's own\n"
    "standard input; with --end the function then gets null. corvale --close\n"
    "NAME [CODE] closes that popup, which ends with CODE (0 without one). Both\n"
    "end with 0, or 1 when no popup of this user has that name (or, for --send,\n"
    "when it has no input= function). A popup with id= and input= whose own\n"
    "standard input is a terminal or /dev/null, or carried no line, waits for\n"
    "senders instead of ending its input.\n"
    "\n"
    "The page may call window.close(), window.external.close(N) and\n"
    "window.external.print(TEXT), which writes TEXT and a newline to standard\n"
    "output.\n"
    "\n"
    "Exit codes:\n"
    "  0    the popup was closed, or a web address was handed on\n"
    "  1    the document or the display is missing, no web browser took the\n"
    "       address, or the page's web process ended; --send or --close found\n"
    "       no popup of that name\n"
    "  2    a wrong command line, or an option that can never work as given\n"
    "       (input= without a function's name, form= other than json, id=\n"
    "       without a popup's name)\n"
    "  3    with form=json: closed without an answer\n"
    "  5    a new popup with the same id= took its place (a page may close\n"
    "       with 5 too)\n"
    "  N    the page called window.external.close(N), N from 0 to 255\n"
    "\n"
    "See corvale(1).\n";

bool StartsWithCaseless(const char* text, const char* prefix) {
    return g_ascii_strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// The last dot-separated part of a name that is a document's extension, not
// a top-level domain.
bool IsDocumentExtension(const char* extension) {
    // Written without the dot and compared whole, so "htmx" does not match "htm". An ending that
    // is not listed can pass for a top-level domain: a missing "notes.md" gets the web address
    // hint.
    static const char* const documents[] = {"htm",   "html", "xhtml", "xht", "shtml", "mht",
                                            "mhtml", "svg",  "xml",   "txt", "css",   "js",
                                            "png",   "jpg",  "jpeg",  "gif", "ico",   "pdf"};
    for (const char* known : documents) {
        if (g_ascii_strcasecmp(extension, known) == 0)
            return true;
    }
    return false;
}

// example.com, news.example.org/page: labels of letters, digits and hyphens
// joined by dots, the last one of two letters or more and no document
// extension, before any "/". A path with a folder in front is a path.
bool LooksLikeHostName(const char* text) {
    // Only the part before the first "/" is judged: "news.example.org/page.htm" is tested as
    // "news.example.org", while "docs/page.htm" leaves "docs", which has no dot and fails. An
    // absolute path leaves nothing and fails on its zero length.
    const char* end = strchr(text, '/');
    const size_t length = end != nullptr ? size_t(end - text) : strlen(text);
    if (length == 0 || length > 253)
        return false;
    size_t labelStart = 0;
    int dots = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            // An empty label: this turns away "a..b", and also ".profile", "./page" and "../page",
            // whose first character is a dot.
            if (i == labelStart)
                return false;
            ++dots;
            labelStart = i + 1;
            continue;
        }
        if (!g_ascii_isalnum(c) && c != '-')
            return false;
    }
    // After the loop labelStart is where the last label begins. For "example.com" it is 8 of 11,
    // leaving three letters; for "example.com." it is 12 of 12, so the name fails.
    if (dots == 0 || labelStart >= length || length - labelStart < 2)
        return false;
    for (size_t i = labelStart; i < length; ++i) {
        if (!g_ascii_isalpha(text[i]))
            return false;
    }
    // The copy gives the last label a terminator of its own, since in "example.com/page" the text
    // runs on after it.
    g_autofree char* last = g_strndup(text + labelStart, length - labelStart);
    return !IsDocumentExtension(last);
}

// --send NAME [--end] and --close NAME [CODE].
CommandLine ReadNameRequest(int argc, char* const* argv) {
    CommandLine line = {};
    // The action stays a usage error until every check has passed, so each early return only has
    // to say what was wrong, in mistake or in unknown.
    line.action = COMMAND_USAGE_ERROR;
    const bool send = strcmp(argv[1], "--send") == 0;
    if (argc < 3) {
        line.mistake = send ? "--send needs the popup's id" : "--close needs the popup's id";
        return line;
    }
    if (!IsPopupName(argv[2])) {
        line.mistake = "a popup's id is 1 to 64 letters, digits, '.', '_' and '-'";
        return line;
    }
    line.name = argv[2];
    // Four arguments, the program's name included, are the most either request takes. With exactly
    // four, the wrong one is argv[3], which --send accepts only as "--end"; with more, argv[4] is
    // named as the first one too many.
    if (argc > 4 || (argc == 4 && send && strcmp(argv[3], "--end") != 0)) {
        line.unknown = argv[argc == 4 ? 3 : 4];
        return line;
    }
    // Reached with a fourth argument only for --close. Without one, closeCode keeps the 0 it was
    // initialised with.
    if (argc == 4 && !send && !ReadCloseCode(argv[3], &line.closeCode)) {
        line.mistake = "the exit code is a whole number from 0 to 255";
        return line;
    }
    line.endInput = argc == 4 && send;
    line.action = send ? COMMAND_SEND : COMMAND_CLOSE;
    return line;
}

} // namespace

CommandLine ReadCommandLine(int argc, char* const* argv) {
    CommandLine line = {};
    line.action = COMMAND_USAGE_ERROR;
    // The index of the document in argv: 1, or 2 after a leading "--". Everything after it is
    // counted from here.
    int first = 1;
    if (argc > 1) {
        // Requests are recognised only as the first argument, and what follows --help or --version
        // is not looked at.
        if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
            line.action = COMMAND_HELP;
            return line;
        }
        if (strcmp(argv[1], "--version") == 0) {
            line.action = COMMAND_VERSION;
            return line;
        }
        if (strcmp(argv[1], "--send") == 0 || strcmp(argv[1], "--close") == 0)
            return ReadNameRequest(argc, argv);
        if (strcmp(argv[1], "--") == 0)
            first = 2;
    }
    // A missing document and an empty one are treated alike: a usage error with neither unknown
    // nor mistake set.
    if (argc <= first || argv[first][0] == 0)
        return line;
    const char* document = argv[first];
    // A name such as "-x" is taken for an option the program does not have,
    // unless a file of that name is there.
    if (first == 1 && document[0] == '-' && !g_file_test(document, G_FILE_TEST_EXISTS)) {
        line.unknown = document;
        return line;
    }
    line.action = COMMAND_SHOW_DOCUMENT;
    line.document = document;
    line.options = argc > first + 1 ? argv[first + 1] : nullptr;
    if (argc > first + 2) {
        // For "corvale page.htm width=300 height=200" argc is 4 and first is 1, so options is
        // argv[2], extraCount is 1 and extra begins at argv[3]. After "--" all of it moves up by
        // one.
        line.extraCount = argc - first - 2;
        line.extra = argv + first + 2;
    }
    return line;
}

void PrintHelp(FILE* out) {
    fputs(USAGE, out);
    fputs(HELP_BODY, out);
}

void PrintVersion(FILE* out) {
    // The literals are joined at compile time, so both macros have to be string literals. Using
    // fputs, a percent sign in them would be printed as it stands.
    fputs("corvale " CORVALE_VERSION "\n" CORVALE_LICENCE_LINE "\n", out);
}

void PrintUsage(FILE* out) {
    fputs(USAGE, out);
    fputs("Try 'corvale --help' for more.\n", out);
}

void WarnExtraArguments(const CommandLine& line) {
    // Beyond the saving, extra is null when there are no further arguments, and g_strjoinv below
    // needs an array.
    if (line.extraCount == 0)
        return;
    // Pairs given one argument each read as the one string they were meant to be.
    bool allPairs = line.options != nullptr && strchr(line.options, '=') != nullptr;
    // One argument without "=" is enough to give the general hint, as joining it with "&" would
    // not make a valid option string.
    for (int i = 0; i < line.extraCount; ++i)
        allPairs = allPairs && strchr(line.extra[i], '=') != nullptr;
    // g_strjoinv takes no count and stops at a null pointer. That works because extra runs to the
    // end of argv, which C ends with a null; an array built any other way needs the same
    // terminator.
    g_autofree char* ignored = g_strjoinv(" ", const_cast<char**>(line.extra));
    if (!allPairs) {
        fprintf(stderr,
                "corvale: ignored: %s (options go in one argument, joined by '&' and quoted: "
                "'width=300&height=200')\n",
                ignored);
        return;
    }
    // Spells out the corrected argument: options "width=300" with the extra "height=200" gives
    // 'width=300&height=200'. A true allPairs also means that options is not null here.
    g_autofree char* rest = g_strjoinv("&", const_cast<char**>(line.extra));
    fprintf(stderr,
            "corvale: ignored: %s (options go in one argument, joined by '&' and quoted: "
            "'%s&%s')\n",
            ignored, line.options, rest);
}

// The plain error is printed for every document; at most one hint follows, from the first form
// that matches.
void ReportMissingDocument(const char* document) {
    fprintf(stderr, "corvale: %s: No such file or directory\n", document);
    if (StartsWithCaseless(document, "file:")) {
        // Null when the address cannot be turned into a local path; the hint is then printed
        // without one.
        g_autofree char* path = g_filename_from_uri(document, nullptr, nullptr);
        fprintf(stderr, "corvale: a file: address is not read; give the file's path%s%s\n",
                path != nullptr ? ": " : "", path != nullptr ? path : "");
        return;
    }
    if (StartsWithCaseless(document, "http:") || StartsWithCaseless(document, "https:")) {
        fprintf(stderr, "corvale: a web address begins with http: or https: in small letters\n");
        return;
    }
    if (StartsWithCaseless(document, "www.") || LooksLikeHostName(document)) {
        fprintf(stderr, "corvale: for a web address, give its scheme: https://%s\n", document);
        return;
    }
}
