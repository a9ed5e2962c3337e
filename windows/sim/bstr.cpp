// SPDX-License-Identifier: Apache-2.0
// BSTRs of the simulated desktop: a 32-bit byte-length prefix, the text and a
// 16-bit terminating zero, with a count of the ones still alive.
#include "fault_points.h"
#include "call_log.h"
#include "kernel_internal.h"
#include "sim_kernel_control.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Longest length whose byte count still fits the 32-bit prefix.
const UINT MAX_LENGTH = 0x7FFFFFF0u / sizeof(OLECHAR);

struct BstrState {
    std::set<BSTR> live;
    int allocations = 0;
    int badFrees = 0;
    bool failNext = false;
};

BstrState& State() {
    static BstrState state;
    return state;
}

BSTR Allocate(const OLECHAR* text, UINT length) {
    if (State().failNext) {
        State().failNext = false;
        return nullptr;
    }
    if (length > MAX_LENGTH)
        return nullptr;
    size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    auto* block =
        static_cast<unsigned char*>(calloc(1, sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    uint32_t prefix = static_cast<uint32_t>(bytes);
    memcpy(block, &prefix, sizeof prefix);
    BSTR result = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
    // Without a text the characters are not initialised: they hold what the
    // memory held, here a pattern no caller may take for its text. The
    // terminating zero is always written.
    if (text != nullptr)
        memcpy(result, text, bytes);
    else
        memset(result, 0xCD, bytes);
    result[length] = 0;
    State().live.insert(result);
    ++State().allocations;
    return result;
}

UINT TextLength(const OLECHAR* text) {
    UINT length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

void SimResetBstrs() {
    // Strings still alive from an earlier test are kept, unfreed, out of the
    // count: a later free of one then counts as a bad free, not a crash.
    static std::vector<BSTR> orphans;
    orphans.insert(orphans.end(), State().live.begin(), State().live.end());
    State() = BstrState();
}

int SimLiveBstrCount() {
    return static_cast<int>(State().live.size());
}

int SimBstrAllocationCount() {
    return State().allocations;
}

int SimBstrBadFreeCount() {
    return State().badFrees;
}

void SimFailNextBstrAllocation() {
    State().failNext = true;
}

BSTR WINAPI SysAllocString(const OLECHAR* text) {
    if (SimFailsHere("SysAllocString"))
        return nullptr;
    BSTR result = text != nullptr ? Allocate(text, TextLength(text)) : nullptr;
    SimLog("SysAllocString(%u) = %s", text != nullptr ? TextLength(text) : 0u,
           result != nullptr ? "BSTR" : "NULL");
    return result;
}

BSTR WINAPI SysAllocStringLen(const OLECHAR* text, UINT length) {
    if (SimFailsHere("SysAllocStringLen"))
        return nullptr;
    BSTR result = Allocate(text, length);
    SimLog("SysAllocStringLen(%s, %u) = %s", text != nullptr ? "text" : "NULL", length,
           result != nullptr ? "BSTR" : "NULL");
    return result;
}

void WINAPI SysFreeString(BSTR text) {
    if (text == nullptr) {
        SimLog("SysFreeString(NULL)");
        return;
    }
    auto found = State().live.find(text);
    if (found == State().live.end()) {
        ++State().badFrees;
        SimLog("SysFreeString(not a live BSTR)");
        return;
    }
    State().live.erase(found);
    SimLog("SysFreeString(BSTR)");
    free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

UINT WINAPI SysStringLen(BSTR text) {
    if (text == nullptr)
        return 0;
    uint32_t prefix;
    memcpy(&prefix, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof prefix);
    return prefix / sizeof(OLECHAR);
}
