// SPDX-License-Identifier: Apache-2.0
#include "linux/name_socket.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Turns a popup's name into its socket and lock paths, opens either end of that socket, and
// carries whole messages over it. FindNamePaths comes first: its socket path feeds ListenAt and
// ConnectTo, its lock path TryLock. The lock has to be held before ListenAt, which removes
// whatever socket file stands at the path.
const char FOLDER_NAME[] = "corvale";

// A relative XDG_RUNTIME_DIR counts as unset; user 1000 then gets /run/user/1000.
std::string RuntimeFolder() {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && g_path_is_absolute(runtime))
        return runtime;
    return "/run/user/" + std::to_string(getuid());
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The terminating NUL must fit too: with Linux's 108-byte sun_path, 107 characters pass and
    // 108 are refused.
    if (path.size() >= sizeof address->sun_path)
        return false;
    memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool FindNamePaths(const char* name, bool create, NamePaths* paths) {
    const std::string folder = RuntimeFolder() + "/" + FOLDER_NAME;
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fprintf(stderr, "corvale: cannot make %s: %s\n", folder.c_str(), strerror(errno));
        return false;
    }
    paths->socket = folder + "/" + name + ".socket";
    paths->lock = folder + "/" + name + ".lock";
    sockaddr_un address;
    if (!FillAddress(paths->socket, &address)) {
        fprintf(stderr, "corvale: %s: the path is too long for a socket\n", paths->socket.c_str());
        return false;
    }
    struct stat info;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR
    // test below.
    if (lstat(folder.c_str(), &info) != 0) {
        // No popup has ever had a name here.
        if (!create && errno == ENOENT)
            return true;
        fprintf(stderr, "corvale: %s: %s\n", folder.c_str(), strerror(errno));
        return false;
    }
    // 077 covers every group and other bit: 0700 leaves 0 and passes, 0750 leaves 050 and is
    // refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        fprintf(stderr, "corvale: %s is not a folder of this user's alone\n", folder.c_str());
        return false;
    }
    return true;
}

int ListenAt(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // bind fails on a path that exists, even when the process that made it has ended.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (path.empty() || !FillAddress(path, &address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool PeerIsSameUser(int fd) {
    struct ucred peer;
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == getuid();
}

bool SendMessage(int fd, NameMessageKind kind, std::string_view payload) {
    const std::string message = EncodeNameMessage(kind, payload);
    size_t sent = 0;
    while (sent < message.size()) {
        // send may take only part of the message, so the loop goes on from the first byte not yet
        // written.
        const ssize_t wrote = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

bool MessageStream::Next(NameMessage* message) {
    char buffer[64 * 1024];
    // One read can bring several messages, handed out one a call before the next read, or only
    // part of one, which yields nothing yet and makes the loop read again.
    while (next_ >= waiting_.size()) {
        waiting_.clear();
        next_ = 0;
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        if (!reader_.Feed(std::string_view(buffer, static_cast<size_t>(got)), &waiting_))
            return false;
    }
    *message = std::move(waiting_[next_++]);
    return true;
}

void SetReadLimit(int fd, unsigned int milliseconds) {
    // The remainder goes in microseconds: 1500 ms becomes 1 s and 500000 us.
    struct timeval limit = {static_cast<time_t>(milliseconds / 1000),
                            static_cast<suseconds_t>((milliseconds % 1000) * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

int TryLock(const std::string& path) {
    // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
    // descriptor and keep the name taken.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB returns at once when the lock is held, so TakePopupName can ask the holder and poll
    // again.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
