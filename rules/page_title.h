// SPDX-License-Identifier: Apache-2.0
// Which page titles the popup takes as its caption.
#pragma once

// A title that holds a backslash (a path, as the browser reports for a page
// without a title of its own) or that merely repeats the document argument,
// under the option words' ASCII case folding, is no proper title.
bool IsProperTitle(const char* title, const char* documentArgument);

// The title merely repeats the document argument, under the option words'
// ASCII case folding. That alone refuses a title where the engine never
// reports a file's path as the title of an untitled page.
bool RepeatsDocumentArgument(const char* title, const char* documentArgument);
