// SPDX-License-Identifier: Apache-2.0
// The process-wide objects, built before WinMain runs and torn down after it
// returns: the page's external object, the browser host with its event sink,
// then the popup's event handler.
#pragma once

#include "browser/browser_host.h"
#include "browser/page_external.h"
#include "browser/page_handlers.h"

// The page's window.external, defined with the other process-wide objects.
extern PageExternal g_pageExternal;
