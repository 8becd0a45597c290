#include "assembler/context/node_pool.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrel {

namespace {

constexpr std::size_t GRAIN = 16; // sizes are rounded up to a multiple of this
constexpr std::size_t CLASSES = pool_block_limit / GRAIN;
// Chunks are aligned to their size, so the chunk of a block is found by its address.
constexpr std::size_t CHUNK_BYTES = 1 << 16;
constexpr std::align_val_t CHUNK_ALIGNMENT{CHUNK_BYTES};

struct free_block {
    free_block* next;
};

// The start of every chunk: the pool whose free lists take its blocks back (none once
// that pool is gone) and how many of its blocks are in use.
struct chunk_header {
    pool_state* owner;
    std::size_t in_use;
};

constexpr std::size_t HEADER_BYTES = (sizeof(chunk_header) + GRAIN - 1) / GRAIN * GRAIN;

chunk_header* chunk_of(void* block)
{
    return reinterpret_cast<chunk_header*>(reinterpret_cast<std::uintptr_t>(block) & ~(CHUNK_BYTES - 1));
}

void release_chunk(chunk_header* chunk)
{
    ::operator delete(static_cast<void*>(chunk), CHUNK_ALIGNMENT);
}

std::size_t class_of(std::size_t size)
{
    return (size + GRAIN - 1) / GRAIN - 1;
}

} // namespace

struct pool_state {
    std::array<free_block*, CLASSES> free{};
    std::vector<chunk_header*> chunks;
    pool_state* below = nullptr; // the pool that was current when this one was made

    // A new chunk cut into blocks of class `index`.
    void refill(std::size_t index)
    {
        const std::size_t size = (index + 1) * GRAIN;
        chunks.reserve(chunks.size() + 1);
        char* memory = static_cast<char*>(::operator new(CHUNK_BYTES, CHUNK_ALIGNMENT));
        auto* chunk = reinterpret_cast<chunk_header*>(memory);
        *chunk = chunk_header{this, 0};
        chunks.push_back(chunk);
        for (std::size_t at = HEADER_BYTES; at + size <= CHUNK_BYTES; at += size) {
            auto* block = reinterpret_cast<free_block*>(memory + at);
            block->next = free[index];
            free[index] = block;
        }
    }

    // Chunks with no block in use go back to the heap; the others stay until their last
    // block is freed.
    ~pool_state()
    {
        for (chunk_header* chunk : chunks) {
            if (chunk->in_use == 0)
                release_chunk(chunk);
            else
                chunk->owner = nullptr;
        }
    }
};

namespace {

// The pool of the process, for trees made while no run context lives. Never destroyed:
// a tree held by an object of static duration may be dropped after every destructor of
// this file has run.
pool_state* process_pool()
{
    static pool_state* const instance = new pool_state;
    return instance;
}

pool_state* current_pool = nullptr;

pool_state* the_pool()
{
    return current_pool ? current_pool : process_pool();
}

} // namespace

node_pool::node_pool() : state_(new pool_state)
{
    state_->below = current_pool;
    current_pool = state_;
}

node_pool::~node_pool()
{
    // Pools normally end in the reverse order of their start; one that ends earlier is
    // taken out of the chain where it stands.
    if (current_pool == state_) {
        current_pool = state_->below;
    } else {
        for (pool_state* p = current_pool; p; p = p->below) {
            if (p->below == state_) {
                p->below = state_->below;
                break;
            }
        }
    }
    delete state_;
}

void* pool_allocate(std::size_t size)
{
    if (nodes_through_heap || size == 0 || size > pool_block_limit)
        return ::operator new(size);
    pool_state* p = the_pool();
    const std::size_t index = class_of(size);
    if (!p->free[index])
        p->refill(index);
    free_block* block = p->free[index];
    p->free[index] = block->next;
    ++chunk_of(block)->in_use;
    return block;
}

void pool_free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (nodes_through_heap || size == 0 || size > pool_block_limit) {
        ::operator delete(block);
        return;
    }
    chunk_header* chunk = chunk_of(block);
    --chunk->in_use;
    if (!chunk->owner) {
        if (chunk->in_use == 0)
            release_chunk(chunk);
        return;
    }
    auto* freed = static_cast<free_block*>(block);
    const std::size_t index = class_of(size);
    freed->next = chunk->owner->free[index];
    chunk->owner->free[index] = freed;
}

} // namespace kestrel
