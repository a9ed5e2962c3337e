// SPDX-License-Identifier: Apache-2.0
#include "linux/named_popup.h"

#include "linux/name_socket.h"
#include "linux/page_input.h"
#include "linux/popup_window.h"
#include "rules/exit_code.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// How long a new popup waits for the name's holder to answer and let go.
const gint64 TAKE_WAIT_US = 15 * G_USEC_PER_SEC;
const gulong TAKE_POLL_US = 10000;
const unsigned int ANSWER_WAIT_MS = 10000;

struct NameState {
    Popup* popup = nullptr;
    NamePaths paths;
    int lock = -1;
    int listener = -1;
    // The popup this one replaces, until this one is shown.
    int replacedConnection = -1;
    bool replacing = false;
    ReplacedPlace place = {};
};

// One popup a process, so one name.
NameState state;

// Asks the popup that holds the name for its place; it lets the name go on
// answering.
bool AskForPlace(int fd) {
    SetReadLimit(fd, ANSWER_WAIT_MS);
    if (!SendMessage(fd, NAME_REPLACE, ""))
        return false;
    MessageStream stream(fd);
    NameMessage answer;
    if (!stream.Next(&answer) || answer.kind != NAME_PLACE)
        return false;
    SetReadLimit(fd, 0);
    state.replacing = DecodePlace(answer.payload, &state.place);
    return true;
}

// The main thread does what needs the window; the name's thread waits for it.
struct MainCall {
    GMutex lock;
    GCond done;
    bool finished = false;
    bool placed = false;
    ReplacedPlace place = {};
};

gboolean TellPlace(gpointer data) {
    MainCall* call = static_cast<MainCall*>(data);
    const bool placed = PopupPlace(state.popup, &call->place);
    g_mutex_lock(&call->lock);
    call->placed = placed;
    call->finished = true;
    g_cond_signal(&call->done);
    g_mutex_unlock(&call->lock);
    return G_SOURCE_REMOVE;
}

gboolean CloseReplaced(gpointer) {
    if (state.popup->closing)
        return G_SOURCE_REMOVE;
    state.popup->replaced = true;
    ClosePopup(state.popup, EXIT_CODE_REPLACED);
    return G_SOURCE_REMOVE;
}

struct CloseCall {
    int code;
};

gboolean CloseWithCode(gpointer data) {
    CloseCall* call = static_cast<CloseCall*>(data);
    // As if the page had closed the popup with this code.
    if (!state.popup->closing)
        state.popup->pageChoseCode = true;
    ClosePopup(state.popup, call->code);
    delete call;
    return G_SOURCE_REMOVE;
}

// A new popup takes the name: it gets the place, the name is let go, and
// this popup stays until the new one says it is shown (or goes).
void HandOver(int fd, MessageStream* stream) {
    MainCall call;
    g_mutex_init(&call.lock);
    g_cond_init(&call.done);
    g_idle_add_full(G_PRIORITY_DEFAULT, TellPlace, &call, nullptr);
    g_mutex_lock(&call.lock);
    while (!call.finished)
        g_cond_wait(&call.done, &call.lock);
    g_mutex_unlock(&call.lock);
    g_cond_clear(&call.done);
    g_mutex_clear(&call.lock);
    SendMessage(fd, NAME_PLACE, call.placed ? EncodePlace(call.place) : "");
    close(state.listener);
    state.listener = -1;
    close(state.lock);
    state.lock = -1;
    NameMessage shown;
    stream->Next(&shown);
    g_idle_add_full(G_PRIORITY_DEFAULT, CloseReplaced, nullptr, nullptr);
}

// One sender, message by message. False once the name has been handed over.
bool Serve(int fd) {
    MessageStream stream(fd);
    NameMessage message;
    while (stream.Next(&message)) {
        switch (message.kind) {
        case NAME_SEND:
            if (!PageTakesInput()) {
                SendMessage(fd, NAME_NO_INPUT, "");
                return true;
            }
            if (PageInputEnded()) {
                SendMessage(fd, NAME_NO_INPUT, "ended");
                return true;
            }
            SendMessage(fd, NAME_READY, "");
            break;
        case NAME_LINE:
            QueueSentLine(message.payload);
            break;
        case NAME_END:
            EndSentInput();
            break;
        case NAME_DONE:
            SendMessage(fd, NAME_TAKEN, "");
            break;
        case NAME_CLOSE: {
            int code = 0;
            if (!message.payload.empty() && !ReadCloseCode(message.payload, &code))
                return true;
            g_idle_add_full(G_PRIORITY_DEFAULT, CloseWithCode, new CloseCall{code}, nullptr);
            SendMessage(fd, NAME_TAKEN, "");
            break;
        }
        case NAME_REPLACE:
            HandOver(fd, &stream);
            return false;
        default:
            return true;
        }
    }
    return true;
}

gpointer ServeThread(gpointer) {
    while (state.listener >= 0) {
        const int fd = accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return nullptr;
        }
        const bool keep = !PeerIsSameUser(fd) || Serve(fd);
        close(fd);
        if (!keep)
            return nullptr;
    }
    return nullptr;
}

} // namespace

bool TakePopupName(Popup* popup) {
    const char* name = popup->options.popupName;
    if (name[0] == 0)
        return true;
    state.popup = popup;
    if (!FindNamePaths(name, true, &state.paths))
        return false;
    const gint64 until = g_get_monotonic_time() + TAKE_WAIT_US;
    while (g_get_monotonic_time() < until) {
        state.lock = TryLock(state.paths.lock);
        if (state.lock >= 0) {
            state.listener = ListenAt(state.paths.socket);
            if (state.listener >= 0)
                return true;
            fprintf(stderr, "corvale: cannot listen at %s\n", state.paths.socket.c_str());
            return false;
        }
        // The holder is starting, or letting the name go: it is asked again.
        const int fd = state.replacedConnection < 0 ? ConnectTo(state.paths.socket) : -1;
        if (fd >= 0 && AskForPlace(fd)) {
            state.replacedConnection = fd;
            continue;
        }
        if (fd >= 0)
            close(fd);
        g_usleep(TAKE_POLL_US);
    }
    fprintf(stderr, "corvale: the popup named %s does not let its name go\n", name);
    return false;
}

void ServePopupName(Popup* popup) {
    if (popup->options.popupName[0] == 0 || state.listener < 0)
        return;
    g_thread_unref(g_thread_new("corvale-name", ServeThread, nullptr));
}

bool ReplacedPlaceOf(ReplacedPlace* place) {
    if (!state.replacing)
        return false;
    *place = state.place;
    return true;
}

void LetReplacedPopupGo() {
    if (state.replacedConnection < 0)
        return;
    SendMessage(state.replacedConnection, NAME_DONE, "");
    close(state.replacedConnection);
    state.replacedConnection = -1;
}
