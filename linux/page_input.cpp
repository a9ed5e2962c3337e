// SPDX-License-Identifier: Apache-2.0
#include "linux/page_input.h"

#include "linux/page_policy.h"

#include "rules/channel_limits.h"
#include "rules/input_lines.h"
#include "rules/popup_name.h"
#include "rules/utf8_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// The reader waits while the channel's input bound is queued (a line may
// come on top).
// One call into the page takes at most this much.
const size_t BATCH_LINES = 4000;
const size_t BATCH_BYTES = 4 * 1024 * 1024;
const size_t READ_SIZE = 64 * 1024;

// Hands the lines to the bridge's own delivery (window.external.input, which
// the page can neither replace nor shadow), in the page's own world, and only
// while the top still shows the page the program means: a web page the
// popup was led to meanwhile cannot make its location the local page's, nor
// reach the bridge of the page it replaced. The delivery looks the function
// up again for each line (a line's call may define or replace it), gives no
// line to a function of the engine's own, and gives none while the document
// has not finished loading: the page that was there when the call was sent
// may have been replaced by one whose script has not run yet, so the lines
// from there on go back to wait. The result: how many calls found no
// function, how many found one of the engine's, how many lines were given,
// and whether the end was.
const char DELIVER_SCRIPT[] = "if (window.location.href !== expected)\n"
                              "  return { missing: 0, engines: 0, given: 0, ended: false };\n"
                              "return window.external.input(name, lines, count, end);\n";

struct InputQueue {
    GMutex lock;
    GCond drained;
    std::deque<InputLine> lines;
    size_t waitingBytes = 0;
    bool ended = false;
    bool dispatchScheduled = false;
    // A popup with id=: whether the end of its own standard input ends the
    // input (decided by the lines it carried), and what that input is.
    bool named = false;
    OwnInputKind ownInput = OWN_INPUT_NONE;
};

// The lines of one call into the page, and whether the end comes with them.
struct Batch {
    std::vector<InputLine> lines;
    bool end = false;
};

struct PageInput {
    Popup* popup;
    InputQueue* queue;
    // Main thread only.
    bool pageReady = false;
    bool callInFlight = false;
    // Kept until the page says how much of it it took.
    Batch inFlight;
    bool endDelivered = false;
    bool missingWarned = false;
    bool enginesWarned = false;
    unsigned int failedCalls = 0;
};

void ScheduleDispatch(PageInput* input);

// Runs on the reader thread.
void QueueLine(PageInput* input, InputLine&& line) {
    InputQueue* queue = input->queue;
    if (line.cut)
        fprintf(stderr, "corvale: a line of standard input is longer than 1 MiB: "
                        "the rest of it is dropped\n");
    g_mutex_lock(&queue->lock);
    while (queue->lines.size() >= CHANNEL_INPUT_LINES || queue->waitingBytes >= CHANNEL_INPUT_BYTES)
        g_cond_wait(&queue->drained, &queue->lock);
    queue->waitingBytes += line.text.size();
    queue->lines.push_back(std::move(line));
    g_mutex_unlock(&queue->lock);
    ScheduleDispatch(input);
}

gpointer ReaderThread(gpointer data) {
    PageInput* input = static_cast<PageInput*>(data);
    LineSplitter splitter;
    std::vector<InputLine> lines;
    std::vector<char> buffer(READ_SIZE);
    size_t carried = 0;
    while (true) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        splitter.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)), &lines);
        carried += lines.size();
        for (InputLine& line : lines)
            QueueLine(input, std::move(line));
        lines.clear();
    }
    splitter.Finish(&lines);
    carried += lines.size();
    for (InputLine& line : lines)
        QueueLine(input, std::move(line));
    InputQueue* queue = input->queue;
    if (!OwnInputEndEndsInput(queue->named, queue->ownInput, carried))
        return nullptr;
    g_mutex_lock(&queue->lock);
    queue->ended = true;
    g_mutex_unlock(&queue->lock);
    ScheduleDispatch(input);
    return nullptr;
}

Batch TakeBatch(InputQueue* queue, bool endDelivered) {
    Batch batch;
    size_t bytes = 0;
    g_mutex_lock(&queue->lock);
    while (!queue->lines.empty() && batch.lines.size() < BATCH_LINES &&
           (batch.lines.empty() || bytes + queue->lines.front().text.size() <= BATCH_BYTES)) {
        bytes += queue->lines.front().text.size();
        queue->waitingBytes -= queue->lines.front().text.size();
        batch.lines.push_back(std::move(queue->lines.front()));
        queue->lines.pop_front();
    }
    batch.end = queue->ended && queue->lines.empty() && !endDelivered;
    g_cond_broadcast(&queue->drained);
    g_mutex_unlock(&queue->lock);
    return batch;
}

