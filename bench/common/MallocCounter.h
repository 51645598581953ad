#pragma once
// Counts the calls of malloc, calloc, realloc and the aligned allocators of the whole
// program, from every library (Chipmunk, the standard library, the C++ allocation
// functions): MallocCounter.cpp interposes them over glibc's. Under the sanitizers,
// which bring their own allocator, nothing is interposed and available() is false.
#include <atomic>

namespace benchmalloc {
extern std::atomic<long long> count;
bool available();
}  // namespace benchmalloc
