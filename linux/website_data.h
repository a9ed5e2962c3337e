// SPDX-License-Identifier: Apache-2.0
// Where the page's website data lives: nowhere lasting. WebKit hands the
// page's console, and so its script errors, to the program only in a session
// that is not ephemeral; that session keeps its data in a folder of the
// program's own in the session's runtime folder (memory, the user's alone),
// which goes when the program ends (or, for what WebKit writes as it ends,
// when the next run starts).
#pragma once

#include <webkit2/webkit2.h>

// A web context for the page: its data in a new private folder of
// $XDG_RUNTIME_DIR, or ephemeral (no data anywhere, and no script errors
// reported) where there is no runtime folder or it cannot be written.
WebKitWebContext* NewPageContext();

// Removes the folder, if there is one: called as the program ends.
void RemoveWebsiteData();
