// What a popup with id=NAME and the commands that reach it (--send, --close,
// a new popup of the same name) share on Windows: the name's objects and the
// messages between them.
//
// The name is a mutex in the session's own namespace ("Local\corvale.NAME"),
// held by the popup that has the name; the messages go through a named pipe
// whose name holds the session's number, so that another session (a task run
// in session 0) neither finds the name nor reaches the pipe. Both have an
// access list that admits this process's user alone.
#pragma once

#include "platform/win32.h"
#include "rules/popup_name.h"

#include <string>
#include <vector>

enum { NAME_OBJECT_SIZE = 128 };

// The access list for the user alone, made once; null when the user cannot
// be read (the name is then not taken, nor reached).
SECURITY_ATTRIBUTES* UserOnlyAccess();

void NameMutexName(const char* name, char* output);
void NamePipeName(const char* name, char* output);

bool WriteNameMessage(HANDLE pipe, NameMessageKind kind, std::string_view payload);

// Messages read from one pipe, in order.
class PipeMessages {
  public:
    explicit PipeMessages(HANDLE pipe) : pipe_(pipe) {}
    // False at the pipe's end, on a read error or a broken stream.
    bool Next(NameMessage* message);

  private:
    HANDLE pipe_;
    char chunk_[16 * 1024];
    NameMessageReader reader_;
};
