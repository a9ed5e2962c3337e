// SPDX-License-Identifier: Apache-2.0
// The simulated desktop's shared state, its handles and the test-facing reads.
#include "desktop_state.h"
#include "sync_state.h"

#include "call_log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace simdesk {

namespace {

// Window handles and region handles live in ranges of their own, so a value of
// one kind is never taken for the other.
constexpr ULONG_PTR kWindowBase = 0x10000;
// Equals kWindowBase + kRangeSize (0x10000 + 0x30000), so regions start exactly where window
// handles end. Enlarging the range means moving this base too.
constexpr ULONG_PTR kRegionBase = 0x40000;
// Handles are multiples of this step above their base, which lets the lookups reject values in
// between. Each range has room for 0x30000 / 4 = 49152 ids.
constexpr ULONG_PTR kHandleStep = 4;
constexpr ULONG_PTR kRangeSize = 0x30000;

// Takes the desktop as a parameter because it runs inside the initialiser of State(); calling
// State() from here would re-enter that unfinished initialisation.
void AddDesktopWindow(Desktop& desktop) {
    auto window = std::make_unique<Window>();
    window->id = 0;
    window->handle = WindowHandle(0);
    window->className = "#32769";
    window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // A copy of the primary monitor's bounds, so the monitor list must not be empty at this point.
    window->rect = desktop.monitors.front().bounds;
    window->proc = DefWindowProcA;
    desktop.windows[0] = std::move(window);
}

} // namespace

// Built on first use and never deleted, so it can still be used while other static objects are
// being destroyed at exit.
Desktop& State() {
    static Desktop* desktop = [] {
        Desktop* created = new Desktop();
        AddDesktopWindow(*created);
        return created;
    }();
    return *desktop;
}

// Records the fault and returns; the caller carries on and decides itself what the call gives.
void Fault(const std::string& text) {
    State().faults.push_back(text);
    SimLog("Fault(%s)", text.c_str());
}

// Id 0 gives 0x10000, the desktop, and id 3 gives 0x1000C. The id is not checked against the range
// here.
HWND WindowHandle(int id) {
    return reinterpret_cast<HWND>(kWindowBase + static_cast<ULONG_PTR>(id) * kHandleStep);
}

// Gives null for a null handle, a value outside the range or between two steps, and an id no
// longer in the map. The map owns the window, so the pointer is valid only until that entry is
// erased.
Window* LookupWindow(HWND window) {
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(window);
    if (value < kWindowBase || value >= kWindowBase + kRangeSize)
        return nullptr;
    if ((value - kWindowBase) % kHandleStep != 0)
        return nullptr;
    int id = static_cast<int>((value - kWindowBase) / kHandleStep);
    auto found = State().windows.find(id);
    if (found == State().windows.end())
        return nullptr;
    return found->second.get();
}

// The desktop's own value is excluded by the <= below, so it never counts as destroyed.
bool DestroyedWindowUsed(HWND window, const char* call) {
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(window);
    if (value <= kWindowBase || value >= kWindowBase + kRangeSize ||
        (value - kWindowBase) % kHandleStep != 0)
        return false;
    int id = static_cast<int>((value - kWindowBase) / kHandleStep);
    // An id not yet handed out is merely a wrong value, not a destroyed window. With nextWindowId
    // at 3 and window 1 gone, 0x10004 (id 1) is a fault but 0x1000C (id 3) is not. This relies on
    // ids being handed out in rising order and not reused.
    if (id >= State().nextWindowId || LookupWindow(window) != nullptr)
        return false;
    Fault(std::string(call) + " of the destroyed window " + SimHandleName(window));
    return true;
}

HRGN RegionHandle(int id) {
    return reinterpret_cast<HRGN>(kRegionBase + static_cast<ULONG_PTR>(id) * kHandleStep);
}

// Region ids start at 1, so the base value itself is no region handle; the first one is 0x40004.
bool IsRegionHandle(HGDIOBJ object) {
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(object);
    return value >= kRegionBase + kHandleStep && value < kRegionBase + kRangeSize &&
           (value - kRegionBase) % kHandleStep == 0;
}

// A freed region is found as well, so callers that need a live one must check its state. The
// pointer goes into a vector and is invalid once that vector grows.
Region* LookupRegion(HGDIOBJ object) {
    if (!IsRegionHandle(object))
        return nullptr;
    size_t id = (reinterpret_cast<ULONG_PTR>(object) - kRegionBase) / kHandleStep;
    if (id == 0 || id > State().regions.size())
        return nullptr;
    // Region n sits at index n - 1, which holds only while freed regions stay in the vector,
    // marked Freed, and are not erased.
    return &State().regions[id - 1];
}

