#pragma once

// Counts the heap bytes a benchmark program holds: include in exactly one source file of
// the program, which then replaces the global allocation functions. Sizes come from the
// allocator itself (malloc_usable_size), so slack the allocator hands out is counted too.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace bench_alloc {

inline std::atomic<long long> live_bytes{0};

inline long long held() { return live_bytes.load(std::memory_order_relaxed); }

inline void *allocate(std::size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    live_bytes.fetch_add((long long)malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}

inline void release(void *p) noexcept
{
    if (!p)
        return;
    live_bytes.fetch_sub((long long)malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

} // namespace bench_alloc

void *operator new(std::size_t n) { return bench_alloc::allocate(n); }
void *operator new[](std::size_t n) { return bench_alloc::allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    try {
        return bench_alloc::allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { bench_alloc::release(p); }
void operator delete[](void *p) noexcept { bench_alloc::release(p); }
void operator delete(void *p, std::size_t) noexcept { bench_alloc::release(p); }
void operator delete[](void *p, std::size_t) noexcept { bench_alloc::release(p); }
