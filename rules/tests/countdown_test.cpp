// SPDX-License-Identifier: Apache-2.0
// The timeout's countdown: what holds it, and the time left after each event.
#include "rules/countdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the countdown through a table of event sequences. For each row the test builds a fresh
// Countdown, sets the pointer's rest point if the row asks for it, and lets Play turn the events
// into calls in the order listed. It then compares the time left and the held state at the row's
// closing clock reading. Times are clock readings, not delays between events, so a row's
// arithmetic can be followed by subtracting them.
enum Kind { OVER, OUT, FOCUS_IN, FOCUS_OUT, START, START_FOCUS_COMING };

// x and y matter to OVER alone; rows leave them out for the other kinds, and they are then zero.
struct Event {
    CountdownClock at;
    Kind kind;
    double x;
    double y;
};

struct Row {
    const char* what;
    // Whether the pointer's rest point is given to the countdown before the events. Without it,
    // even a pointer at 10,10 holds the popup.
    bool rests;
    std::vector<Event> events;
    // Read at the end.
    CountdownClock at;
    // Milliseconds still to run at the closing reading; while the popup is held this is the amount
    // frozen when the hold began.
    unsigned long long left;
    bool held;
};

// The pointer rests at 10,10 when the countdown starts; 1,000 ms to run.
const double REST = 10;

// Both start kinds run 1,000 ms, so the expected values in the table depend on that figure.
void Play(Countdown& countdown, const Event& event) {
    switch (event.kind) {
    case OVER:
        // The position goes along because an OVER at the rest point does not hold the popup until
        // the pointer has moved or left.
        countdown.PointerOver(event.at, event.x, event.y);
        return;
    case OUT:
        countdown.PointerOut(event.at);
        return;
    case FOCUS_IN:
        countdown.FocusIn(event.at);
        return;
    case FOCUS_OUT:
        countdown.FocusOut(event.at);
        return;
    case START:
        countdown.Start(event.at, 1000, false);
        return;
    case START_FOCUS_COMING:
        // The last argument announces that the show's own focus is still to come, so the next
        // FOCUS_IN does not hold the popup. A FOCUS_OUT arriving first uses that up, and the
        // FOCUS_IN after it holds.
        countdown.Start(event.at, 1000, true);
        return;
    }
}

TEST(Countdown, EventsToTimeLeftAndHeld) {
    // Only time spent running and not held is subtracted. In the row held twice, the clock runs
    // from 0 to 200, 700 to 900 and 1900 to 2000, which is 500 ms, leaving 500. With pointer and
    // focus together, it runs from 0 to 100 and, once both are gone, from 600 to 800, leaving 700.
    // In the wrap row, 0xFFFFFF00 to 0x100 is 256 + 256 = 512 ms, leaving 488.
    const Row rows[] = {
        {"untouched: runs down from the start", true, {{100, START}}, 600, 500, false},
        {"runs out and stays at 0", true, {{100, START}}, 5000, 0, false},
        {"nothing counts before the start", true, {}, 5000, 0, false},
        {"the pointer over the popup holds it with what was left",
         true,
         {{100, START}, {400, OVER, 50, 50}},
         3000,
         700,
         true},
        {"and once it is gone, goes on with that",
         true,
         {{100, START}, {400, OVER, 50, 50}, {900, OUT}},
         1200,
         400,
         false},
        {"held twice: each time goes on with what was left",
         true,
         {{0, START}, {200, OVER, 50, 50}, {700, OUT}, {900, OVER, 60, 60}, {1900, OUT}},
         2000,
         500,
         false},
        {"a move over the popup while it is held changes nothing",
         true,
         {{0, START}, {200, OVER, 50, 50}, {300, OVER, 51, 50}, {400, OVER, 52, 50}},
         900,
         800,
         true},
        {"a pointer resting where the popup appears does not hold it",
         true,
         {{0, START}, {100, OVER, REST, REST}},
         600,
         400,
         false},
        {"until it moves over the popup: held from that move",
         true,
         {{0, START}, {100, OVER, REST, REST}, {300, OVER, 12, 10}},
         600,
         700,
         true},
        {"once it has moved, back at the rest point holds too",
         true,
         {{0, START}, {100, OVER, 12, 10}, {200, OUT}, {300, OVER, REST, REST}},
         600,
         800,
         true},
        {"a resting pointer that leaves has moved: its way back holds",
         true,
         {{0, START}, {100, OVER, REST, REST}, {200, OUT}, {300, OVER, REST, REST}},
         600,
         700,
         true},
        {"with no rest point known, every entry holds",
         false,
         {{0, START}, {100, OVER, REST, REST}},
         600,
         900,
         true},
        {"a pointer over the popup before the start holds it from the start",
         true,
         {{0, OVER, 40, 40}, {100, START}},
         600,
         1000,
         true},
        {"the focus the popup has as it is shown does not hold it",
         true,
         {{0, FOCUS_IN}, {100, START}},
         600,
         500,
         false},
        {"nor the one it asked for that comes after the show",
         true,
         {{100, START_FOCUS_COMING}, {150, FOCUS_IN}},
         600,
         500,
         false},
        {"shown without the focus: a click into it holds it",
         true,
         {{100, START}, {300, FOCUS_IN}},
         600,
         800,
         true},
        {"until another window takes the focus back",
         true,
         {{100, START}, {300, FOCUS_IN}, {500, FOCUS_OUT}},
         900,
         400,
         false},
        {"shown with the focus, away and back: the user's focus holds",
         true,
         {{0, FOCUS_IN}, {100, START}, {300, FOCUS_OUT}, {500, FOCUS_IN}},
         3000,
         600,
         true},
        {"the show's focus, away and back, the same again",
         true,
         {{100, START_FOCUS_COMING},
          {150, FOCUS_IN},
          {300, FOCUS_OUT},
          {500, FOCUS_IN},
          {700, FOCUS_OUT},
          {800, FOCUS_IN}},
         3000,
         500,
         true},
        {"focus lost before the show's focus came: the next one is the user's",
         true,
         {{100, START_FOCUS_COMING}, {200, FOCUS_OUT}, {300, FOCUS_IN}},
         600,
         800,
         true},
        {"pointer and focus together: held until both are gone",
         true,
         {{0, START}, {100, FOCUS_IN}, {200, OVER, 50, 50}, {400, FOCUS_OUT}, {600, OUT}},
         800,
         700,
         false},
        {"the pointer leaves while the focus stays: still held",
         true,
         {{0, START}, {100, OVER, 50, 50}, {200, FOCUS_IN}, {400, OUT}},
         3000,
         900,
         true},
        {"held past the end of the time: still there with what was left",
         true,
         {{0, START}, {500, OVER, 50, 50}, {3000, OUT}},
         3000,
         500,
         false},
        {"a clock that wrapped since the start reads on across the wrap",
         true,
         {{0xFFFFFF00u, START}},
         0x100,
         488,
         false},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(row.what);
        Countdown countdown;
        // This has to come before the events, as some rows put the pointer over the popup before
        // the countdown starts.
        if (row.rests)
            countdown.RestAt(REST, REST);
        for (const Event& event : row.events)
            Play(countdown, event);
        // The reading may lie well after the last event: a popup held at 400 with 700 left must
        // still show 700 at 3000, and one that ran out long ago must show 0 and not wrap below it.
        EXPECT_EQ(countdown.LeftMs(row.at), row.left);
        // Checked apart from the time, because an equal remainder can come from a held or a
        // running countdown: 500 is expected in rows of both sorts.
        EXPECT_EQ(countdown.Held(), row.held);
    }
}

} // namespace
