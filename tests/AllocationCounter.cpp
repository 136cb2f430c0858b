/*
 * Replaces the global new and delete operators with malloc-based ones that report to a shared
 * counter. An AllocationScope resets and switches on that counter, and its destructor switches it
 * off. The state is global, so allocations from other threads are counted too, and scopes must not
 * overlap: a second one would reset the first one's count and stop it on closing.
 */
#include "tests/AllocationCounter.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr int kMaxFrames = 32;

// Plain globals, not objects: operator new runs before and after every constructor of the binary.
std::atomic<bool> counting{false};
std::atomic<uint64_t> counted{0};
void* firstFrames[kMaxFrames];
int firstFrameCount = 0;
thread_local bool inside = false;  // backtrace itself may allocate

void Note() {
    // The inside flag is per thread, so allocations made by backtrace are neither counted nor able
    // to recurse into it.
    if (!counting.load(std::memory_order_relaxed) || inside) return;
    // fetch_add returns the value before the addition, so just one allocation sees 0 and records
    // its stack, even with several threads allocating.
    if (counted.fetch_add(1, std::memory_order_relaxed) == 0) {
        inside = true;
        firstFrameCount = backtrace(firstFrames, kMaxFrames);
        inside = false;
    }
}

void* Allocate(std::size_t size) {
    Note();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note();
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // alignment 16 become 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace kx::test {

AllocationScope::AllocationScope() {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before counting starts
    counted = 0;
    firstFrameCount = 0;
    // Switched on last, so neither the warm-up nor the resets are counted.
    counting = true;
}

AllocationScope::~AllocationScope() {
    counting = false;
}

uint64_t AllocationScope::count() const {
    return counted.load();
}

std::string AllocationScope::firstStack() const {
    // Building the text allocates strings itself, so counting is paused and then put back to what
    // it was.
    const bool was = counting.exchange(false);
    std::string text;
    if (char** names = backtrace_symbols(firstFrames, firstFrameCount)) {
        for (int i = 0; i < firstFrameCount; ++i) text += std::string(names[i]) + "\n";
        // backtrace_symbols returns one malloc block holding the array and its strings, so a
        // single free releases both.
        std::free(names);
    }
    counting = was;
    return text;
}

}  // namespace kx::test

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// Calls malloc directly instead of Allocate, because this form must report failure with null and
// not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Note();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Note();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
// Memory from malloc and from aligned_alloc is both released with free, so all the delete forms
// can share this body.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
