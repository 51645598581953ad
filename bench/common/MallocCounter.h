#pragma once
// Counts the calls of malloc, calloc, realloc and the aligned allocators of the whole
// program, from every library (Chipmunk, the standard library, the C++ allocation
// functions): MallocCounter.cpp interposes them over glibc's. Under the sanitizers,
// which bring their own allocator, nothing is interposed and available() is false.
#include <atomic>

namespace benchmalloc {
extern std::atomic<long long> count;
extern std::atomic<bool> backtraces;
bool available();
// While on, every counted call writes its call stack to stderr: the way to find what
// allocates inside a measured window. Does nothing where available() is false.
void printBacktraces(bool on);
}  // namespace benchmalloc
