// SPDX-License-Identifier: Apache-2.0
// The document the popup is to show: a regular file the program can read.
#pragma once

// Opens the document once to see that it can be read, and says what the
// system said when it cannot ("corvale: DOCUMENT: Permission denied"). A
// folder is refused: WebKit shows no listing of one. Returns false after
// saying so.
bool CanReadDocument(const char* document, const char* path);
