// SPDX-License-Identifier: Apache-2.0
#include "app/name_sender.h"

#include "app/console_requests.h"
#include "app/name_channel.h"
#include "rules/exit_code.h"
#include "text/command_line.h"
#include "platform/win32.h"

#include <stdio.h>
#include <string_view>

namespace {

const int WORD_SIZE = 80;
const int WORD_COUNT = 4;

struct Request {
    bool send;
    const char* name;
    bool endInput;
    int code;
};

// The bytes of standard input, after the kind byte, on their way to the pipe.
char g_chunk[1 + NAME_CHUNK_BYTES];

int Say(const char* name, const char* what) {
    char line[256];
    snprintf(line, sizeof line, "corvale: %s: %s\r\n", name, what);
    WriteToStarter(STD_ERROR_HANDLE, line);
    return EXIT_CODE_FAILURE;
}

// The words after --send or --close, with a NAME and at most one more: --end
// after --send, a code from 0 to 255 after --close.
bool IsRequest(const char* commandTail, char (*words)[WORD_SIZE], Request* request) {
    int count = 1;
    while (count < WORD_COUNT &&
           GetCommandLineToken(commandTail, count + 1, count + 1, words[count], WORD_SIZE, ' ') !=
               0 &&
           words[count][0] != 0)
        ++count;
    request->send = std::string_view(words[0]) == "--send";
    request->name = words[1];
    if (count < 2 || count > 3 || !IsPopupName(words[1]))
        return false;
    if (count == 2)
        return true;
    request->endInput = request->send;
    return request->send ? std::string_view(words[2]) == "--end"
                         : ReadCloseCode(words[2], &request->code);
}

// The pipe of the popup that has the name, said when there is none.
HANDLE Reach(const char* name) {
    char mutexName[NAME_OBJECT_SIZE];
    char pipeName[NAME_OBJECT_SIZE];
    NameObjectNames(name, mutexName, pipeName);
    HANDLE pipe = OpenNamePipe(mutexName, pipeName);
    if (pipe == INVALID_HANDLE_VALUE)
        Say(name, "no popup has this id");
    return pipe;
}

// Standard input as it comes, cut anywhere: the popup splits it into lines.
// A pipe whose writer has gone and a file at its end both end it.
bool SendInput(HANDLE pipe) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    g_chunk[0] = NAME_LINE;
    for (;;) {
        DWORD read = 0;
        if (input == NULL || input == INVALID_HANDLE_VALUE ||
            !ReadFile(input, g_chunk + 1, NAME_CHUNK_BYTES, &read, NULL) || read == 0)
            return true;
        if (!WriteNameMessage(pipe, g_chunk, 1 + read))
            return false;
    }
}

// The popup's answer: its kind, or 0 when the popup went first.
char Answer(HANDLE pipe, DWORD* size) {
    *size = ReadNameMessage(pipe, g_chunk, sizeof g_chunk);
    return *size != 0 ? g_chunk[0] : 0;
}

int Send(HANDLE pipe, const Request& request) {
    DWORD size = 0;
    const char ready = WriteNameKind(pipe, NAME_SEND) ? Answer(pipe, &size) : 0;
    if (ready == NAME_NO_INPUT)
        return Say(request.name, size > 1 ? "the popup's input has ended"
                                          : "the popup takes no lines (no input=)");
    if (ready != NAME_READY || !SendInput(pipe) ||
        !WriteNameKind(pipe, request.endInput ? NAME_END : NAME_DONE) ||
        Answer(pipe, &size) != NAME_TAKEN)
        return Say(request.name, "the popup ended before it took every line");
    return 0;
}

int Close(HANDLE pipe, const Request& request) {
    const char message[] = {NAME_CLOSE, static_cast<char>(request.code)};
    DWORD size = 0;
    if (!WriteNameMessage(pipe, message, sizeof message) || Answer(pipe, &size) != NAME_TAKEN)
        return Say(request.name, "the popup did not take the close");
    return 0;
}

} // namespace

bool AnswerNameRequest(const char* commandTail, int* exitCode) {
    if (commandTail == NULL)
        return false;
    char words[WORD_COUNT][WORD_SIZE] = {};
    GetCommandLineToken(commandTail, 1, 1, words[0], WORD_SIZE, ' ');
    const std::string_view first(words[0]);
    if (first != "--send" && first != "--close")
        return false;
    Request request = {};
    if (!IsRequest(commandTail, words, &request)) {
        WriteToStarter(STD_ERROR_HANDLE, "corvale: usage: corvale.exe --send NAME [--end] | "
                                         "--close NAME [CODE], CODE from 0 to 255\r\n");
        *exitCode = EXIT_CODE_USAGE;
        return true;
    }
    HANDLE pipe = Reach(request.name);
    if (pipe == INVALID_HANDLE_VALUE) {
        *exitCode = EXIT_CODE_FAILURE;
        return true;
    }
    *exitCode = request.send ? Send(pipe, request) : Close(pipe, request);
    CloseHandle(pipe);
    return true;
}