std::string Lower(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Names match without regard to case. Zero means not found, which works because atoms are numbered
// from 0xC000.
UINT FindAtom(const std::string& name) {
    auto found = State().atoms.find(Lower(name));
    return found == State().atoms.end() ? 0 : found->second;
}

UINT AddAtom(const std::string& name) {
    UINT existing = FindAtom(name);
    if (existing != 0)
        return existing;
    Desktop& desktop = State();
    // 0xFFFF is the last atom, which leaves room for 16384 names. The counter is wider than 16
    // bits, so it stops at 0x10000 and does not wrap to 0.
    if (desktop.nextAtom > 0xFFFF)
        return 0;
    UINT atom = desktop.nextAtom++;
    desktop.atoms[Lower(name)] = atom;
    // Keeps the spelling of the first registration: adding "Foo" and then "FOO" gives one atom,
    // named "Foo".
    desktop.atomNames[atom] = name;
    return atom;
}

std::string Text(LPCSTR text) {
    if (text == nullptr)
        return "null";
    // Must come before the string is built, because such a value is an atom and not an address:
    // 0xC001 gives "#49153". Null would pass this test too, so it is handled earlier.
    if (IS_INTRESOURCE(text))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(text));
    return "\"" + std::string(text) + "\"";
}

std::string Hex(ULONG_PTR value) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

std::string HandleHex(const void* handle) {
    if (handle == nullptr)
        return "null";
    return Hex(reinterpret_cast<ULONG_PTR>(handle));
}

