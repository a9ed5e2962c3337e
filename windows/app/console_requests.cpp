// SPDX-License-Identifier: Apache-2.0
#include "app/console_requests.h"

#include "corvale_version.h"
#include "platform/win32.h"
#include "rules/bounded_copy.h"
#include "rules/licence.h"

namespace {

// Answers the help and version words of a command tail before a popup is made. The request
// function compares the tail's first word with each known word and hands the matching fixed text
// to the writer. The writer tries the standard handle first and attaches to the parent's console
// only when that handle is unusable, so a text goes to one place, not both. No state is kept here
// between calls, and a tail that matches nothing causes no output.
const char VERSION_TEXT[] = "corvale " CORVALE_VERSION_TEXT "\r\n" CORVALE_LICENCE_LINE "\r\n";

// The line ends are spelled \r\n because WriteFile sends the bytes as they stand, with no newline
// translation. The lines stay under 80 characters, so they do not wrap in an 80-column console.
// Defaults and exit codes are repeated here as plain text: a change to either elsewhere must be
// made here too.
const char HELP_TEXT[] =
    "usage: corvale.exe DOCUMENT \"OPTIONS\"\r\n"
    "       corvale.exe --send NAME [--end] < LINES\r\n"
    "       corvale.exe --close NAME [CODE]\r\n"
    "       corvale.exe --help | -h | --version\r\n"
    "\r\n"
    "Shows DOCUMENT (a file named relative to corvale.exe's folder) in a popup\r\n"
    "and ends when the popup is closed; an http: or https: DOCUMENT goes to the\r\n"
    "default browser. OPTIONS: name=value pairs joined by &, in double quotes\r\n"
    "(cmd and PowerShell split at an unquoted &); names and word values ignore\r\n"
    "case.\r\n"
    "  corvale.exe page.htm \"width=300&height=200&topmost=yes\"\r\n"
    "\r\n"
    "Options:\r\n"
    "  width=N          width (510)\r\n"
    "  height=N         height (430)\r\n"
    "  nomaximize=yes   no maximize box\r\n"
    "  resize=no        no sizing border, no maximize box\r\n"
    "  topmost=yes      above other windows\r\n"
    "  hidden=on        hidden until a proper page title shows it\r\n"
    "  region=yes       no caption; a width x height region (needs both)\r\n"
    "  animate=VALUE    any value: slides into a corner of the work area\r\n"
    "  scrollbar=no     no scroll bars\r\n"
    "  icon=FILE        the icon (DOCUMENT's name with .ico)\r\n"
    "  scale=auto       sizes in 96-DPI pixels, scaled to the monitor's DPI\r\n"
    "  activate=no      shown without taking the focus\r\n"
    "  timeout=N        closes N seconds after first shown\r\n"
    "  loadwait=N       shows by N s (5)\r\n"
    "  escape=yes       Escape closes it\r\n"
    "  corner=WHERE     bottom-right, bottom-left, top-right or top-left\r\n"
    "  links=browser    web links open in the default browser\r\n"
    "  monitor=cursor   on the mouse pointer's monitor\r\n"
    "  stack=yes        with animate or corner: the free place nearest the\r\n"
    "                   corner among other stacked popups\r\n"
    "  announce=no      no screen reader is told a toast appears\r\n"
    "  form=json        a get form the page submits is the answer: a JSON line\r\n"
    "                   on standard output, and the popup closes\r\n"
    "  input=NAME       each line of standard input goes to the page's function\r\n"
    "                   NAME as a string, and null at the end\r\n"
    "  id=NAME          names the popup (letters, digits, . _ -; up to 64); a\r\n"
    "                   new popup with the same id takes its place\r\n"
    "\r\n"
    "--send hands each line of standard input (UTF-8) to the input= function\r\n"
    "of this user's popup NAME in this session, and null after them with --end.\r\n"
    "--close closes that popup with CODE (0 without one).\r\n"
    "\r\n"
    "The page's window.external.print(text) writes a line to standard output.\r\n"
    "\r\n"
    "Exit codes:\r\n"
    "  0    the popup was closed, or a web address went to the browser;\r\n"
    "       --send or --close was done\r\n"
    "  1    DOCUMENT could not be shown: not there, unreadable, a name too\r\n"
    "       long, no browser control (one line on standard error); no popup\r\n"
    "       took a --send or --close\r\n"
    "  2    an option can never work as given (input=, form=, id=; one line on\r\n"
    "       standard error): nothing was shown; a wrong --send or --close\r\n"
    "  3    form=json: the popup was closed without an answer\r\n"
    "  4    no one can see a window here (a service, a task that runs whether\r\n"
    "       or not a user is logged on): nothing was shown\r\n"
    "  5    a popup with the same id= took its place (a page may close with 5)\r\n"
    "  N    the page called window.external.close(N), N from 0 to 255, or\r\n"
    "       --close NAME N closed it\r\n";

// The tail's first blank-separated word is exactly word.
bool FirstWordIs(const char* tail, const char* word) {
    while (*tail == ' ' || *tail == '\t')
        ++tail;
    // A tail shorter than word stops here as well: its terminating zero differs from word's next
    // character, so nothing past the end is read. The comparison is case-sensitive.
    for (; *word != 0; ++tail, ++word) {
        if (*tail != *word)
            return false;
    }
    // The word must end where the match ends: "  --help x" stops on the blank and is true,
    // "--helpme" stops on "m" and is false.
    return *tail == 0 || *tail == ' ' || *tail == '\t';
}

void WriteAll(HANDLE output, const char* text) {
    // WriteFile needs somewhere to put the count when it is given no OVERLAPPED.
    DWORD written = 0;
    WriteFile(output, text, static_cast<DWORD>(TextLength(text)), &written, NULL);
}

} // namespace

// A GUI program gets a standard output only when its starter redirected one;
// otherwise it writes to the starter's console, if the starter has one.
void WriteToStarter(DWORD which, const char* text) {
    HANDLE output = GetStdHandle(which);
    // GetStdHandle gives NULL when the process has no such handle and INVALID_HANDLE_VALUE when
    // the call fails, so both are tested.
    if (output != NULL && output != INVALID_HANDLE_VALUE) {
        // The standard handle stays open, since it belongs to the whole process and later writes
        // may need it.
        WriteAll(output, text);
        return;
    }
    // Fails when the parent process has no console or is gone; the text is then dropped silently.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // CONOUT$ means the screen buffer of the attached console, so this must follow the attach.
    // Output and error text both land there, whatever which says.
    HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
    if (console == INVALID_HANDLE_VALUE)
        return;
    WriteAll(console, text);
    CloseHandle(console);
}

bool AnswerConsoleRequest(const char* commandTail) {
    // Must come first, because FirstWordIs reads through the pointer at once.
    if (commandTail == NULL)
        return false;
    if (FirstWordIs(commandTail, "--help") || FirstWordIs(commandTail, "-h")) {
        // Requested help goes to standard output, not standard error, so it can be piped or saved
        // to a file.
        WriteToStarter(STD_OUTPUT_HANDLE, HELP_TEXT);
        return true;
    }
    if (FirstWordIs(commandTail, "--version")) {
        WriteToStarter(STD_OUTPUT_HANDLE, VERSION_TEXT);
        // True means the request was recognised, even if the text found nowhere to go.
        return true;
    }
    return false;
}
