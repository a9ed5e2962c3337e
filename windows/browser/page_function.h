// Calls a function of the page's script with one argument, as a value: the
// function is found through the top document's script object (its window's
// IDispatch), one GetIDsOfNames for each dotted part of its name, and called
// with Invoke, never through script text.
#pragma once

#include <string>

enum PageCallResult {
    PAGE_CALL_DONE,
    // The page has no such function (or the name leads to no object): the
    // argument is dropped.
    PAGE_CALL_NO_FUNCTION,
    // No page of the popup's own is loaded now (still loading, being
    // reloaded, or a page from elsewhere): the argument waits.
    PAGE_CALL_NOT_READY,
};

// name is dotted ("app.update"); text is the argument in UTF-8, or null for
// the script's null.
PageCallResult CallPageFunction(const char* name, const std::string* text);
