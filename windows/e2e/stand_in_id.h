// SPDX-License-Identifier: Apache-2.0
// A private interface that only the stand-in control answers, so a probe can
// tell that CoCreateInstance of the browser's class gave our object and not
// the system's own control: {6F0C5B52-6C1E-4E1B-9F57-2B7E2F3A9C41}.
#pragma once

#include <guiddef.h>

static const GUID kIidCorvaleStandIn = {
    0x6f0c5b52, 0x6c1e, 0x4e1b, {0x9f, 0x57, 0x2b, 0x7e, 0x2f, 0x3a, 0x9c, 0x41}};
