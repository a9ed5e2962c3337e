// SPDX-License-Identifier: Apache-2.0
// Test build: the simulated desktop's declarations of the Win32, OLE and COM
// names the program uses. Written from what the program expects of them; the
// values are the documented ones, the layouts only as far as the program and
// the simulator need them.
#pragma once

#include "sim_types.h"
#include "sim_kernel.h"
#include "sim_session.h"
#include "sim_user.h"
#include "sim_com.h"
#include "sim_ole.h"
#include "sim_browser.h"
#include "sim_accessibility.h"
#include "sim_sync.h"
#include "sim_names.h"
