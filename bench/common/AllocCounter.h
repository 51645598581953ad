#pragma once
// Counts heap allocations of the whole program (the benchmarks' "allocations per
// frame"); AllocCounter.cpp replaces the global allocation functions.
#include <atomic>

namespace benchalloc {
extern std::atomic<long long> count;
}
