// The scripted browser control. The control object itself is still to come;
// until then the class is reported as not registered.
#include "browser_control.h"

#include "sim_browser_control.h"

namespace {
bool g_missing = false;
} // namespace

HRESULT SimCreateBrowserControl(REFIID, void** object) {
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

bool SimBrowserIsMissing() {
    return g_missing;
}

void SimResetBrowserControl() {
    g_missing = false;
}

void SimBrowserSetMissing(bool missing) {
    g_missing = missing;
}
