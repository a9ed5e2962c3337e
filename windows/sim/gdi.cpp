// SPDX-License-Identifier: Apache-2.0
// Rectangular GDI regions of the simulated desktop, with their ownership: the
// program's until it hands one to a window, the window's (and the system's to
// free) from then on.
#include "fault_points.h"
#include "desktop_state.h"

#include "call_log.h"

#include <algorithm>

namespace simdesk {

// Tracks each region through its states in the desktop's table, so that misuse of a handle can be
// reported as a fault. CreateRectRgn adds a region that the program owns, SetWindowRgn passes it
// to a window, and DeleteObject accepts it only before that. FreeWindowRegion ends the window's
// ownership, and SetWindowRgn relies on it when it replaces or removes a region. Freed regions
// stay in the table, marked as such.
void FreeWindowRegion(Window& window) {
    Region* region = LookupRegion(window.region);
    window.region = nullptr;
    if (region == nullptr)
        return;
    region->state = RegionState::Freed;
    region->owner = nullptr;
}

} // namespace simdesk

using namespace simdesk;

namespace {

bool IsEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A region handle the caller may use: known and not yet freed.
Region* UsableRegion(HGDIOBJ object, const char* call) {
    Region* region = LookupRegion(object);
    if (region == nullptr) {
        Fault(std::string(call) + " of an unknown handle " + HandleHex(object));
        return nullptr;
    }
    // The entry of a freed region still exists, which is how a second use is told apart from a
    // handle that was never issued.
    if (region->state == RegionState::Freed) {
        Fault(std::string(call) + " of the freed region " +
              SimRegionName(static_cast<HRGN>(object)));
        return nullptr;
    }
    return region;
}

} // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    if (SimFailsHere("CreateRectRgn"))
        return nullptr;
    SimLog("CreateRectRgn(%d, %d, %d, %d)", left, top, right, bottom);
    Region region;
    // Corners may come in any order: (10, 20, 4, 8) is stored as (4, 8, 10, 20). A box without
    // area, such as (5, 0, 5, 9), becomes all zeros.
    region.box = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                  std::max(top, bottom)};
    if (IsEmpty(region.box))
        region.box = {0, 0, 0, 0};
    auto& regions = State().regions;
    // Ids are one-based positions in the table, so removing an entry would give a later region an
    // id already in use.
    region.id = static_cast<int>(regions.size()) + 1;
    regions.push_back(region);
    return RegionHandle(region.id);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    SimLog("DeleteObject(%s)", IsRegionHandle(object)
                                   ? SimRegionName(static_cast<HRGN>(object)).c_str()
                                   : HandleHex(object).c_str());
    if (object == nullptr)
        return FALSE;
    Region* region = UsableRegion(object, "DeleteObject");
    if (region == nullptr)
        return FALSE;
    if (region->state == RegionState::Window) {
        Fault("DeleteObject of " + SimRegionName(static_cast<HRGN>(object)) +
              ", which belongs to " + SimHandleName(region->owner));
        return FALSE;
    }
    region->state = RegionState::Freed;
    return TRUE;
}

int WINAPI SetWindowRgn(HWND handle, HRGN regionHandle, BOOL redraw) {
    if (SimFailsHere("SetWindowRgn"))
        return 0;
    SimLog("SetWindowRgn(%s, %s, %d)", SimHandleName(handle).c_str(),
           SimRegionName(regionHandle).c_str(), redraw);
    if (DestroyedWindowUsed(handle, "SetWindowRgn"))
        return 0;
    Window* window = LookupWindow(handle);
    if (window == nullptr || window->id == 0)
        return 0;
    Region* region = nullptr;
    // A null handle is valid and just removes the window's current region.
    if (regionHandle != nullptr) {
        region = UsableRegion(regionHandle, "SetWindowRgn");
        if (region == nullptr)
            return 0;
        if (region->state == RegionState::Window) {
            Fault("SetWindowRgn of " + SimRegionName(regionHandle) + ", which already belongs to " +
                  SimHandleName(region->owner));
            return 0;
        }
    }
    // The old region is freed only after the new one has passed every check, so a refused call
    // leaves the window as it was.
    FreeWindowRegion(*window);
    if (region != nullptr) {
        region->state = RegionState::Window;
        region->owner = handle;
        window->region = regionHandle;
    }
    if (redraw)
        ++window->invalidations;
    // A new region means a new window shape: the system recomputes the frame and
    // tells the window, as for SWP_FRAMECHANGED.
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    if (!redraw)
        flags |= SWP_NOREDRAW;
    // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPosImpl(handle, nullptr, 0, 0, 0, 0, flags);
    return 1;
}

int WINAPI GetWindowRgnBox(HWND handle, LPRECT rect) {
    SimLog("GetWindowRgnBox(%s)", SimHandleName(handle).c_str());
    Window* window = LookupWindow(handle);
    if (window == nullptr || rect == nullptr)
        return ERROR;
    // A window without a region gives ERROR, which differs from NULLREGION for a region that is
    // set but empty.
    Region* region = LookupRegion(window->region);
    if (region == nullptr)
        return ERROR;
    *rect = region->box;
    return IsEmpty(region->box) ? NULLREGION : SIMPLEREGION;
}
