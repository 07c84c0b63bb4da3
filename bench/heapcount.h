// SPDX-License-Identifier: MIT
// heapcount.h -- every heap call of every thread counted, and on request who made it
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Heap calls so far, for every thread: the GL driver allocates too.
extern std::atomic<uint64_t> heapCalls;

// While tracingCallers is set, the callers of the heap calls are kept in heapCallers
// (nothing may allocate in the hook), up to callerRoom of them.
constexpr size_t callerRoom = 1 << 16;
extern void *heapCallers[callerRoom];
extern std::atomic<size_t> heapCallerCount;
extern std::atomic<bool> tracingCallers;
