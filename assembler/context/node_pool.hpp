// Storage for expression nodes and the shared counts of their trees. Every statement
// builds and drops a few small trees; their blocks are kept on free lists by size and
// handed out again, so after the first statements a tree costs no trip to the heap.
// The assembler builds trees on one thread only.
//
// Each run context owns a node_pool, so every test and every fuzz input starts with
// fresh free lists. Under AddressSanitizer every block comes from the heap instead, so
// that a node used after it was freed is reported as it would be for any heap object.
#pragma once

#include <cstddef>
#include <new>

namespace kestrel {

// Blocks up to this size come from the pool; larger ones from the heap.
inline constexpr std::size_t pool_block_limit = 128;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool nodes_through_heap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool nodes_through_heap = true;
#else
inline constexpr bool nodes_through_heap = false;
#endif
#else
inline constexpr bool nodes_through_heap = false;
#endif

struct pool_state;

// While it lives, new blocks come from this pool (the one made last, of those alive).
// Blocks still in use when it goes keep their memory until they are freed; with no pool
// alive, blocks come from one that lasts for the process.
class node_pool {
public:
    node_pool();
    ~node_pool();
    node_pool(const node_pool&) = delete;
    node_pool& operator=(const node_pool&) = delete;

private:
    pool_state* state_;
};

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
