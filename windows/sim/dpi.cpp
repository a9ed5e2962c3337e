// SPDX-License-Identifier: Apache-2.0
// DPI in the simulated desktop: the process's awareness and the calls that
// declare it, the DPI of windows and monitors, metrics at a DPI, the screen's
// device context, and WM_DPICHANGED for per-monitor aware windows. The newer
// calls are exports of USER32.DLL and SHCORE.DLL that a program finds with
// GetProcAddress, as on the real system, each from the level that has it.
#include "desktop_state.h"

#include "call_log.h"
#include "fault_points.h"
#include "kernel_internal.h"

#include <cstring>

namespace simdesk {

namespace {

// Keeps the process's DPI awareness in the shared desktop state and works out from it the DPI that
// monitors and the screen's device context report. SimDpiExport hands out the newer calls by name,
// as far as the simulated API level offers them. The level has to be set before a program declares
// its awareness, because setting it overwrites the awareness. Window queries go by the awareness
// stored with the top-level window instead, and FollowMonitorDpi updates that window's DPI and
// sends WM_DPICHANGED when its monitor has another one.
bool Offers(SimDpiApi level) {
    return State().dpiApi >= level;
}

// An awareness is declared once; later calls, and every call while the
// awareness counts as fixed from outside, are refused.
bool MayDeclare() {
    const Desktop& desktop = State();
    return !desktop.awarenessRefused && desktop.awareness == SIM_DPI_UNAWARE;
}

// Climbs the parent handles to the root. A parent that no longer resolves ends the climb, so the
// result is the last window found and never null.
const Window* TopLevel(const Window& window) {
    const Window* top = &window;
    while (top->parent != nullptr) {
        const Window* parent = LookupWindow(top->parent);
        if (parent == nullptr)
            break;
        top = parent;
    }
    return top;
}

// The window's outer size scaled to the new DPI, its top-left corner kept.
RECT SuggestedRect(const Window& window, UINT newDpi) {
    const RECT& rect = window.rect;
    auto scale = [&](LONG size) {
        // Adding half the old DPI before dividing rounds to the nearest pixel, so window.dpi must
        // still hold the old, nonzero value. A width of 103 going from 96 to 120 DPI gives (12360
        // + 48) / 96 = 129.
        long long product = static_cast<long long>(size) * newDpi;
        return static_cast<LONG>((product + window.dpi / 2) / window.dpi);
    };
    return {rect.left, rect.top, WrapAdd(rect.left, scale(WrapSub(rect.right, rect.left))),
            WrapAdd(rect.top, scale(WrapSub(rect.bottom, rect.top)))};
}

// Contexts are small negative pseudo-handles, so the log shows them as signed numbers such as -4.
std::string ContextText(DPI_AWARENESS_CONTEXT context) {
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(context)));
}

BOOL WINAPI SimSetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context) {
    if (SimFailsHere("SetProcessDpiAwarenessContext"))
        return FALSE;
    const intptr_t value = reinterpret_cast<intptr_t>(context);
    // The range test also guards the table index below: -1 maps to entry 0 and -4 to entry 3. Any
    // other handle is refused and leaves the awareness alone.
    BOOL result = MayDeclare() && value <= -1 && value >= -4;
    if (result) {
        static const SimDpiAwareness kByContext[] = {SIM_DPI_UNAWARE, SIM_DPI_SYSTEM_AWARE,
                                                     SIM_DPI_PER_MONITOR_AWARE,
                                                     SIM_DPI_PER_MONITOR_AWARE_V2};
        State().awareness = kByContext[-value - 1];
    }
    SimLog("SetProcessDpiAwarenessContext(%s) = %d", ContextText(context).c_str(), result);
    return result;
}

HRESULT WINAPI SimSetProcessDpiAwareness(PROCESS_DPI_AWARENESS value) {
    if (SimFailsHere("SetProcessDpiAwareness"))
        return E_ACCESSDENIED;
    // The value is checked before the right to declare, so a bad value gives E_INVALIDARG even
    // when a declaration would be denied. The cast relies on both enumerations numbering their
    // levels alike.
    HRESULT result = S_OK;
    if (value < PROCESS_DPI_UNAWARE || value > PROCESS_PER_MONITOR_DPI_AWARE)
        result = E_INVALIDARG;
    else if (!MayDeclare())
        result = E_ACCESSDENIED;
    else
        State().awareness = static_cast<SimDpiAwareness>(value);
    SimLog("SetProcessDpiAwareness(%d) = %s", static_cast<int>(value),
           Hex(static_cast<DWORD>(result)).c_str());
    return result;
}

