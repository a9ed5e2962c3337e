#include "browser/page_input.h"

#include "app/input_reader.h"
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

// The input is over and nothing waits: the function hears null, once.
void DeliverEnd() {
    if (CallPageFunction(g_channelOptions.inputFunction, nullptr) == PAGE_CALL_NOT_READY) {
        ComeBack(INPUT_RETRY_MS);
        return;
    }
    g_delivery->endDelivered = true;
    Stop();
}

} // namespace

void StartPageInput(HWND popup) {
    if (!g_channelOptions.inputGiven || g_delivery != nullptr)
        return;
    g_delivery = new Delivery();
    g_delivery->popup = popup;
    StartInputReader(popup);
}

// At most one queue's worth per turn, so the popup's other messages and
// timers (the slide, the close) come between.
void DeliverInputLines() {
    if (g_delivery == nullptr || g_delivery->endDelivered)
        return;
    size_t delivered = 0;
    for (;;) {
        if (!g_delivery->holding) {
            bool ended = false;
            if (!TakeInputLine(&g_delivery->held, &ended)) {
                if (ended) {
                    DeliverEnd();
                    return;
                }
                break;
            }
            g_delivery->holding = true;
        }
        if (CallPageFunction(g_channelOptions.inputFunction, &g_delivery->held) ==
            PAGE_CALL_NOT_READY) {
            ComeBack(INPUT_RETRY_MS);
            return;
        }
        g_delivery->holding = false;
        g_delivery->held.clear();
        if (++delivered >= INPUT_WAITING_LINES) {
            ComeBack(INPUT_NEXT_MS);
            return;
        }
    }
    // While lines keep coming, the timer brings them rather than a message
    // for each; once a look finds none, the next line posts the message again.
    if (delivered > 0 || !SettleInput()) {
        ComeBack(INPUT_NEXT_MS);
        return;
    }
    Stop();
}
