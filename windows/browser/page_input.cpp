// SPDX-License-Identifier: Apache-2.0
#include "browser/page_input.h"

#include "app/app_state.h"
#include "app/input_reader.h"
#include "app/std_output.h"
#include "browser/page_channel.h"
#include "browser/page_function.h"

#include <string>

namespace {

// Made at the start and never destroyed, as the reader that feeds it.
struct Delivery {
    HWND popup;
    // A line taken from the queue that the page could not have yet.
    std::string held;
    bool holding;
    bool endDelivered;
    // A page function that opens a modal loop (alert) lets the loop deliver
    // again: the lines it would take go on after the current one instead.
    bool delivering;
    bool engineNoted;
};

Delivery* g_delivery = nullptr;

void CALLBACK OnInputTimer(HWND, UINT, UINT_PTR, DWORD) {
    DeliverInputLines();
}

// Setting the timer again replaces the one that runs.
void ComeBack(UINT ms) {
    SetTimer(g_delivery->popup, INPUT_TIMER_ID, ms, OnInputTimer);
}

void Stop() {
    KillTimer(g_delivery->popup, INPUT_TIMER_ID);
}

// Lines for a function of the engine's own are dropped: said once.
void Give(const PageFunction& function, const std::string* line) {
    if (CallOpenedFunction(function, line) != PAGE_CALL_ENGINE_FUNCTION || g_delivery->engineNoted)
        return;
    g_delivery->engineNoted = true;
    std::string note = "corvale: ";
    note += AppState.options.inputFunction;
    note += " is the browser's own function, not the page's: lines for it are dropped";
    StdErrorLine(note.data(), note.size());
}

// The input is over and nothing waits: the function hears null, once.
void DeliverEnd(const PageFunction& function) {
    Give(function, nullptr);
    g_delivery->endDelivered = true;
    Stop();
}

// The lines that wait, at most a queue's worth, to the function; false when
// the input has ended and null has gone out.
bool DeliverWaiting(const PageFunction& function, size_t* delivered) {
    for (;;) {
        if (!g_delivery->holding) {
            bool ended = false;
            if (!TakeInputLine(&g_delivery->held, &ended)) {
                if (!ended)
                    return true;
                DeliverEnd(function);
                return false;
            }
            g_delivery->holding = true;
        }
        // A page without the function drops the line.
        Give(function, &g_delivery->held);
        g_delivery->holding = false;
        g_delivery->held.clear();
        if (++*delivered >= CHANNEL_INPUT_LINES)
            return true;
    }
}

void DeliverToPage() {
    PageFunction function;
    if (OpenPageFunction(AppState.options.inputFunction, &function) == PAGE_CALL_NOT_READY) {
        ComeBack(INPUT_RETRY_MS);
        return;
    }
    size_t delivered = 0;
    const bool more = DeliverWaiting(function, &delivered);
    ClosePageFunction(&function);
    if (!more)
        return;
    // While lines keep coming, the timer brings them rather than a message
    // for each; once a look finds none, the next line posts the message again.
    if (delivered > 0 || !SettleInput()) {
        ComeBack(INPUT_NEXT_MS);
        return;
    }
    Stop();
}

} // namespace

void StartPageInput(HWND popup) {
    if (AppState.options.inputFunction[0] == 0 || g_delivery != nullptr)
        return;
    g_delivery = new Delivery();
    g_delivery->popup = popup;
    StartInputReader(popup, AppState.options.popupName[0] != 0);
}

// At most one queue's worth per turn, so the popup's other messages and
// timers (the slide, the close) come between.
void DeliverInputLines() {
    if (g_delivery == nullptr || g_delivery->endDelivered || g_delivery->delivering)
        return;
    g_delivery->delivering = true;
    DeliverToPage();
    g_delivery->delivering = false;
}
