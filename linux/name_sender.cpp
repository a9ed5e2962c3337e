// SPDX-License-Identifier: Apache-2.0
#include "linux/name_sender.h"

#include "linux/name_socket.h"
#include "rules/input_lines.h"

#include <glib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// How long a sender waits for a name that is being taken or handed over;
// how long for one that no popup has yet (a script may start a popup in the
// background and send to it at once, before that process has even begun);
// and how long --close waits for the popup to end.
const gint64 REACH_WAIT_US = 15 * G_USEC_PER_SEC;
const gint64 START_WAIT_US = 2 * G_USEC_PER_SEC;
const gulong REACH_POLL_US = 10000;
const unsigned int ANSWER_WAIT_MS = 15000;
const unsigned int END_WAIT_MS = 10000;

// A popup holds the name's lock from before it listens until it ends or
// hands the name over, so a held lock with no one listening is a name on its
// way: the sender waits for it instead of finding no popup.
bool NameIsHeld(const std::string& lock) {
    const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    close(fd);
    return held;
}

int Reach(const char* name) {
    NamePaths paths;
    if (!FindNamePaths(name, false, &paths))
        return -1;
    const gint64 start = g_get_monotonic_time();
    for (;;) {
        const int fd = ConnectTo(paths.socket);
        if (fd >= 0) {
            SetReadLimit(fd, ANSWER_WAIT_MS);
            return fd;
        }
        const gint64 waited = g_get_monotonic_time() - start;
        if (waited >= (NameIsHeld(paths.lock) ? REACH_WAIT_US : START_WAIT_US))
            break;
        g_usleep(REACH_POLL_US);
    }
    fprintf(stderr, "corvale: no popup named %s\n", name);
    return -1;
}

bool SendLines(int fd, std::vector<InputLine>* lines) {
    for (InputLine& line : *lines) {
        if (line.cut)
            fprintf(stderr, "corvale: a line of standard input is longer than 1 MiB: "
                            "the rest of it is dropped\n");
        if (!SendMessage(fd, NAME_LINE, line.text))
            return false;
    }
    lines->clear();
    return true;
}

bool SendInput(int fd) {
    LineSplitter splitter;
    std::vector<InputLine> lines;
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, &buffer[0], buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        splitter.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)), &lines);
        if (!SendLines(fd, &lines))
            return false;
    }
    splitter.Finish(&lines);
    return SendLines(fd, &lines);
}

int Refused(const char* name, const NameMessage& answer) {
    if (answer.payload == "ended")
        fprintf(stderr, "corvale: the input of the popup named %s has ended\n", name);
    else
        fprintf(stderr, "corvale: the popup named %s takes no lines (it has no input= function)\n",
                name);
    return EXIT_FAILURE;
}

int Ended(const char* name) {
    fprintf(stderr, "corvale: the popup named %s ended before it took every line\n", name);
    return EXIT_FAILURE;
}

} // namespace

int SendLinesToPopup(const char* name, bool endInput) {
    const int fd = Reach(name);
    if (fd < 0)
        return EXIT_FAILURE;
    MessageStream stream(fd);
    NameMessage answer;
    if (!SendMessage(fd, NAME_SEND, "") || !stream.Next(&answer))
        return Ended(name);
    if (answer.kind == NAME_NO_INPUT)
        return Refused(name, answer);
    if (answer.kind != NAME_READY)
        return Ended(name);
    // The popup takes the lines as fast as its page does: no time limit
    // while they go.
    SetReadLimit(fd, 0);
    if (!SendInput(fd) || (endInput && !SendMessage(fd, NAME_END, "")) ||
        !SendMessage(fd, NAME_DONE, ""))
        return Ended(name);
    if (!stream.Next(&answer) || answer.kind != NAME_TAKEN)
        return Ended(name);
    close(fd);
    return EXIT_SUCCESS;
}

int CloseNamedPopup(const char* name, int code) {
    const int fd = Reach(name);
    if (fd < 0)
        return EXIT_FAILURE;
    MessageStream stream(fd);
    NameMessage answer;
    if (!SendMessage(fd, NAME_CLOSE, std::to_string(code)) || !stream.Next(&answer) ||
        answer.kind != NAME_TAKEN) {
        fprintf(stderr, "corvale: the popup named %s did not take the close\n", name);
        return EXIT_FAILURE;
    }
    // The popup's end closes the connection.
    SetReadLimit(fd, END_WAIT_MS);
    while (stream.Next(&answer)) {
    }
    close(fd);
    return EXIT_SUCCESS;
}
