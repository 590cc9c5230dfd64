#pragma once
// Counts heap allocations made through global operator new, so a benchmark
// can report how many a hot path makes per iteration.
#include <cstdint>

namespace wqbench {

/// Allocations through operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace wqbench