BOOL WINAPI SimSetProcessDPIAware() {
    if (SimFailsHere("SetProcessDPIAware"))
        return FALSE;
    BOOL result = MayDeclare();
    if (result)
        State().awareness = SIM_DPI_SYSTEM_AWARE;
    SimLog("SetProcessDPIAware() = %d", result);
    return result;
}

UINT WINAPI SimGetDpiForWindow(HWND handle) {
    const Window* window = LookupWindow(handle);
    // An unknown handle and a window with id 0 both give 0, which is no valid DPI.
    UINT result = window != nullptr && window->id != 0 ? WindowDpi(*window) : 0;
    SimLog("GetDpiForWindow(%s) = %u", SimHandleName(handle).c_str(), result);
    return result;
}

int WINAPI SimGetSystemMetricsForDpi(int index, UINT dpi) {
    SimLog("GetSystemMetricsForDpi(%d, %u)", index, dpi);
    return MetricForDpi(index, dpi);
}

HRESULT WINAPI SimGetDpiForMonitor(HMONITOR handle, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) {
    // An injected failure zeroes whichever outputs were passed, while the ordinary E_INVALIDARG
    // below leaves them untouched.
    if (SimFailsHere("GetDpiForMonitor")) {
        if (dpiX != nullptr)
            *dpiX = 0;
        if (dpiY != nullptr)
            *dpiY = 0;
        return E_INVALIDARG;
    }
    const SimMonitor* monitor = LookupMonitor(handle);
    HRESULT result = monitor != nullptr && dpiX != nullptr && dpiY != nullptr ? S_OK : E_INVALIDARG;
    SimLog("GetDpiForMonitor(%s, %d) = %s", MonitorName(handle).c_str(), static_cast<int>(type),
           Hex(static_cast<DWORD>(result)).c_str());
    if (result != S_OK)
        return result;
    // Only a per-monitor aware process sees the monitor's real DPI; the others get the base or
    // system value on every monitor. The requested type is logged but does not change the answer.
    const SimDpiAwareness awareness = State().awareness;
    UINT dpi = monitor->dpi;
    if (awareness == SIM_DPI_UNAWARE)
        dpi = kBaseDpi;
    else if (awareness == SIM_DPI_SYSTEM_AWARE)
        dpi = State().systemDpi;
    *dpiX = dpi;
    *dpiY = dpi;
    return S_OK;
}

// The caller must cast the result back to the function's exact type, calling convention included,
// before calling it.
template <typename F> FARPROC Export(F* function) {
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

} // namespace

// Rounds to nearest with halves away from zero, so a value and its negative scale to the same
// size. With a base of 96, 5 at 144 DPI gives (720 + 48) / 96 = 8, and -5 gives -8.
int ScaleForDpi(int value, UINT dpi) {
    long long product = static_cast<long long>(value) * dpi;
    long long half = kBaseDpi / 2;
    long long scaled = (product >= 0 ? product + half : product - half) / kBaseDpi;
    // Going through uint32_t makes an oversized result wrap to its low 32 bits.
    return static_cast<int>(static_cast<uint32_t>(scaled));
}

// Per-monitor aware processes get the system DPI here too, since these metrics belong to no
// particular window or monitor.
UINT ProcessMetricsDpi() {
    return State().awareness == SIM_DPI_UNAWARE ? kBaseDpi : State().systemDpi;
}

// A child window has no say of its own: the awareness and DPI of its top-level window decide.
UINT WindowDpi(const Window& window) {
    const Window* top = TopLevel(window);
    if (top->awareness == SIM_DPI_UNAWARE)
        return kBaseDpi;
    if (top->awareness == SIM_DPI_SYSTEM_AWARE)
        return State().systemDpi;
    return top->dpi;
}

