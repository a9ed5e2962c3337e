// SPDX-License-Identifier: Apache-2.0
// form=json: a form that the popup's own top page submits by "get" to its own
// address is the answer. The navigation is stopped, the fields go to standard
// output as one line of JSON, and the popup closes with 0 or the code of a
// field "exit".
//
// The fields are read from the form itself, as the page's script sees them,
// so the user's text comes out exactly, whatever the page's encoding: the
// bridge's script in the top frame reports each submission of the top page's
// own forms (the submitter's entry included) with its method and action.
// WebKit asks about the navigations of every frame alike, without their
// frame, so the page policy's one decision handler hands each navigation
// here (a report counts only for the form submission that follows it) and
// each response (the answer comes when that load turns out to be the top's).
#pragma once

#include "linux/popup.h"
#include "rules/page_navigation.h"

// Part of the bridge's top-frame script, run inside it where its send()
// reaches the program: reports the top page's submissions as "formdata".
extern const char FORM_WATCH_SCRIPT[];

// The bridge's internal method "formdata": [method, action, [[name, value]...]].
void FormDataMethod(Popup* popup, JSCValue* arguments);

// Every navigation takes the last report: true when this one is a get
// submission to the reported action's document, which is then awaited.
bool NoteFormNavigation(NavigationKind kind, const char* address);

// The response of the awaited submission's load, in the top, where the rule
// takes it for the answer: prints it and closes the popup (true).
bool TakeFormAnswer(Popup* popup, WebKitResponsePolicyDecision* response, const char* document);

// The code the process ends with: with form=json, a close that is neither the
// answer nor the page's own window.external.close(code) is cancelled.
int ClosingExitCode(const Popup* popup);
