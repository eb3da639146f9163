#pragma once
// Counts heap allocations in the benchmark program, so a benchmark can show that a steady
// frame allocates nothing.
#include <atomic>
#include <cstddef>

namespace bench {
extern std::atomic<size_t> allocations;
inline size_t AllocationsNow() { return allocations.load(std::memory_order_relaxed); }
}  // namespace bench
