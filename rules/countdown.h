// SPDX-License-Identifier: Apache-2.0
// The "timeout" option's countdown: it runs from the popup's first show and
// waits while the user is on the popup, then goes on with the time that was
// left. Both programs hold it by this rule; each tells it what its pointer and
// focus do, and carries the answer out with its own timer.
//
// What holds it:
// - the pointer over any part of the popup (its frame, its caption, the page),
//   except a pointer resting where the popup appeared: the system reports the
//   pointer over a window that appears under it, and a popup shown there is
//   not being read by it. Once the pointer has moved, every entry holds.
// - the focus the user gave the popup: a click into it, a switch back to it
//   after another window. The focus the popup takes itself as it is shown
//   never holds (a popup shown with the focus would never close).
#pragma once

// The time the countdown is told comes from a millisecond clock that may
// wrap (the system's tick count does after 49 days): only differences are
// read, modulo 2^32, so each stretch it runs between two events must be
// shorter than that (each program's timer waits at most 24 days).
typedef unsigned int CountdownClock;

class Countdown {
  public:
    // Where the pointer rests as the countdown starts; without a call the
    // pointer counts as moved.
    void RestAt(double x, double y);

    // Starts with leftMs to run at nowMs. focusComing: the popup asked for the
    // focus as it was shown and the system gives it later (a window manager
    // that maps it first); that focus, like one the popup already has now, is
    // the show's own until the popup first loses it. Focus and pointer news
    // that came before the start count from the start.
    void Start(CountdownClock nowMs, unsigned long long leftMs, bool focusComing);

    // The pointer over some part of the popup at x, y (an entry or a move),
    // and the pointer gone from the popup.
    void PointerOver(CountdownClock nowMs, double x, double y);
    void PointerOut(CountdownClock nowMs);

    void FocusIn(CountdownClock nowMs);
    void FocusOut(CountdownClock nowMs);

    bool Started() const { return started_; }
    bool Held() const { return held_; }
    // Whether the pointer counts as over the popup (a resting one does not).
    bool PointerHolds() const { return pointerOver_; }
    // The time left at nowMs: what was left when it was last held while it
    // is held, 0 once it has run out.
    unsigned long long LeftMs(CountdownClock nowMs) const;

  private:
    void Follow(CountdownClock nowMs);

    bool started_ = false;
    bool held_ = false;
    unsigned long long leftMs_ = 0;
    CountdownClock sinceMs_ = 0;
    bool restKnown_ = false;
    double restX_ = 0;
    double restY_ = 0;
    bool pointerMoved_ = false;
    bool pointerOver_ = false;
    bool focused_ = false;
    bool focusComing_ = false;
    bool focusIsShows_ = false;
};
