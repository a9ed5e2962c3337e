// SPDX-License-Identifier: Apache-2.0
// All process-wide objects live in this one file, so their order of
// construction is the order written here and their teardown the reverse: the
// handler is gone before the host's teardown disconnects the event sink, and
// no event can reach it then. The page's external object has nothing to tear
// down and is never destroyed: the container, which lives as long as the
// host's window, may hold it to the very end.
#include "app/process_objects.h"

PageExternal g_pageExternal;
BrowserHost g_browserHost;
PopupEventHandler g_popupEventHandler;
