#include "app/name_sender.h"

#include "app/console_requests.h"
#include "app/name_channel.h"
#include "rules/bounded_copy.h"
#include "rules/decimal_text.h"
#include "rules/exit_code.h"
#include "rules/input_lines.h"
#include "text/command_line.h"
#include "platform/win32.h"

#include <new>
#include <string>
#include <vector>

namespace {

const int WORD_SIZE = 80;
const DWORD READ_CHUNK = 64 * 1024;
// How long a sender waits for a name that is being taken or handed over; how
// long for one that no popup has yet (a script may start a popup and send to
// it at once, before that process has taken the name).
const DWORD REACH_WAIT_MS = 15000;
const DWORD START_WAIT_MS = 2000;
const DWORD POLL_MS = 10;

struct Request {
    bool send;
    char name[WORD_SIZE];
    bool endInput;
    int code;
};

void Say(const char* name, const char* what) {
    char line[256];
    BoundedCopy(line, "corvale: ", sizeof line);
    if (name != NULL) {
        BoundedAppend(line, name, sizeof line);
        BoundedAppend(line, ": ", sizeof line);
    }
    BoundedAppend(line, what, sizeof line);
    BoundedAppend(line, "\r\n", sizeof line);
    WriteToStarter(STD_ERROR_HANDLE, line);
}

// The words after --send or --close.
bool ReadRequest(const char* tail, Request* request) {
    char words[4][WORD_SIZE] = {};
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (GetCommandLineToken(tail, i + 1, i + 1, words[i], WORD_SIZE, ' ') == 0 ||
            words[i][0] == 0)
            break;
        count = i + 1;
    }
    request->send = std::string_view(words[0]) == "--send";
    if (count < 2 || !IsPopupName(words[1]) || count > 3) {
        Say(NULL, "usage: corvale.exe --send NAME [--end] | --close NAME [CODE], NAME of 1 to "
                  "64 letters, digits, '.', '_' and '-'");
        return false;
    }
    BoundedCopy(request->name, words[1], WORD_SIZE);
    if (count == 3 && request->send) {
        const std::string_view flag(words[2]);
        request->endInput = flag == "--end";
        if (!request->endInput) {
            Say(words[2], "no such option");
            return false;
        }
    }
    if (count == 3 && !request->send && !ReadCloseCode(words[2], &request->code)) {
        Say(words[2], "the exit code is a whole number from 0 to 255");
        return false;
    }
    return true;
}

bool NameExists(const char* mutexName) {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, mutexName);
    if (mutex == NULL)
        return false;
    CloseHandle(mutex);
    return true;
}

// The pipe of the popup that has the name, waiting while the name is on its
// way; INVALID_HANDLE_VALUE when no popup of this session has it.
HANDLE Reach(const char* name) {
    char mutexName[NAME_OBJECT_SIZE];
    char pipeName[NAME_OBJECT_SIZE];
    NameMutexName(name, mutexName);
    NamePipeName(name, pipeName);
    for (DWORD waited = 0;; waited += POLL_MS) {
        HANDLE pipe =
            CreateFileA(pipeName, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        if (pipe != INVALID_HANDLE_VALUE)
            return pipe;
        const bool busy = GetLastError() == ERROR_PIPE_BUSY;
        if (waited >= (NameExists(mutexName) ? REACH_WAIT_MS : START_WAIT_MS))
            break;
        if (busy)
            WaitNamedPipeA(pipeName, POLL_MS);
        else
            Sleep(POLL_MS);
    }
    Say(name, "no popup has this id");
    return INVALID_HANDLE_VALUE;
}

bool SendLines(HANDLE pipe, std::vector<InputLine>* lines) {
    for (InputLine& line : *lines) {
        if (!WriteNameMessage(pipe, NAME_LINE, line.text))
            return false;
    }
    lines->clear();
    return true;
}

// Standard input, as lines; a pipe whose writer has gone and a file at its
// end both end it.
bool SendInput(HANDLE pipe) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char* chunk = new (std::nothrow) char[READ_CHUNK];
    LineSplitter* splitter = new (std::nothrow) LineSplitter();
    bool sent = chunk != nullptr && splitter != nullptr;
    std::vector<InputLine> lines;
    while (sent && input != NULL && input != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        if (!ReadFile(input, chunk, READ_CHUNK, &read, NULL) || read == 0)
            break;
        splitter->Feed(std::string_view(chunk, read), &lines);
        sent = SendLines(pipe, &lines);
    }
    if (sent) {
        splitter->Finish(&lines);
        sent = SendLines(pipe, &lines);
    }
    delete[] chunk;
    delete splitter;
    return sent;
}

int Ended(const char* name) {
    Say(name, "the popup ended before it took every line");
    return EXIT_CODE_FAILURE;
}

int Send(const Request& request) {
    HANDLE pipe = Reach(request.name);
    if (pipe == INVALID_HANDLE_VALUE)
        return EXIT_CODE_FAILURE;
    PipeMessages messages(pipe);
    NameMessage answer;
    int code = 0;
    if (!WriteNameMessage(pipe, NAME_SEND, "") || !messages.Next(&answer))
        code = Ended(request.name);
    else if (answer.kind == NAME_NO_INPUT) {
        Say(request.name, answer.payload == "ended" ? "the popup's input has ended"
                                                    : "the popup takes no lines (no input=)");
        code = EXIT_CODE_FAILURE;
    } else if (!SendInput(pipe) || (request.endInput && !WriteNameMessage(pipe, NAME_END, "")) ||
               !WriteNameMessage(pipe, NAME_DONE, "") || !messages.Next(&answer) ||
               answer.kind != NAME_TAKEN)
        code = Ended(request.name);
    CloseHandle(pipe);
    return code;
}

int Close(const Request& request) {
    HANDLE pipe = Reach(request.name);
    if (pipe == INVALID_HANDLE_VALUE)
        return EXIT_CODE_FAILURE;
    PipeMessages messages(pipe);
    NameMessage answer;
    char digits[DECIMAL_TEXT_SIZE];
    const bool taken = WriteNameMessage(pipe, NAME_CLOSE, DecimalText(request.code, digits)) &&
                       messages.Next(&answer) && answer.kind == NAME_TAKEN;
    // The popup's end closes the pipe.
    while (taken && messages.Next(&answer)) {
    }
    CloseHandle(pipe);
    if (taken)
        return 0;
    Say(request.name, "the popup did not take the close");
    return EXIT_CODE_FAILURE;
}

} // namespace

bool AnswerNameRequest(const char* commandTail, int* exitCode) {
    if (commandTail == NULL)
        return false;
    char first[WORD_SIZE] = {};
    GetCommandLineToken(commandTail, 1, 1, first, WORD_SIZE, ' ');
    const std::string_view word(first);
    if (word != "--send" && word != "--close")
        return false;
    Request request = {};
    if (!ReadRequest(commandTail, &request)) {
        *exitCode = EXIT_CODE_USAGE;
        return true;
    }
    *exitCode = request.send ? Send(request) : Close(request);
    return true;
}
