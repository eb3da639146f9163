#pragma once
// Heap allocations so far, for a benchmark to show that a steady frame allocates nothing. The
// program's own counter (the engine replaces operator new) does the counting.
#include <cstddef>

#include "platform/AllocCount.h"

namespace bench {
inline size_t AllocationsNow() { return eng::AllocCount::Now(); }
}  // namespace bench
