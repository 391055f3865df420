#pragma once
// Counts heap allocations made through operator new, so benchmarks can report allocations per
// frame.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
// Those made by the calling thread alone (work handed to a background thread is not counted).
std::uint64_t ThreadAllocationCount();
}  // namespace bench
