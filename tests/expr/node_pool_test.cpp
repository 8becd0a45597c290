#include "assembler/expr/expression.hpp"
#include "assembler/expr/node_pool.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace kestrel {
namespace {

TEST(NodePool, BlocksInUseNeverOverlapAndFreedOnesAreTakenAgain)
{
    for (std::size_t size : {1u, 16u, 17u, 40u, 128u}) {
        std::vector<char*> blocks;
        for (int i = 0; i < 5000; ++i) { // more than one chunk of every size
            auto* block = static_cast<char*>(pool_allocate(size));
            std::memset(block, i & 0xFF, size);
            blocks.push_back(block);
        }
        std::set<char*> distinct(blocks.begin(), blocks.end());
        EXPECT_EQ(distinct.size(), blocks.size()) << size;
        for (int i = 0; i < 5000; ++i) // every block still holds what was put there
            ASSERT_EQ(static_cast<unsigned char>(blocks[static_cast<std::size_t>(i)][size - 1]), i & 0xFF);
        char* last = blocks.back();
        pool_free(last, size);
        EXPECT_EQ(pool_allocate(size), last) << size;
        for (char* block : blocks)
            pool_free(block, size);
    }
}

TEST(NodePool, LargeBlocksAndTreesPassThrough)
{
    void* large = pool_allocate(pool_block_limit + 1);
    std::memset(large, 0, pool_block_limit + 1);
    pool_free(large, pool_block_limit + 1);
    pool_free(nullptr, 16);

    expr_ptr shared = make_tree<expr_label>("label");
    expr_ptr copy = shared;
    EXPECT_EQ(copy->dump(), "label");
    shared.reset();
    EXPECT_EQ(copy->dump(), "label");
    EXPECT_FALSE(share_tree(node_ptr()));
    const expr_ptr tree = share_tree(std::make_unique<expr_negate>(std::make_unique<expr_label>("x")));
    EXPECT_EQ(tree->dump(), "-(x)");
}

} // namespace
} // namespace kestrel