// A line as a string, or where it holds a NUL (which a GVariant string
// cannot) as a dictionary of its pieces between the NULs.
GVariant* LineValue(const std::string& text) {
    if (text.find('\0') == std::string::npos)
        return g_variant_new_string(text.c_str());
    GVariantBuilder pieces;
    g_variant_builder_init(&pieces, G_VARIANT_TYPE("a{sv}"));
    std::string_view rest(text);
    for (int index = 0;; ++index) {
        const size_t nul = rest.find('\0');
        const std::string piece(rest.substr(0, nul));
        g_autofree char* key = g_strdup_printf("%d", index);
        g_variant_builder_add(&pieces, "{sv}", key, g_variant_new_string(piece.c_str()));
        if (nul == std::string_view::npos)
            break;
        rest.remove_prefix(nul + 1);
    }
    return g_variant_builder_end(&pieces);
}

// The engine takes numbers, strings and dictionaries as arguments (no
// arrays), so the lines go as a dictionary keyed by their index.
GVariant* BatchArguments(const char* name, const char* expected, const Batch& batch) {
    GVariantBuilder lines;
    g_variant_builder_init(&lines, G_VARIANT_TYPE("a{sv}"));
    for (size_t i = 0; i < batch.lines.size(); ++i) {
        g_autofree char* key = g_strdup_printf("%zu", i);
        g_variant_builder_add(&lines, "{sv}", key, LineValue(batch.lines[i].text));
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(name));
    g_variant_builder_add(&arguments, "{sv}", "expected", g_variant_new_string(expected));
    g_variant_builder_add(&arguments, "{sv}", "lines", g_variant_builder_end(&lines));
    g_variant_builder_add(&arguments, "{sv}", "count",
                          g_variant_new_int32(static_cast<gint32>(batch.lines.size())));
    g_variant_builder_add(&arguments, "{sv}", "end", g_variant_new_int32(batch.end ? 1 : 0));
    return g_variant_builder_end(&arguments);
}

int IntProperty(JSCValue* object, const char* name) {
    g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
    return jsc_value_is_number(value) ? jsc_value_to_int32(value) : 0;
}

bool BoolProperty(JSCValue* object, const char* name) {
    g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
    return jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}

// The lines the page did not take go back to the front of the queue, in order.
void ReturnLines(PageInput* input, size_t from) {
    std::vector<InputLine>& lines = input->inFlight.lines;
    InputQueue* queue = input->queue;
    g_mutex_lock(&queue->lock);
    for (size_t i = lines.size(); i > from; --i) {
        queue->waitingBytes += lines[i - 1].text.size();
        queue->lines.push_front(std::move(lines[i - 1]));
    }
    g_mutex_unlock(&queue->lock);
}

gboolean RetryDispatch(gpointer data) {
    ScheduleDispatch(static_cast<PageInput*>(data));
    return G_SOURCE_REMOVE;
}

// A call that failed did not run (the page went away under it): its lines are
// given again, a few times.
const unsigned int MAX_FAILED_CALLS = 20;
const unsigned int RETRY_MS = 50;

void OnDelivered(GObject* view, GAsyncResult* result, gpointer data) {
    PageInput* input = static_cast<PageInput*>(data);
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error);
    input->callInFlight = false;
    const bool answered = value != nullptr && jsc_value_is_object(value);
    if (!answered && ++input->failedCalls <= MAX_FAILED_CALLS) {
        ReturnLines(input, 0);
        input->endDelivered = false;
        input->inFlight = Batch();
        g_timeout_add(RETRY_MS, RetryDispatch, input);
        return;
    }
    input->failedCalls = 0;
    const size_t given = answered ? static_cast<size_t>(IntProperty(value, "given")) : 0;
    const bool retry = answered && given < input->inFlight.lines.size();
    if (retry)
        ReturnLines(input, given);
    if (answered && input->inFlight.end && !BoolProperty(value, "ended"))
        input->endDelivered = false;
    input->inFlight = Batch();
    if (answered && IntProperty(value, "missing") > 0 && !input->missingWarned) {
        input->missingWarned = true;
        fprintf(stderr, "corvale: the page has no function %s: lines for it are dropped\n",
                input->popup->options.inputFunction);
    }
    if (answered && IntProperty(value, "engines") > 0 && !input->enginesWarned) {
        input->enginesWarned = true;
        fprintf(stderr,
                "corvale: %s is the browser's own function, not the page's: "
                "lines for it are dropped\n",
                input->popup->options.inputFunction);
    }
    if (retry || !input->endDelivered)
        g_timeout_add(retry ? RETRY_MS : 0, RetryDispatch, input);
}

