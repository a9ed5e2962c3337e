// SPDX-License-Identifier: Apache-2.0
// What a popup with id=NAME and the commands that reach it (--send, --close,
// a new popup of the same name) share on Windows: the name's objects and the
// messages between them.
//
// The name is a mutex in the session's own namespace ("Local\corvale.NAME"),
// held by the popup that has the name; the messages go through a named pipe
// whose name holds the session's number, so that another session (a task run
// in session 0) neither finds the name nor reaches the pipe. Both have an
// access list that admits this process's user alone.
//
// The pipe carries messages (each write is read as one): a kind byte of the
// shared ones (NameMessageKind), then the message's bytes, with no length
// before them. A sender's first message says what it wants, and the popup
// answers each request with one message, in one write, so that the sender
// reads it whole from its end (which reads as bytes) before it writes
// again. NAME_LINE carries bytes of the sender's standard input cut
// anywhere: the popup splits them into lines as it splits its own standard
// input. NAME_CLOSE carries the code as one byte, NAME_PLACE a ReplacedPlace
// when the popup has been shown, NAME_NO_INPUT "ended" when the input has
// ended.
#pragma once

#include "platform/win32.h"
#include "rules/popup_name.h"

enum {
    NAME_OBJECT_SIZE = 128,
    // The most bytes of standard input in one NAME_LINE message.
    NAME_CHUNK_BYTES = 16 * 1024,
};

// The access list for the user alone, made once; null when the user cannot
// be read (the name is then not taken).
SECURITY_ATTRIBUTES* UserOnlyAccess();

// The name's mutex and pipe.
void NameObjectNames(const char* name, char* mutexName, char* pipeName);

// The pipe of the popup that has the name, waiting while the name is on its
// way: up to 15 s while the pipe is busy (the popup serves another sender,
// or hands the name over), up to 2 s while there is none (a script may start
// a popup and send to it at once). INVALID_HANDLE_VALUE when none answers.
HANDLE OpenNamePipe(const char* mutexName, const char* pipeName);

bool WriteNameMessage(HANDLE pipe, const char* bytes, DWORD size);
bool WriteNameKind(HANDLE pipe, char kind);

// One message into buffer; its size, or 0 at the pipe's end, on an error or
// for a message larger than the buffer.
DWORD ReadNameMessage(HANDLE pipe, char* buffer, DWORD size);
