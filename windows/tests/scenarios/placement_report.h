// SPDX-License-Identifier: Apache-2.0
// What the "scale" and "monitor" options' scenarios read besides the shape:
// the process's DPI awareness, the flags the control was given, the popup's
// DPI and monitor, and the calls that chose them.
#pragma once

#include "scenario_harness.h"

#include "sim_desktop.h"

#include <string>
#include <vector>

// A return probe for Scenario::setup. Its facts: "awareness" (unaware,
// system, per-monitor, per-monitor v2), "host flags" (0x...), "window dpi",
// "monitor" (the index of the popup's monitor), "shcore references", "live dcs",
// and "placement call NN" for each call before the message loop that finds
// DPI calls, declares an awareness, reads a DPI, a monitor, the pointer or
// the scroll-bar width.
void ReportPlacement();

// The "placement call NN" facts, in order.
std::vector<std::string> PlacementCalls(const ScenarioReport& report);

// One monitor of 1920 x 1080 with a 40-pixel task bar, at the given DPI.
std::vector<SimMonitor> WideMonitor(UINT dpi);

// The primary monitor of 1024 x 768 (task bar 40) at 96 DPI, and a second one
// of 1280 x 1024 to its right (task bar 40) at the given DPI.
std::vector<SimMonitor> TwoMonitors(UINT secondDpi);

// A popup seen at rect with its region: hidden, without caption and host,
// from the start, then shown by the page's title "Offer" 25 ms after
// Navigate.
std::vector<std::string> ShownAt(const RECT& rect, const std::string& region);

// The slide's steps as they are seen: at the document's completion, then once
// a tick of timer 1, which the system's 15.625 ms clock delivers 46 or 47 ms
// apart; each step flush with the work area's right edge, offset pixels below
// its final place and clipped at the bottom edge. The steps from firstStep on.
std::vector<std::string> SlideSeen(const RECT& work, int width, int height,
                                   const std::vector<LONG>& offsets, size_t firstStep = 0);

// The lines of first, then those of then.
std::vector<std::string> JoinLines(std::vector<std::string> first,
                                   const std::vector<std::string>& then);
