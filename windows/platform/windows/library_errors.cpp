// SPDX-License-Identifier: Apache-2.0
// The C++ library's error paths for the Windows build, which has no
// exceptions: a container or string asked for more than it can hold, or
// memory that is gone, ends the process, as the plain operator new does
// (allocation.cpp); so does a failed check of the library's own. With these,
// the library's own versions, which throw or report and
// bring the unwinder and the exception classes into corvale.exe, are never
// linked. Every caller here bounds what it stores, so none is reached.
#include <bits/functexcept.h>
#include <stdlib.h>

namespace std {

void __throw_bad_alloc() {
    abort();
}
void __throw_bad_array_new_length() {
    abort();
}
void __throw_length_error(const char*) {
    abort();
}
void __throw_logic_error(const char*) {
    abort();
}
void __throw_out_of_range(const char*) {
    abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
    abort();
}
void __throw_invalid_argument(const char*) {
    abort();
}
// The library's checks (an index past a string's end, say) end the process
// without the library's report, which would bring its exceptions along.
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept {
    abort();
}

} // namespace std
