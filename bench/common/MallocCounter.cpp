#include "bench/common/MallocCounter.h"

#include <cerrno>
#include <cstddef>

namespace benchmalloc {
std::atomic<long long> count{0};
std::atomic<bool> backtraces{false};
}  // namespace benchmalloc

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TRISTATE_BENCH_NO_MALLOC_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
#define TRISTATE_BENCH_NO_MALLOC_COUNT 1
#endif

#ifdef TRISTATE_BENCH_NO_MALLOC_COUNT

bool benchmalloc::available() { return false; }
void benchmalloc::printBacktraces(bool) {}

#else

#include <execinfo.h>
#include <unistd.h>

bool benchmalloc::available() { return true; }

void benchmalloc::printBacktraces(bool on) {
    if (on) {
        void* frame = nullptr;
        backtrace(&frame, 1);  // its first call loads the unwinder, which allocates
    }
    backtraces.store(on, std::memory_order_relaxed);
}

// glibc's own entry points: the definitions below take the place of malloc and its kin for
// every library of the process, count the call and hand it on. Nothing here allocates.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
thread_local bool inBacktrace = false;

// The call stack of one allocation on stderr, without allocating (backtrace_symbols_fd
// writes straight to the descriptor); the offsets resolve with addr2line.
void printBacktrace() {
    if (inBacktrace) return;
    inBacktrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char head[] = "-- malloc\n";
    [[maybe_unused]] const ssize_t written = write(2, head, sizeof head - 1);
    backtrace_symbols_fd(frames, n, 2);
    inBacktrace = false;
}

inline void counted() {
    benchmalloc::count.fetch_add(1, std::memory_order_relaxed);
    if (benchmalloc::backtraces.load(std::memory_order_relaxed)) printBacktrace();
}
inline bool validAlignment(std::size_t a) { return a != 0 && (a & (a - 1)) == 0 && a % sizeof(void*) == 0; }
}  // namespace

extern "C" {

void* malloc(std::size_t n) {
    counted();
    return __libc_malloc(n);
}

void* calloc(std::size_t n, std::size_t size) {
    counted();
    return __libc_calloc(n, size);
}

// A realloc that frees (size 0) or resizes is counted like a new block: it may move.
void* realloc(void* p, std::size_t n) {
    counted();
    return __libc_realloc(p, n);
}

void* reallocarray(void* p, std::size_t n, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    counted();
    return __libc_realloc(p, bytes);
}

void free(void* p) { __libc_free(p); }

void* memalign(std::size_t alignment, std::size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}

void* aligned_alloc(std::size_t alignment, std::size_t n) {
    counted();
    return __libc_memalign(alignment, n);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    if (!validAlignment(alignment)) return EINVAL;
    counted();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

#endif
