// SPDX-License-Identifier: Apache-2.0
// A form's answer: the fields of a submission by the get method, as the
// address's query carries them, turned into one line of JSON for the calling
// script, and the exit code a field may choose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FormField {
    std::string name;
    std::string value;
};

// Decodes an application/x-www-form-urlencoded query (without its "?") into
// its fields in order: pairs split at "&" (empty ones skipped) and at their
// first "=" (none: an empty value), "+" a blank, "%XX" the byte XX (a "%"
// without two hexadecimal digits stays as it is), and the bytes read as
// UTF-8 with U+FFFD for what is not.
std::vector<FormField> DecodeFormQuery(std::string_view query);

// The fields as one JSON object on one line, without a line end: a key for
// each name in the order it first comes; a name that comes once has its value
// as a string, a name that comes more than once an array of its values in
// order. Every control character is escaped (and U+2028 and U+2029, which
// some readers take for line ends), text that is not UTF-8 becomes U+FFFD, so
// the line is valid JSON whatever the fields hold.
std::string FormFieldsJson(const std::vector<FormField>& fields);

// Appends text as a JSON string, quotes included, with the escapes above.
void AppendJsonString(std::string_view text, std::string* json);

enum { NO_FORM_EXIT_CODE = -1 };

// The exit code a field named "exit" chooses: its value when it is a whole
// number from 0 to 255 written in ASCII digits only (no sign, no blanks);
// the first such field counts. NO_FORM_EXIT_CODE when there is none.
int FormExitCode(const std::vector<FormField>& fields);
