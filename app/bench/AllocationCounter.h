#pragma once
// Heap allocations made through operator new in this binary (AllocationCounter.cpp replaces the
// global operators), so a benchmark can report what one iteration allocates.
#include <cstdint>

namespace kx::bench {

uint64_t AllocationCount();

}  // namespace kx::bench
