// SPDX-License-Identifier: Apache-2.0
// The Windows build's number conversions: the shared number rule formats
// with snprintf and reads back with strtod, which the toolchain's C++ mode
// sends to its own C99 versions, some 60 KB of code in corvale.exe. The
// system's C runtime (msvcrt.dll, imported already) has both; these send
// the toolchain's names there. No header is included: <stdio.h> and
// <stdlib.h> would declare these names as inline forwarders to themselves.
#include <stdarg.h>
#include <stddef.h>

extern "C" {

// msvcrt.dll's own.
int __cdecl _vsnprintf(char* out, size_t size, const char* format, va_list args);
double __cdecl strtod(const char* text, char** end);

// msvcrt's _vsnprintf leaves a cut text without its zero and answers -1 for
// it; the callers here only pass texts that fit.
int __cdecl __mingw_vsnprintf(char* out, size_t size, const char* format, va_list args) {
    const int written = _vsnprintf(out, size, format, args);
    if (size > 0 && (written < 0 || static_cast<size_t>(written) >= size))
        out[size - 1] = 0;
    return written;
}

int __cdecl __mingw_snprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = __mingw_vsnprintf(out, size, format, args);
    va_end(args);
    return written;
}

double __cdecl __mingw_strtod(const char* text, char** end) {
    return strtod(text, end);
}

} // extern "C"
