// Storage for expression nodes and the shared counts of their trees. Every statement
// builds and drops a few small trees; their blocks are kept on free lists by size and
// handed out again, so after the first statements a tree costs no trip to the heap.
// The assembler builds trees on one thread only.
#pragma once

#include <cstddef>
#include <new>

namespace kestrel {

// Blocks up to this size come from the pool; larger ones from the heap.
inline constexpr std::size_t pool_block_limit = 128;

void* pool_allocate(std::size_t size);
void pool_free(void* block, std::size_t size) noexcept;

// For boost::allocate_shared and for the counts of shared_ptr.
template <typename T>
struct pool_allocator {
    using value_type = T;
    pool_allocator() = default;
    template <typename U>
    pool_allocator(const pool_allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(pool_allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const pool_allocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace kestrel