RECT FrameInsets(DWORD style, DWORD exStyle, UINT dpi) {
    // Only the first matching border style counts. A captioned window without a sizing border gets
    // the dialog frame, since WS_CAPTION contains WS_DLGFRAME.
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = MetricForDpi(SM_CXFRAME, dpi);
    else if (style & WS_DLGFRAME)
        frame = MetricForDpi(SM_CXDLGFRAME, dpi);
    else if (style & WS_BORDER)
        frame = MetricForDpi(SM_CXBORDER, dpi);
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += MetricForDpi(SM_CXEDGE, dpi);
    RECT insets = {frame, frame, frame, frame};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; a plain
    // non-zero test would give a merely bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top +=
            MetricForDpi((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION, dpi);
    if (style & WS_VSCROLL)
        insets.right += MetricForDpi(SM_CXVSCROLL, dpi);
    if (style & WS_HSCROLL)
        insets.bottom += MetricForDpi(SM_CYHSCROLL, dpi);
    return insets;
}

// An unaware window's frame is drawn at 96 DPI; a per-monitor v2 window's at
// the DPI of its monitor; the others' at the system DPI.
UINT FrameDpi(const Window& window) {
    if (window.awareness == SIM_DPI_PER_MONITOR_AWARE_V2)
        return window.dpi;
    if (window.awareness != SIM_DPI_UNAWARE)
        return State().systemDpi;
    return kBaseDpi;
}

// Uses the styles saved with the frame, not the current ones. The desktop window leaves both at
// zero and so has insets of 0.
RECT WindowFrame(const Window& window) {
    return FrameInsets(window.frameStyle, window.frameExStyle, FrameDpi(window));
}

// Climbs the parent chain recursively; a window whose parent is null or not found is taken to be
// in screen coordinates already. With a parent at (100, 100) and insets of 4 left and 23 top, a
// child at (10, 10) lands at (114, 133).
RECT ScreenRect(const Window& window) {
    RECT rect = window.rect;
    Window* parent = LookupWindow(window.parent);
    if (parent == nullptr)
        return rect;
    RECT parentScreen = ScreenRect(*parent);
    RECT insets = WindowFrame(*parent);
    LONG dx = parentScreen.left + insets.left;
    LONG dy = parentScreen.top + insets.top;
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

RECT ClientSize(const Window& window) {
    RECT insets = WindowFrame(window);
    LONG width =
        WrapSub(WrapSub(WrapSub(window.rect.right, window.rect.left), insets.left), insets.right);
    LONG height =
        WrapSub(WrapSub(WrapSub(window.rect.bottom, window.rect.top), insets.top), insets.bottom);
    // A frame larger than the window gives an empty client area, not a negative one: a width of 6
    // with insets of 4 and 4 comes to -2 and is returned as 0.
    return {0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

POINT ClientOrigin(const Window& window) {
    RECT insets = WindowFrame(window);
    return {window.rect.left + insets.left, window.rect.top + insets.top};
}

// A child with WS_VISIBLE set still counts as hidden when an ancestor is hidden. An owner's
// visibility plays no part.
bool IsShown(const Window& window) {
    if (!(window.style & WS_VISIBLE))
        return false;
    Window* parent = LookupWindow(window.parent);
    return parent == nullptr || IsShown(*parent);
}

} // namespace simdesk

using namespace simdesk;

void SimResetDesktop() {

    Desktop& desktop = State();
    // Assigned in place, so references from State() stay valid, but pointers to windows and
    // regions do not. The assignment also empties the window map, so the desktop window has to be
    // added again.
    desktop = Desktop();
    AddDesktopWindow(desktop);
    ResetSyncState();
    SimClearCallLog();
}

// The name comes from the value alone, so a destroyed window keeps its name in the log: 0x10008 is
// "hwnd#2" whether or not it exists, and 0x10006 is "hwnd?0x10006".
std::string SimHandleName(HWND window) {
    if (window == nullptr)
        return "null";
    if (window == WindowHandle(0))
        return "desktop";
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(window);
    if (value > kWindowBase && value < kWindowBase + kRangeSize &&
        (value - kWindowBase) % kHandleStep == 0)
        return "hwnd#" + std::to_string((value - kWindowBase) / kHandleStep);
    return "hwnd?" + Hex(value);
}

std::string SimRegionName(HRGN region) {
    if (region == nullptr)
        return "null";
    if (!IsRegionHandle(region))
        return "hrgn?" + HandleHex(region);
    return "hrgn#" +
           std::to_string((reinterpret_cast<ULONG_PTR>(region) - kRegionBase) / kHandleStep);
}

void SimSetWorkArea(const RECT& area) {
    State().monitors.front().work = area;
}

void SimSetTimeGuard(DWORD ms) {
    State().guard = ms;
}

bool SimRanDry() {
    return State().ranDry;
}

bool SimTimeGuardTripped() {
    return State().guardTripped;
}

int SimQuitCode() {
    return State().quitCode;
}

namespace {

SimWindowInfo Describe(const Window& window) {
    SimWindowInfo info = {};
    info.handle = window.handle;
    info.name = SimHandleName(window.handle);
    info.className = window.className;
    // One field serves both relations: the parent of a child window, otherwise the owner of a
    // top-level one, which may be null.
    info.parent = window.parent != nullptr ? window.parent : window.owner;
    info.style = window.style;
    info.exStyle = window.exStyle;
    info.windowRect = ScreenRect(window);
    info.clientRect = ClientSize(window);
    RECT insets = WindowFrame(window);
    // The client rectangle starts at (0, 0), so its right and bottom are the width and height to
    // add to the screen position.
    info.clientScreen = {info.windowRect.left + insets.left, info.windowRect.top + insets.top,
                         info.windowRect.left + insets.left + info.clientRect.right,
                         info.windowRect.top + insets.top + info.clientRect.bottom};
    info.visible = IsShown(window);
    info.caption = window.text;
    info.iconSmall = window.iconSmall;
    info.iconBig = window.iconBig;
    info.region = window.region;
    Region* region = LookupRegion(window.region);
    // Without a region, regionBox keeps the zeros set when info was initialised.
    if (region != nullptr)
        info.regionBox = region->box;
    info.id = window.controlId;
    info.invalidations = window.invalidations;
    info.dpi = WindowDpi(window);
    return info;
}

} // namespace

// In ascending order of id, as the map keeps them, with the desktop window left out.
std::vector<SimWindowInfo> SimWindows() {
    std::vector<SimWindowInfo> windows;
    for (const auto& entry : State().windows) {
        if (entry.first != 0)
            windows.push_back(Describe(*entry.second));
    }
    return windows;
}

bool SimGetWindowInfo(HWND window, SimWindowInfo* info) {
    Window* found = LookupWindow(window);
    if (found == nullptr || info == nullptr)
        return false;
    *info = Describe(*found);
    return true;
}

// Ignores case and looks at child windows too. Of several matches it gives the one with the lowest
// id.
HWND SimFindWindow(const std::string& className) {
    std::string wanted = Lower(className);
    for (const auto& entry : State().windows) {
        if (entry.first != 0 && Lower(entry.second->className) == wanted)
            return entry.second->handle;
    }
    return nullptr;
}

size_t SimWindowCount() {
    // Leaves out the desktop window, whose entry must be in the map; with an empty map the
    // unsigned subtraction would wrap.
    return State().windows.size() - 1;
}

std::vector<SimTimerInfo> SimTimers() {
    std::vector<SimTimerInfo> timers;
    for (const Timer& timer : State().timers)
        timers.push_back({timer.window, timer.id, timer.period, timer.proc, timer.due});
    return timers;
}

// Regions in state Window count here but not in SimProgramRegionCount, so the difference between
// the two is the number of those.
size_t SimLiveRegionCount() {
    const auto& regions = State().regions;
    return std::count_if(regions.begin(), regions.end(),
                         [](const Region& r) { return r.state != RegionState::Freed; });
}

size_t SimProgramRegionCount() {
    const auto& regions = State().regions;
    return std::count_if(regions.begin(), regions.end(),
                         [](const Region& r) { return r.state == RegionState::Program; });
}

SimCommonControlsRecord SimCommonControls() {
    return State().commonControls;
}

// Refers to the live list: later faults appear in it, and SimClearFaults or SimResetDesktop
// empties it. Copy it to keep the entries.
const std::vector<std::string>& SimFaults() {
    return State().faults;
}

void SimClearFaults() {
    State().faults.clear();
}
