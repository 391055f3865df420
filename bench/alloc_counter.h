#pragma once
// Counts heap allocations made through operator new, so benchmarks can report allocations per frame.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}  // namespace bench
