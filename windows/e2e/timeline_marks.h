// SPDX-License-Identifier: Apache-2.0
// The moments the stand-in control marks for the launch timer's timeline: a
// block of performance-counter readings in a shared memory section whose name
// the timer gives in CORVALE_STANDIN_MARKS. Without that variable nothing is
// marked, so an ordinary run pays for one environment look-up.
#pragma once

enum TimelineMark {
    kMarkControlCreated, // the class factory has made the control
    kMarkNavigate,       // Navigate was asked
    kMarkFirstEvent,     // the first page event goes to the sinks
    kMarkFirstPaint,     // the page is first painted in the view window
    kMarkCount
};

// What the section holds: QueryPerformanceCounter values (system-wide, so they
// compare with the timer's own), 0 for a moment not reached yet.
struct TimelineMarks {
    long long at[kMarkCount];
};
