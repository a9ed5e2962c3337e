// SPDX-License-Identifier: Apache-2.0
// Calls a function of the page's script with one argument, as a value: the
// function is found through the top document's script object (its window's
// IDispatch), one GetIDsOfNames for each dotted part of its name, and called
// with Invoke, never through script text.
#pragma once

#include "platform/win32.h"

#include <string>

enum PageCallResult {
    PAGE_CALL_DONE,
    // The page has no such function (or the name leads to no object): the
    // argument is dropped.
    PAGE_CALL_NO_FUNCTION,
    // No page of the popup's own is loaded now (still loading, being
    // reloaded, or a page from elsewhere): the argument waits.
    PAGE_CALL_NOT_READY,
    // The name leads to a function of the engine's own (eval, setTimeout,
    // one the page set to such a function), not one the page wrote: it is
    // not called, and the argument is dropped.
    PAGE_CALL_ENGINE_FUNCTION,
};

// A function found once and called for several arguments in a row: the page
// cannot change between calls made without a turn of the message loop.
struct PageFunction {
    IDispatch* holder; // the object whose member the function is; null when not found
    long id;           // its DISPID
};

// Finds the function named (dotted, "app.update") in the popup's own page.
// PAGE_CALL_DONE when function is ready to be called; it must be closed.
PageCallResult OpenPageFunction(const char* name, PageFunction* function);

// Calls it with text in UTF-8 as its argument, or the script's null when
// text is null: only a function the page wrote, as the function's text (its
// default value, what String(f) gives) tells at this call; one whose text
// says "[native code]", or that has none to read, is the engine's.
PageCallResult CallOpenedFunction(const PageFunction& function, const std::string* text);

void ClosePageFunction(PageFunction* function);
