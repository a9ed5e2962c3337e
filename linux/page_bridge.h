// SPDX-License-Identifier: Apache-2.0
// The page's channel to the program: window.external (and window.close) in the
// top-level frame of a local page, and nowhere else.
//
// A user script in the top frame of a file: page holds a secret of the run and
// posts every call as {secret, method, arguments} to one script message
// handler. The handler is visible to every frame through
// window.webkit.messageHandlers and cannot tell which frame posted: the
// secret is the only lock. A message without it, or one that arrives while
// the top shows anything but the popup's own page, is ignored.
//
// A method is one row of the table in page_bridge.cpp: its name (the property
// of window.external) and the function that receives the call's arguments.
#pragma once

#include "linux/popup.h"

// What a method gets: the popup, and the call's arguments as a JavaScript
// array (never null; its length may be 0).
typedef void (*BridgeMethod)(Popup* popup, JSCValue* arguments);

struct BridgeMethodEntry {
    const char* name;
    BridgeMethod call;
    // Called only by the bridge's own script (its watch on the page's forms),
    // not a property of window.external.
    bool internal;
};

// Registers the handler and the top-frame script on the page's content.
void AddPageBridge(Popup* popup, WebKitUserContentManager* content);

// The call's argument at index, or null when there are fewer (a new reference).
JSCValue* BridgeArgument(JSCValue* arguments, unsigned int index);
