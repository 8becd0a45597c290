#include "assembler/expr/expression.hpp"
#include "assembler/context/node_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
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
        if (!nodes_through_heap) // the heap keeps a freed block back for a while
            EXPECT_EQ(pool_allocate(size), last) << size;
        else
            blocks.back() = static_cast<char*>(pool_allocate(size));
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

TEST(NodePool, TreesOutliveThePoolTheyCameFromAndPoolsMayEndInAnyOrder)
{
    std::vector<expr_ptr> kept;
    {
        node_pool run;
        for (int i = 0; i < 10000; ++i) { // more than one chunk
            expr_ptr tree = make_tree<expr_number>(i);
            if (i % 1000 == 0)
                kept.push_back(tree);
        }
    }
    auto first = std::make_unique<node_pool>();
    auto second = std::make_unique<node_pool>();
    const expr_ptr from_second = make_tree<expr_label>("second");
    first.reset(); // out of order: the second stays the one that hands out blocks
    const expr_ptr still_second = make_tree<expr_label>("still");
    second.reset();
    const expr_ptr from_process = make_tree<expr_label>("process");
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i]->get_const(), static_cast<std::int32_t>(i * 1000));
    EXPECT_EQ(from_second->dump() + still_second->dump() + from_process->dump(), "secondstillprocess");
}

// The sanitizer sees the pool's blocks: a node read after its tree was dropped is
// reported like any other heap object.
TEST(NodePoolDeathTest, NodeUsedAfterFreeIsReportedUnderAddressSanitizer)
{
    if (!nodes_through_heap)
        GTEST_SKIP() << "needs the AddressSanitizer build";
    EXPECT_DEATH(
        {
            node_pool run;
            const expr_number* stale = nullptr;
            {
                const expr_ptr tree = make_tree<expr_number>(7);
                stale = static_cast<const expr_number*>(tree.get());
            }
            const expr_ptr reuse = make_tree<expr_number>(8);
            volatile std::int32_t value = stale->value;
            (void)value;
        },
        "heap-use-after-free");
}

} // namespace
} // namespace kestrel
