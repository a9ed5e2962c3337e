// SPDX-License-Identifier: Apache-2.0
#include "popup/dpi_scaling.h"

#include "platform/win32.h"

namespace {

typedef BOOL(WINAPI* SetAwarenessContextProc)(DPI_AWARENESS_CONTEXT context);
typedef HRESULT(WINAPI* SetAwarenessProc)(PROCESS_DPI_AWARENESS awareness);
typedef BOOL(WINAPI* SetAwareProc)();
typedef HRESULT(WINAPI* MonitorDpiProc)(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX,
                                        UINT* dpiY);
typedef int(WINAPI* MetricsForDpiProc)(int index, UINT dpi);

const char USER_LIBRARY[] = "USER32.DLL";
const char SCALING_LIBRARY[] = "SHCORE.DLL";

// An export of a loaded library as the function type it has, null when the
// library or the export is missing.
template <typename Proc> Proc Export(HMODULE library, const char* name) {
    if (library == NULL)
        return NULL;
    FARPROC entry = GetProcAddress(library, name);
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(entry));
}

// Windows 8.1 declares per-monitor awareness through the scaling library,
// which older systems do not have.
bool DeclareThroughScalingLibrary() {
    HMODULE library = LoadLibraryA(SCALING_LIBRARY);
    if (library == NULL)
        return false;
    SetAwarenessProc setAwareness = Export<SetAwarenessProc>(library, "SetProcessDpiAwareness");
    const bool declared =
        setAwareness != NULL && setAwareness(PROCESS_PER_MONITOR_DPI_AWARE) == S_OK;
    FreeLibrary(library);
    return declared;
}

bool DpiFromScalingLibrary(HMONITOR monitor, UINT* dpi) {
    HMODULE library = LoadLibraryA(SCALING_LIBRARY);
    if (library == NULL)
        return false;
    MonitorDpiProc monitorDpi = Export<MonitorDpiProc>(library, "GetDpiForMonitor");
    UINT dpiX = 0;
    UINT dpiY = 0;
    const bool read = monitorDpi != NULL &&
                      monitorDpi(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == S_OK && dpiX != 0;
    FreeLibrary(library);
    if (read)
        *dpi = dpiX;
    return read;
}

UINT ScreenDpi() {
    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return BASE_DPI;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(NULL, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(BASE_DPI);
}

// A quotient by long division, one bit at a time: the dividend's bits move
// out into the remainder as the quotient's move in. The toolchain's own
// 64-bit division would be some 300 bytes of corvale.exe for this one use.
unsigned long long Quotient(unsigned long long dividend, UINT divisor) {
    unsigned long long remainder = 0;
    for (int bit = 0; bit < 64; ++bit) {
        remainder = remainder << 1 | dividend >> 63;
        dividend <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            dividend |= 1;
        }
    }
    return dividend;
}

} // namespace

void DeclareDpiAwareness() {
    HMODULE user = GetModuleHandleA(USER_LIBRARY);
    SetAwarenessContextProc setContext =
        Export<SetAwarenessContextProc>(user, "SetProcessDpiAwarenessContext");
    if (setContext != NULL && setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    if (DeclareThroughScalingLibrary())
        return;
    SetAwareProc setAware = Export<SetAwareProc>(user, "SetProcessDPIAware");
    if (setAware != NULL)
        setAware();
}

UINT MonitorDpi(HMONITOR monitor) {
    UINT dpi = 0;
    if (DpiFromScalingLibrary(monitor, &dpi))
        return dpi;
    return ScreenDpi();
}

int ScrollBarWidthAtDpi(UINT dpi) {
    MetricsForDpiProc metricsForDpi =
        Export<MetricsForDpiProc>(GetModuleHandleA(USER_LIBRARY), "GetSystemMetricsForDpi");
    if (metricsForDpi != NULL)
        return metricsForDpi(SM_CXVSCROLL, dpi);
    return GetSystemMetrics(SM_CXVSCROLL);
}

int RescaleForDpi(int pixels, UINT fromDpi, UINT toDpi) {
    if (fromDpi == 0)
        return pixels;
    // Rounded half away from zero.
    const long long product = static_cast<long long>(pixels) * toDpi;
    const unsigned long long magnitude =
        static_cast<unsigned long long>(product >= 0 ? product : -product) + fromDpi / 2;
    const unsigned long long quotient = Quotient(magnitude, fromDpi);
    const unsigned long long scaled = product >= 0 ? quotient : 0 - quotient;
    return static_cast<int>(static_cast<unsigned int>(scaled));
}

int ScaleToDpi(int pixels, UINT dpi) {
    return RescaleForDpi(pixels, BASE_DPI, dpi);
}
