#pragma once
// Counts the program's heap allocations through operator new, so a run can tell how many a
// steady frame makes. The count is one relaxed atomic add per allocation; frees are not counted.
#include <cstddef>

namespace eng::AllocCount {

/// Allocations through any form of operator new since the process started.
std::size_t Now();

}  // namespace eng::AllocCount
