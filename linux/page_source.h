// SPDX-License-Identifier: Apache-2.0
// How a local document reaches the engine: by its file: address, or as the
// bytes of an HTML page under that address where the engine would otherwise
// take it wrongly.
//
// GIO names a file's type by its first bytes when its name fits two types:
// an .html page with an XHTML DOCTYPE is sniffed as application/xhtml+xml
// and parsed as XML, where browsers (and the Windows control) take a local
// .htm or .html file as HTML by its name. And WebKit's web process dies on a
// file: address whose name is not UTF-8. Both are loaded as bytes, with the
// file's folder as their base, so that the page keeps its file: origin (the
// bridge, relative links and the page boundary hold as for any local page).
#pragma once

#include "linux/popup.h"

// Loads the local file into the popup's view.
void LoadLocalFile(Popup* popup, const char* path);

// The page the view shows again from the file: a page that came as bytes is
// read afresh.
void ReloadLocalPage(Popup* popup);

// A local page the popup goes to, which the engine was about to show as
// XHTML although its name says HTML: loads it as HTML instead and returns
// true; false (and nothing done) for any other address or type.
bool TakeOverLocalPage(Popup* popup, const char* uri, const char* mimeType);
