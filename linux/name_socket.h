// SPDX-License-Identifier: Apache-2.0
// Where the names of the user's popups live, and how messages go over their
// sockets. Each named popup listens on NAME.socket and holds a lock on
// NAME.lock in the folder "corvale" of the user's runtime folder
// ($XDG_RUNTIME_DIR, or /run/user/UID where it is unset, as under cron): the
// folder is the user's alone (0700, owned by the user), and each end checks
// that the other is the same user, so no other user reaches a popup, and
// the display server has no part in it (X11 and Wayland alike).
#pragma once

#include "rules/popup_name.h"

#include <string>
#include <vector>

struct NamePaths {
    std::string socket;
    std::string lock;
};

// The paths of a name; false, with one line on standard error, when the
// user has no usable runtime folder. create makes the folder when it is
// missing.
bool FindNamePaths(const char* name, bool create, NamePaths* paths);

// An AF_UNIX stream socket bound and listening at path (a stale socket there
// is removed first); -1 on failure.
int ListenAt(const std::string& path);

// Connected to a popup of the same user listening at path; -1 when none
// listens there.
int ConnectTo(const std::string& path);

// The peer of a connected socket is this user.
bool PeerIsSameUser(int fd);

// Writes every byte; false once the peer has gone (no SIGPIPE).
bool SendMessage(int fd, NameMessageKind kind, std::string_view payload);

// Messages read from one socket, in order.
class MessageStream {
  public:
    explicit MessageStream(int fd) : fd_(fd) {}
    // The next message; false at the end of the stream, on a read error
    // (a time limit set on the socket included) or on a broken stream.
    bool Next(NameMessage* message);

  private:
    int fd_;
    NameMessageReader reader_;
    std::vector<NameMessage> waiting_;
    size_t next_ = 0;
};

// A read on fd gives up after this many milliseconds (0: never).
void SetReadLimit(int fd, unsigned int milliseconds);

// The lock file's descriptor, locked by this process; -1 while another holds
// it. The lock goes with the process, however it ends.
int TryLock(const std::string& path);
