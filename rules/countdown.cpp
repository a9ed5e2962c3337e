// SPDX-License-Identifier: Apache-2.0
#include "rules/countdown.h"

// Counts down milliseconds, standing still while the pointer or a focus the user gave holds it.
// Pointer and focus events set flags, then Follow compares the hold they call for with held_ and
// switches if they differ. Before Start, events only set flags.
void Countdown::RestAt(double x, double y) {
    restKnown_ = true;
    restX_ = x;
    restY_ = y;
}

void Countdown::Start(CountdownClock nowMs, unsigned long long leftMs, bool focusComing) {
    started_ = true;
    held_ = false;
    leftMs_ = leftMs;
    sinceMs_ = nowMs;
    focusIsShows_ = focused_;
    focusComing_ = focusComing && !focused_;
    Follow(nowMs);
}

void Countdown::PointerOver(CountdownClock nowMs, double x, double y) {
    const bool resting = restKnown_ && x == restX_ && y == restY_;
    if (!pointerMoved_ && resting)
        return;
    pointerMoved_ = true;
    pointerOver_ = true;
    Follow(nowMs);
}

// The pointer can only leave by moving.
void Countdown::PointerOut(CountdownClock nowMs) {
    pointerMoved_ = true;
    pointerOver_ = false;
    Follow(nowMs);
}

void Countdown::FocusIn(CountdownClock nowMs) {
    focused_ = true;
    // The awaited focus is the show's own and does not hold; one gained after a FocusOut does.
    if (focusComing_)
        focusIsShows_ = true;
    focusComing_ = false;
    Follow(nowMs);
}

void Countdown::FocusOut(CountdownClock nowMs) {
    focused_ = false;
    focusIsShows_ = false;
    focusComing_ = false;
    Follow(nowMs);
}

unsigned long long Countdown::LeftMs(CountdownClock nowMs) const {
    if (!started_ || held_)
        return leftMs_;
    // Unsigned, so a wrapped clock still works: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const CountdownClock elapsed = nowMs - sinceMs_;
    return elapsed < leftMs_ ? leftMs_ - elapsed : 0;
}

void Countdown::Follow(CountdownClock nowMs) {
    if (!started_)
        return;
    const bool hold = pointerOver_ || (focused_ && !focusIsShows_);
    if (hold == held_)
        return;
    // Must precede the updates below, which LeftMs reads: 5000 left, held after 2000, keeps 3000.
    if (hold)
        leftMs_ = LeftMs(nowMs);
    sinceMs_ = nowMs;
    held_ = hold;
}
