// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's monitors, each with its work area and DPI, and the
// mouse pointer.
#include "desktop_state.h"

#include "call_log.h"
#include "fault_points.h"

#include <algorithm>

namespace simdesk {

namespace {

// Monitor handles have a range of their own, apart from windows and regions.
constexpr ULONG_PTR kMonitorBase = 0x70000;
constexpr ULONG_PTR kMonitorStep = 4;

// The handle counts monitors from one, so the base value itself is never a handle: index 0 gives
// 0x70004 and index 1 gives 0x70008. LookupMonitor does the reverse.
HMONITOR MonitorHandle(size_t index) {
    return reinterpret_cast<HMONITOR>(kMonitorBase + (index + 1) * kMonitorStep);
}

// The right and bottom edges are outside. With monitors at 0 to 1920 and 1920 to 3840, a point at
// x = 1920 belongs to the second one only.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// Squared distance from a point to the nearest point of a rectangle.
long long DistanceSquared(const RECT& rect, POINT point) {
    // Kept in 64 bits so that the squares fit. The last column inside is right - 1, so with right
    // = 1920 a point at x = 1925 is 6 away, and a point inside has distance 0.
    long long dx = 0;
    long long dy = 0;
    if (point.x < rect.left)
        dx = rect.left - point.x;
    else if (point.x >= rect.right)
        dx = point.x - (rect.right - 1);
    if (point.y < rect.top)
        dy = rect.top - point.y;
    else if (point.y >= rect.bottom)
        dy = point.y - (rect.bottom - 1);
    return dx * dx + dy * dy;
}

// The comparison is strict, so of equally near monitors the one with the lowest index wins.
size_t NearestMonitor(POINT point) {
    const auto& monitors = State().monitors;
    size_t nearest = 0;
    for (size_t i = 1; i < monitors.size(); ++i) {
        if (DistanceSquared(monitors[i].bounds, point) <
            DistanceSquared(monitors[nearest].bounds, point))
            nearest = i;
    }
    return nearest;
}

long long OverlapArea(const RECT& a, const RECT& b) {
    long long width = std::min<long long>(a.right, b.right) - std::max<long long>(a.left, b.left);
    long long height = std::min<long long>(a.bottom, b.bottom) - std::max<long long>(a.top, b.top);
    // Both sides are tested before multiplying, because two negative gaps would otherwise give a
    // positive area. Rectangles that only touch have none.
    return width > 0 && height > 0 ? width * height : 0;
}

// Where no monitor holds the point: null, the primary or the nearest one.
HMONITOR DefaultMonitor(POINT point, DWORD flags) {
    // The flags are compared as whole values; anything but these two gives null. Index 0 is the
    // primary, which SimSetMonitors requires to come first.
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(0);
    if (flags == MONITOR_DEFAULTTONEAREST)
        return MonitorHandle(NearestMonitor(point));
    return nullptr;
}

} // namespace

const SimMonitor* LookupMonitor(HMONITOR monitor) {
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(monitor);
    // The range test comes first so that the unsigned subtraction cannot wrap. 0x70008 passes and
    // gives 8 / 4 - 1 = 1, while 0x70006 fails on the remainder.
    if (value <= kMonitorBase || (value - kMonitorBase) % kMonitorStep != 0)
        return nullptr;
    size_t index = (value - kMonitorBase) / kMonitorStep - 1;
    const auto& monitors = State().monitors;
    // The pointer goes into the live list, so it must not be kept across SimSetMonitors, which
    // replaces the contents.
    return index < monitors.size() ? &monitors[index] : nullptr;
}

std::string MonitorName(HMONITOR monitor) {
    if (monitor == nullptr)
        return "null";
    if (LookupMonitor(monitor) == nullptr)
        return "hmonitor?" + HandleHex(monitor);
    // Logged names count from one: the primary, at index 0, reads "hmonitor#1".
    return "hmonitor#" +
           std::to_string((reinterpret_cast<ULONG_PTR>(monitor) - kMonitorBase) / kMonitorStep);
}

// Picks the monitor sharing the largest area with the rectangle, the lower index on a tie. An
// empty rectangle, or one off every monitor, shares no area and goes to the monitor nearest its
// centre.
size_t MonitorForRect(const RECT& rect) {
    const auto& monitors = State().monitors;
    size_t best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long long area = OverlapArea(rect, monitors[i].bounds);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0)
        return best;
    // Widened before adding, since the sum of two large LONG coordinates may not fit a LONG.
    POINT centre = {static_cast<LONG>((static_cast<long long>(rect.left) + rect.right) / 2),
                    static_cast<LONG>((static_cast<long long>(rect.top) + rect.bottom) / 2)};
    return NearestMonitor(centre);
}

} // namespace simdesk

