// SPDX-License-Identifier: MIT
// heapcount.cpp -- malloc and its kin replaced by pass-throughs to the C library that count
// every call, as the sanitizers replace them (so the bench is built without them)
#include "heapcount.h"

#include <unistd.h>

#include <cerrno>

extern "C" {
// Puts counting versions of the allocation functions in front of glibc's own, reached by their
// __libc_ names. Counting uses just atomics and a fixed array, since a hook that allocated would
// enter itself again. Frees pass through uncounted.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

std::atomic<uint64_t> heapCalls{0};
void *heapCallers[callerRoom];
std::atomic<size_t> heapCallerCount{0};
std::atomic<bool> tracingCallers{false};

namespace {

inline void countHeapCall(void *caller) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (!tracingCallers.load(std::memory_order_relaxed)) return;
    size_t slot = heapCallerCount.fetch_add(1, std::memory_order_relaxed);
    // Calls beyond the array still raise the count but are not stored, so a reader must clamp it
    // to callerRoom.
    if (slot < callerRoom) heapCallers[slot] = caller;
}
}  // namespace

extern "C" {
void *malloc(size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void *realloc(void *old, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_realloc(old, size);
}
void *memalign(size_t alignment, size_t size) {
    countHeapCall(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    // Counted inside memalign, so counting here too would count the call twice.
    return memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    void *p = memalign(alignment, size);
    // POSIX wants the error as the return value, and out stays untouched on failure.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void *valloc(size_t size) {
    return memalign(size_t(sysconf(_SC_PAGESIZE)), size);
}
void free(void *p) {
    __libc_free(p);
}
}
