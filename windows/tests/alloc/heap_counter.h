// SPDX-License-Identifier: Apache-2.0
// Counts heap allocations made while a HeapCount is alive. This binary
// replaces malloc, calloc, realloc, the aligned allocators and every form of
// operator new, so an allocation from any layer is seen.
//
// The simulated desktop is compiled into this binary with function
// instrumentation: while one of its functions runs, what is allocated (its
// call log, its records) is the simulator's and is counted apart. The
// program's own allocations are everything else.
#pragma once

#include <cstddef>

class HeapCount {
  public:
    HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    // The program's allocations since construction, and the bytes they asked for.
    size_t Allocations() const;
    size_t Bytes() const;
    // The simulator's allocations since construction.
    size_t SimulatorAllocations() const;

  private:
    size_t startAllocations_;
    size_t startBytes_;
    size_t startSimulator_;
};