// Does nothing for child windows, for windows that are not per-monitor aware, or while the DPI is
// unchanged.
void FollowMonitorDpi(HWND handle) {
    Window* window = LookupWindow(handle);
    if (window == nullptr || window->id == 0 || window->parent != nullptr)
        return;
    if (window->awareness != SIM_DPI_PER_MONITOR_AWARE &&
        window->awareness != SIM_DPI_PER_MONITOR_AWARE_V2)
        return;
    const UINT dpi = State().monitors[MonitorForRect(window->rect)].dpi;
    if (dpi == window->dpi)
        return;
    // The rectangle has to be computed before the window's DPI is overwritten, as it scales from
    // the old one. Storing the new DPI before delivery lets the handler query it, and a nested
    // call for the same monitor stops at the equality test.
    RECT suggested = SuggestedRect(*window, dpi);
    window->dpi = dpi;
    // Both words carry the same DPI, horizontal and vertical. The rectangle lives on this stack
    // frame, so a handler must not keep its address.
    Deliver(handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace simdesk

using namespace simdesk;

bool SimDpiOffersShcore() {
    return Offers(SIM_DPI_API_WIN81);
}

FARPROC SimDpiExport(bool shcore, const char* name) {
    struct Entry {
        bool shcore;
        SimDpiApi since;
        const char* name;
        FARPROC function;
    };
    const Entry entries[] = {
        {false, SIM_DPI_API_VISTA, "SetProcessDPIAware", Export(&SimSetProcessDPIAware)},
        {false, SIM_DPI_API_WIN1607, "GetDpiForWindow", Export(&SimGetDpiForWindow)},
        {false, SIM_DPI_API_WIN1607, "GetSystemMetricsForDpi", Export(&SimGetSystemMetricsForDpi)},
        {false, SIM_DPI_API_WIN10, "SetProcessDpiAwarenessContext",
         Export(&SimSetProcessDpiAwarenessContext)},
        {true, SIM_DPI_API_WIN81, "SetProcessDpiAwareness", Export(&SimSetProcessDpiAwareness)},
        {true, SIM_DPI_API_WIN81, "GetDpiForMonitor", Export(&SimGetDpiForMonitor)},
    };
    for (const Entry& entry : entries) {
        // Library, level and case-sensitive name must all match; asking SHCORE for GetDpiForWindow
        // yields null, as that entry belongs to USER32. The name must not be null.
        if (entry.shcore == shcore && Offers(entry.since) && strcmp(entry.name, name) == 0)
            return entry.function;
    }
    return nullptr;
}

// With SIM_DPI_API_NONE the process starts out system aware, which also makes MayDeclare refuse
// any declaration.
void SimSetDpiApi(SimDpiApi level) {
    Desktop& desktop = State();
    desktop.dpiApi = level;
    // Before the DPI calls there was no stretching: every program saw the system DPI.
    desktop.awareness = level == SIM_DPI_API_NONE ? SIM_DPI_SYSTEM_AWARE : SIM_DPI_UNAWARE;
}

void SimSetDpiAwarenessRefused(bool refused) {
    State().awarenessRefused = refused;
}

SimDpiAwareness SimProcessDpiAwareness() {
    return State().awareness;
}

int SimLiveDeviceContexts() {
    return State().liveDeviceContexts;
}

namespace {

// Every GetDC returns this same handle, so only the live count tells how many are outstanding.
HDC const SCREEN_DC = reinterpret_cast<HDC>(0x80004);

} // namespace

HDC WINAPI GetDC(HWND window) {
    if (SimFailsHere("GetDC"))
        return nullptr;
    SimLog("GetDC(%s)", SimHandleName(window).c_str());
    if (window != nullptr && LookupWindow(window) == nullptr)
        return nullptr;
    ++State().liveDeviceContexts;
    return SCREEN_DC;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    SimLog("ReleaseDC(%s, %s)", SimHandleName(window).c_str(), HandleHex(dc).c_str());
    // The zero test keeps an extra release from driving the count negative. The window is only
    // logged, not compared with the one given to GetDC.
    if (dc != SCREEN_DC || State().liveDeviceContexts == 0)
        return 0;
    --State().liveDeviceContexts;
    return 1;
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
    SimLog("GetDeviceCaps(%s, %d)", HandleHex(dc).c_str(), index);
    if (dc != SCREEN_DC || (index != LOGPIXELSX && index != LOGPIXELSY))
        return 0;
    return static_cast<int>(ProcessMetricsDpi());
}
