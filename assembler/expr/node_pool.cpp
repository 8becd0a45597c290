#include "assembler/expr/node_pool.hpp"

#include <array>
#include <vector>

namespace kestrel {

namespace {

constexpr std::size_t GRAIN = 16; // sizes are rounded up to a multiple of this
constexpr std::size_t CLASSES = pool_block_limit / GRAIN;
constexpr std::size_t CHUNK_BYTES = 1 << 16;

struct free_block {
    free_block* next;
};

// Never destroyed: a tree held by an object of static duration may be dropped after
// every destructor of this file has run. Its chunks stay reachable until the end.
struct pool {
    std::array<free_block*, CLASSES> free{};
    std::vector<void*> chunks;

    // A new chunk cut into blocks of class `index`.
    void refill(std::size_t index)
    {
        const std::size_t size = (index + 1) * GRAIN;
        chunks.reserve(chunks.size() + 1);
        char* chunk = static_cast<char*>(::operator new(CHUNK_BYTES));
        chunks.push_back(chunk);
        for (std::size_t at = 0; at + size <= CHUNK_BYTES; at += size) {
            auto* block = reinterpret_cast<free_block*>(chunk + at);
            block->next = free[index];
            free[index] = block;
        }
    }
};

pool& the_pool()
{
    static pool* const instance = new pool;
    return *instance;
}

std::size_t class_of(std::size_t size)
{
    return (size + GRAIN - 1) / GRAIN - 1;
}

} // namespace

void* pool_allocate(std::size_t size)
{
    if (size == 0 || size > pool_block_limit)
        return ::operator new(size);
    pool& p = the_pool();
    const std::size_t index = class_of(size);
    if (!p.free[index])
        p.refill(index);
    free_block* block = p.free[index];
    p.free[index] = block->next;
    return block;
}

void pool_free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size == 0 || size > pool_block_limit) {
        ::operator delete(block);
        return;
    }
    pool& p = the_pool();
    auto* freed = static_cast<free_block*>(block);
    const std::size_t index = class_of(size);
    freed->next = p.free[index];
    p.free[index] = freed;
}

} // namespace kestrel
