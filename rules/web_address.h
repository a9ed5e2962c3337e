// SPDX-License-Identifier: Apache-2.0
// Which addresses are web addresses, handed to a browser instead of shown:
// both programs' first argument, and the addresses a page follows when links
// go to the browser.
#pragma once

// The text begins with "http:" or "https:", compared as bytes (so "HTTP:" is
// no web address). A null text is none.
bool IsWebAddress(const char* text);
