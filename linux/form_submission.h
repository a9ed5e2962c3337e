// form=json: a form that the popup's own local page submits by "get" is the
// answer. The navigation is stopped, the fields go to standard output as one
// line of JSON, and the popup closes with 0 or the code of a field "exit".
//
// The fields are read from the form itself, as the page's script sees them,
// so the user's text comes out exactly, whatever the page's encoding: the
// bridge's script in the top frame reports each form's entry list (the
// submitter's included) with its method and action. WebKit asks about the
// navigations of every frame alike, without their method or frame, so a
// report counts only when a form submission to its action follows and that
// load turns out to be the main frame's own document.
#pragma once

#include "linux/popup.h"

// Part of the bridge's top-frame script, run inside it where its send()
// reaches the program: reports every form entry list as "formdata".
extern const char FORM_WATCH_SCRIPT[];

// The bridge's internal method "formdata": [method, action, [[name, value]...]].
void FormDataMethod(Popup* popup, JSCValue* arguments);

// Watches the view's navigations when the option asks for it.
void WatchFormSubmissions(Popup* popup);

// The code the process ends with: with form=json, a close that is neither the
// answer nor the page's own window.external.close(code) is cancelled.
int ClosingExitCode(const Popup* popup);
