#pragma once
// Heap allocations through operator new in the test binary (AllocationCounter.cpp replaces the
// global operators). While a scope is open it counts them, and keeps the call stack of the first.
#include <cstdint>
#include <string>

namespace kx::test {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    uint64_t count() const;
    // The first allocation's call stack, one frame a line ("" when there was none).
    std::string firstStack() const;
};

}  // namespace kx::test
