#include "rules/countdown.h"

void Countdown::RestAt(double x, double y) {
    restKnown_ = true;
    restX_ = x;
    restY_ = y;
}

void Countdown::Start(unsigned long long nowMs, unsigned long long leftMs, bool focusComing) {
    started_ = true;
    held_ = false;
    leftMs_ = leftMs;
    sinceMs_ = nowMs;
    focusIsShows_ = focused_;
    focusComing_ = focusComing && !focused_;
    Follow(nowMs);
}

void Countdown::PointerOver(unsigned long long nowMs, double x, double y) {
    const bool resting = restKnown_ && x == restX_ && y == restY_;
    if (!pointerMoved_ && resting)
        return;
    pointerMoved_ = true;
    pointerOver_ = true;
    Follow(nowMs);
}

// The pointer can only leave by moving.
void Countdown::PointerOut(unsigned long long nowMs) {
    pointerMoved_ = true;
    pointerOver_ = false;
    Follow(nowMs);
}

void Countdown::FocusIn(unsigned long long nowMs) {
    focused_ = true;
    if (focusComing_)
        focusIsShows_ = true;
    focusComing_ = false;
    Follow(nowMs);
}

void Countdown::FocusOut(unsigned long long nowMs) {
    focused_ = false;
    focusIsShows_ = false;
    focusComing_ = false;
    Follow(nowMs);
}

unsigned long long Countdown::LeftMs(unsigned long long nowMs) const {
    if (!started_ || held_)
        return leftMs_;
    const unsigned long long elapsed = nowMs > sinceMs_ ? nowMs - sinceMs_ : 0;
    return elapsed < leftMs_ ? leftMs_ - elapsed : 0;
}

void Countdown::Follow(unsigned long long nowMs) {
    if (!started_)
        return;
    const bool hold = pointerOver_ || (focused_ && !focusIsShows_);
    if (hold == held_)
        return;
    if (hold)
        leftMs_ = LeftMs(nowMs);
    sinceMs_ = nowMs;
    held_ = hold;
}
