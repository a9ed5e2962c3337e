// Which page titles the popup takes as its caption.
#pragma once

// A title that holds a backslash (a path, as the browser reports for a page
// without a title of its own) or that merely repeats the document argument,
// under the option words' ASCII case folding, is no proper title.
bool IsProperTitle(const char* title, const char* documentArgument);
