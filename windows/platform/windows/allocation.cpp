// SPDX-License-Identifier: Apache-2.0
// The C++ allocation functions for the Windows build, on the C runtime's heap.
//
// The program is built without exceptions. The C++ library's own operator new,
// even the nothrow form, is compiled with them (it catches std::bad_alloc), and
// linking it statically would bring the library's unwinder, terminate handler
// and name demangler into corvale.exe: about three quarters of its size. These
// replacements give the same results without any of that: the nothrow forms
// return null when memory is short, and the plain forms, which nothing here is
// meant to use, end the process instead of throwing.
#include <new>
#include <stdlib.h>

namespace {

void* Allocate(size_t size) {
    return malloc(size ? size : 1);
}

void* AllocateOrAbort(size_t size) {
    void* block = Allocate(size);
    if (!block)
        abort();
    return block;
}

} // namespace

void* operator new(size_t size) {
    return AllocateOrAbort(size);
}
void* operator new[](size_t size) {
    return AllocateOrAbort(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    free(block);
}
void operator delete[](void* block) noexcept {
    free(block);
}
void operator delete(void* block, size_t) noexcept {
    free(block);
}
void operator delete[](void* block, size_t) noexcept {
    free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    free(block);
}

// The nothrow tag itself, which the library defines beside its new-handler
// functions and their unwind tables.
namespace std {
const nothrow_t nothrow{};
} // namespace std
