// SPDX-License-Identifier: Apache-2.0
// One typical run of the program in the simulated desktop, from the process
// start-up through the page load to the close, for whole-run figures:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=WinMain \
//       --dump-before='BrowserControl::Navigate*' corvale_startup_run
// counts the instructions from the entry point to the navigation request in
// the first dump. The run is deterministic, so the count repeats exactly.
#include "call_log.h"
#include "sim_browser_control.h"
#include "sim_desktop.h"
#include "sim_kernel_control.h"
#include "sim_process.h"

#include <cstdio>

int main() {
    const char program[] = "C:\\Apps\\pop.exe";
    SimResetKernel();
    SimResetDesktop();
    SimResetCom();
    SimSetModulePath(program);
    SimSetCommandLine("C:\\Apps\\pop.exe promo.htm width=300&height=200&animate=1&topmost=yes");
    SimSetString(109, "CORVALE");
    SimSetWorkArea(RECT{0, 0, 1024, 728});
    SimSetTimeGuard(5000);
    SimAddFile(program, "MZ");
    SimAddFile("C:\\Apps\\promo.htm",
               "<html><head><title>Spring offer</title></head><body>Offer</body></html>");
    SimCloseClassAt(1000, "CORVALE");
    SimRunProcess();
}
