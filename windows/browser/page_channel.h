// SPDX-License-Identifier: Apache-2.0
// The page's channel to the script that started the program: what
// window.external.print writes, the form=json answer, and the exit code of a
// form popup closed without one. Lines for the page's function are in
// app/input_reader.h and browser/page_function.h.
#pragma once

#include "rules/input_lines.h"
#include "platform/win32.h"

#include <string>

// A BSTR (null as empty) as UTF-8, unpaired surrogates as U+FFFD.
std::string Utf8OfBstr(BSTR text);

// The member id of an object of the page's, read as a property with no
// arguments into value, which starts empty and is the caller's to clear.
// The exception may be null: IDispatch lets a caller do without one.
HRESULT GetProperty(IDispatch* object, DISPID id, VARIANT* value, EXCEPINFO* exception);

// The text print writes for a value, as the page's String() gives it: a
// string as it is (in UTF-8), numbers in no locale, true, false, null,
// undefined; an object by its default value (DISPID_VALUE), else
// "[object Object]"; a value passed by reference as what it refers to.
// DISP_E_EXCEPTION, with exception filled in, when the object's conversion
// threw.
HRESULT PageText(const VARIANT& value, std::string* text, EXCEPINFO* exception);
// The same, with the empty text for a conversion that threw.
std::string PrintText(const VARIANT& value);

// window.external.print(value): the text and a newline for standard output.
// Its first argument as Invoke receives them (last first); none is
// undefined. A conversion that throws prints nothing and throws into the
// page.
HRESULT PrintForPage(const DISPPARAMS* params, EXCEPINFO* exception);

// The form answer (the rule took the navigation to url as one): its query's
// fields are printed as one line of JSON and the popup closes with 0 or the
// code its "exit" field chooses. Only the first answer counts.
void AnswerWithForm(const VARIANT* url);

// The code the program ends with: with form=json and no code chosen (no
// answer, no close by the page with a code), the cancel code.
int ChannelExitCode(BOOL exitCodeSet, int exitCode);

// At the end of the run: what waits for standard output is written.
void FinishPageChannel();
