/*
 * Replaces the plain global new and delete with versions over malloc and free, so that each such
 * new adds one to a shared counter; over-aligned new and direct malloc calls are not counted.
 */
#include "bench/common/AllocCounter.h"

#include <cstdlib>
#include <new>

namespace benchalloc {
std::atomic<long long> count{0};
}

// The sanitizers bring their own allocation functions; there the count stays 0.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRISTATE_BENCH_NO_ALLOC_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRISTATE_BENCH_NO_ALLOC_COUNT 1
#endif

#ifndef TRISTATE_BENCH_NO_ALLOC_COUNT

void* operator new(std::size_t n) {
    // Relaxed order is enough, as only the total matters.
    benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
