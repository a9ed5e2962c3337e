// SPDX-License-Identifier: Apache-2.0
#include "linux/document_file.h"

#include "linux/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Takes an errno value, saved from a failed call or picked by the caller.
void ReportError(const char* document, int error) {
    if (error == ENOENT) {
        ReportMissingDocument(document);
        return;
    }
    fprintf(stderr, "corvale: %s: %s\n", document, strerror(error));
}

} // namespace

// Only path is opened; document, the argument as given, appears just in messages.
bool CanReadDocument(const char* document, const char* path) {
    // Without O_NONBLOCK a FIFO named as the document would hold the program
    // here until something wrote into it.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        ReportError(document, errno);
        return false;
    }
    struct stat status = {};
    // Keeps errno before close(), which may overwrite it; 0 means fstat succeeded.
    const int statError = fstat(file, &status) != 0 ? errno : 0;
    close(file);
    if (statError != 0) {
        ReportError(document, statError);
        return false;
    }
    // Opening a folder with O_RDONLY succeeds, so its type must be checked; EISDIR supplies the
    // system's wording.
    if (S_ISDIR(status.st_mode)) {
        ReportError(document, EISDIR);
        return false;
    }
    // A FIFO with no writer gets this far, since its non-blocking open succeeds at once.
    if (!S_ISREG(status.st_mode)) {
        fprintf(stderr, "corvale: %s: not a regular file\n", document);
        return false;
    }
    return true;
}