using namespace simdesk;

void SimSetMonitors(const std::vector<SimMonitor>& monitors) {
    // DefaultMonitor and GetMonitorInfoA take the first monitor as the primary, so a list that
    // breaks this rule is refused and the old one kept.
    if (monitors.empty() || monitors.front().bounds.left != 0 || monitors.front().bounds.top != 0) {
        Fault("SimSetMonitors needs a primary monitor whose top-left corner is 0, 0");
        return;
    }
    Desktop& desktop = State();
    desktop.monitors = monitors;
    desktop.systemDpi = monitors.front().dpi;
    // The entry under key 0 covers the primary monitor, so it has to follow the new bounds.
    desktop.windows[0]->rect = monitors.front().bounds;
}

std::vector<SimMonitor> SimGetMonitors() {
    return State().monitors;
}

void SimSetMonitorDpi(size_t index, UINT dpi) {
    Desktop& desktop = State();
    if (index >= desktop.monitors.size()) {
        Fault("SimSetMonitorDpi of monitor " + std::to_string(index) + ", which does not exist");
        return;
    }
    desktop.monitors[index].dpi = dpi;
    // The handles are gathered first, so that FollowMonitorDpi runs outside the walk over
    // desktop.windows and cannot upset its iterators.
    std::vector<HWND> windows;
    for (const auto& entry : desktop.windows) {
        // Only windows without a parent are passed on; the entry under key 0 is left out.
        if (entry.first != 0 && entry.second->parent == nullptr)
            windows.push_back(entry.second->handle);
    }
    for (HWND window : windows)
        FollowMonitorDpi(window);
}

void SimSetCursorPos(LONG x, LONG y) {
    State().cursor = {x, y};
}

// Gives the monitor's index counted from zero, unlike the logged names, or -1 for a handle that is
// no window.
int SimWindowMonitor(HWND handle) {
    Window* window = LookupWindow(handle);
    if (window == nullptr)
        return -1;
    return static_cast<int>(MonitorForRect(ScreenRect(*window)));
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
    const auto& monitors = State().monitors;
    HMONITOR result = nullptr;
    for (size_t i = 0; i < monitors.size() && result == nullptr; ++i) {
        if (Contains(monitors[i].bounds, point))
            result = MonitorHandle(i);
    }
    if (result == nullptr)
        result = DefaultMonitor(point, flags);
    SimLog("MonitorFromPoint(%ld, %ld, %s) = %s", static_cast<long>(point.x),
           static_cast<long>(point.y), Hex(flags).c_str(), MonitorName(result).c_str());
    return result;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR handle, LPMONITORINFO info) {
    if (SimFailsHere("GetMonitorInfoA"))
        return FALSE;
    const SimMonitor* monitor = LookupMonitor(handle);
    // The size must equal sizeof(MONITORINFO) exactly; a larger structure is refused as well as a
    // smaller one.
    BOOL result = monitor != nullptr && info != nullptr && info->cbSize == sizeof(MONITORINFO);
    SimLog("GetMonitorInfoA(%s, %u) = %d", MonitorName(handle).c_str(),
           info != nullptr ? static_cast<unsigned>(info->cbSize) : 0u, result);
    if (!result)
        return FALSE;
    info->rcMonitor = monitor->bounds;
    info->rcWork = monitor->work;
    // Comparing addresses works because LookupMonitor returns a pointer to the element in the
    // list, not to a copy.
    info->dwFlags = monitor == &State().monitors.front() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (SimFailsHere("GetCursorPos"))
        return FALSE;
    const POINT cursor = State().cursor;
    SimLog("GetCursorPos() = %ld, %ld", static_cast<long>(cursor.x), static_cast<long>(cursor.y));
    // Tested after logging, so a call with a null pointer still appears in the log.
    if (point == nullptr)
        return FALSE;
    *point = cursor;
    return TRUE;
}
