// SPDX-License-Identifier: Apache-2.0
// Replacement allocators that count, forwarding to the C library's own, and
// the instrumentation hooks that tell the simulator's functions apart.
#include "heap_counter.h"

#include <cstdlib>
#include <new>

extern "C" {
// Counts heap requests by replacing malloc and its relatives, with operator new and delete built
// on top, and forwards the work to the C library through its __libc_ names, which are not replaced
// and so cannot lead back here. Note charges a request to the simulator while one of its
// instrumented functions is running, and to the program otherwise. The totals only grow: a
// HeapCount remembers them when it is built and reports the difference, so it must be created just
// before the code being measured.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Zero from the start, so allocations made before any constructor runs are counted properly. The
// counters are not atomic: the figures are exact only while a single thread allocates.
size_t programAllocations;
size_t programBytes;
size_t simulatorAllocations;
// How many instrumented (simulator) functions are running now.
int simulatorDepth;

// Must not allocate, since the allocators call it. Program code called back by a simulator
// function is charged to the simulator too, as the depth is still above zero.
void Note(size_t size) {
    if (simulatorDepth > 0) {
        ++simulatorAllocations;
        return;
    }
    ++programAllocations;
    programBytes += size;
}

} // namespace

extern "C" {

// Called on entry to and exit from every function of the simulated desktop.
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void*, void*) {
    // A depth and not a flag, because simulator functions call one another: after two entries and
    // one exit it is still 1.
    ++simulatorDepth;
}
// If the hooks were instrumented themselves, each would call itself without end.
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {
    --simulatorDepth;
}

} // extern "C"

HeapCount::HeapCount()
    : startAllocations_(programAllocations), startBytes_(programBytes),
      startSimulator_(simulatorAllocations) {}
size_t HeapCount::Allocations() const {
    return programAllocations - startAllocations_;
}
size_t HeapCount::Bytes() const {
    return programBytes - startBytes_;
}
size_t HeapCount::SimulatorAllocations() const {
    return simulatorAllocations - startSimulator_;
}

extern "C" {

void* malloc(size_t size) {
    Note(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    Note(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    // Counts as one new allocation of the full new size, even if the block grows in place: going
    // from 100 to 200 bytes adds 200.
    Note(size);
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
    Note(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    // Counted once, inside memalign.
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    // Failure is the return value here, and out is left untouched.
    if (!block)
        return 12; // ENOMEM
    *out = block;
    return 0;
}

// Releases are not counted, so the totals show requests made, not memory in use.
void free(void* block) {
    __libc_free(block);
}

} // extern "C"

namespace {

void* NewBlock(size_t size) {
    // operator new must return a real block even for size 0, where malloc may return null, so one
    // byte is requested and counted.
    void* block = malloc(size ? size : 1);
    if (!block)
        abort(); // an allocation failure here would only hide what is counted
    return block;
}

void* NewAlignedBlock(size_t size, std::align_val_t alignment) {
    void* block = memalign(static_cast<size_t>(alignment), size ? size : 1);
    if (!block)
        abort();
    return block;
}

} // namespace

void* operator new(size_t size) {
    return NewBlock(size);
}
void* operator new[](size_t size) {
    return NewBlock(size);
}
// Does not return null on failure either, since NewBlock aborts first.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return NewAlignedBlock(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return NewAlignedBlock(size, alignment);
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
// Blocks from memalign are released by the ordinary free, so the aligned forms need no path of
// their own.
void operator delete(void* block, std::align_val_t) noexcept {
    free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    free(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
    free(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    free(block);
}
