// SPDX-License-Identifier: Apache-2.0
#include "app/run_failure.h"

#include "platform/win32.h"
#include "rules/bounded_copy.h"
#include "rules/exit_code.h"

namespace {

// A subject is at most a 255-byte path; every text beside it is short.
const int LINE_SIZE = 512;

} // namespace

// Written at once in one piece, not through the queue of the page's lines:
// the run ends right after, and one short line never fills a pipe.
int EndRunWithFailure(const char* subject, const char* what) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == NULL || error == INVALID_HANDLE_VALUE)
        return EXIT_CODE_FAILURE;
    char line[LINE_SIZE];
    BoundedCopy(line, "corvale: ", LINE_SIZE);
    if (subject != NULL) {
        BoundedAppend(line, subject, LINE_SIZE);
        BoundedAppend(line, ": ", LINE_SIZE);
    }
    BoundedAppend(line, what, LINE_SIZE);
    BoundedAppend(line, "\n", LINE_SIZE);
    DWORD written = 0;
    WriteFile(error, line, static_cast<DWORD>(TextLength(line)), &written, NULL);
    return EXIT_CODE_FAILURE;
}