// Runs on the window's thread: one call into the page at a time, and only
// into the popup's own local page once it has loaded.
gboolean Dispatch(gpointer data) {
    PageInput* input = static_cast<PageInput*>(data);
    g_mutex_lock(&input->queue->lock);
    input->queue->dispatchScheduled = false;
    g_mutex_unlock(&input->queue->lock);
    Popup* popup = input->popup;
    if (popup->closing || input->callInFlight || !input->pageReady || input->endDelivered)
        return G_SOURCE_REMOVE;
    input->inFlight = TakeBatch(input->queue, input->endDelivered);
    if (input->inFlight.lines.empty() && !input->inFlight.end)
        return G_SOURCE_REMOVE;
    input->callInFlight = true;
    input->endDelivered = input->inFlight.end;
    // The engine leaves the floating reference of the arguments alone (each
    // batch stayed allocated until this reference was taken and dropped).
    const char* expected = webkit_web_view_get_uri(popup->view);
    g_autoptr(GVariant) arguments = g_variant_ref_sink(BatchArguments(
        popup->options.inputFunction, expected != nullptr ? expected : "", input->inFlight));
    webkit_web_view_call_async_javascript_function(popup->view, DELIVER_SCRIPT, -1, arguments,
                                                   nullptr, nullptr, nullptr, OnDelivered, input);
    return G_SOURCE_REMOVE;
}

void ScheduleDispatch(PageInput* input) {
    g_mutex_lock(&input->queue->lock);
    const bool schedule = !input->queue->dispatchScheduled;
    input->queue->dispatchScheduled = true;
    g_mutex_unlock(&input->queue->lock);
    // Below the popup's timers and drawing: the slide and the close go first.
    if (schedule)
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Dispatch, input, nullptr);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    PageInput* input = static_cast<PageInput*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        input->pageReady = false;
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    input->pageReady = ShowsOwnPage(input->popup);
    input->missingWarned = false;
    input->enginesWarned = false;
    ScheduleDispatch(input);
}

OwnInputKind StandardInputKind() {
    struct stat info;
    if (fstat(STDIN_FILENO, &info) != 0)
        return OWN_INPUT_NONE;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return OWN_INPUT_PIPE;
    if (S_ISREG(info.st_mode))
        return OWN_INPUT_FILE;
    return OWN_INPUT_DEVICE;
}

// One popup a process: the senders' lines join its input here.
PageInput* g_input = nullptr;

} // namespace

void StartPageInput(Popup* popup) {
    if (popup->options.inputFunction[0] == 0)
        return;
    // Kept for the life of the process: the reader may be inside read(2)
    // when the program ends.
    PageInput* input = new PageInput();
    input->popup = popup;
    input->queue = new InputQueue();
    g_signal_connect(popup->view, "load-changed", G_CALLBACK(OnLoadChanged), input);
    g_input = input;
    if (popup->options.popupName[0] == 0) {
        g_thread_unref(g_thread_new("corvale-stdin", ReaderThread, input));
        return;
    }
    input->queue->named = true;
    input->queue->ownInput = StandardInputKind();
    if (ReadsOwnInput(true, input->queue->ownInput))
        g_thread_unref(g_thread_new("corvale-stdin", ReaderThread, input));
}

bool PageTakesInput() {
    return g_input != nullptr;
}

bool PageInputEnded() {
    if (g_input == nullptr)
        return true;
    g_mutex_lock(&g_input->queue->lock);
    const bool ended = g_input->queue->ended;
    g_mutex_unlock(&g_input->queue->lock);
    return ended;
}

void QueueSentLine(std::string_view text) {
    if (g_input == nullptr)
        return;
    QueueLine(g_input, InputLine{ValidUtf8(text), false});
}

void EndSentInput() {
    if (g_input == nullptr)
        return;
    g_mutex_lock(&g_input->queue->lock);
    g_input->queue->ended = true;
    g_mutex_unlock(&g_input->queue->lock);
    ScheduleDispatch(g_input);
}
