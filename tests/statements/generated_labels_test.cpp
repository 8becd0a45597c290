#include "assembler/statements/generated_labels.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

struct generated_labels_fixture : ::testing::Test {
    assembler_context ctx;
    object obj{ctx};
    void SetUp() override { open_scope(obj); }

    std::uint32_t value_of(const std::string& name)
    {
        const label_lookup found = find_label(obj, name);
        EXPECT_TRUE(found.found) << name;
        return found.value;
    }
};

TEST_F(generated_labels_fixture, forward_references_share_a_name_until_the_label)
{
    EXPECT_EQ(next_branch_name(ctx.anon, 1), "$NextBranch1$1");
    EXPECT_EQ(next_branch_name(ctx.anon, 1), "$NextBranch1$1");
    set_position(obj, 0x10);
    define_forward_label(obj, 1);
    EXPECT_EQ(value_of("$NextBranch1$1"), 0x10u);
    // After the label, references point at the next "+" label.
    EXPECT_EQ(next_branch_name(ctx.anon, 1), "$NextBranch1$2");
    // A level of its own has its own chain; the counter is shared by all levels.
    EXPECT_EQ(next_branch_name(ctx.anon, 2), "$NextBranch2$3");
}

TEST_F(generated_labels_fixture, forward_label_without_reference_gets_a_name_of_its_own)
{
    set_position(obj, 0x20);
    define_forward_label(obj, 1);
    EXPECT_EQ(value_of("$NextBranch1$1"), 0x20u);
    EXPECT_EQ(next_branch_name(ctx.anon, 1), "$NextBranch1$2");
}

TEST_F(generated_labels_fixture, backward_references_name_the_latest_label_of_their_level)
{
    // Before any "-" label the name is one that nothing defines.
    EXPECT_EQ(prev_branch_name(ctx.anon, 1), "$PrevBranch1$1");
    set_position(obj, 5);
    define_backward_label(obj, 1);
    EXPECT_EQ(prev_branch_name(ctx.anon, 1), "$PrevBranch1$2");
    EXPECT_EQ(value_of("$PrevBranch1$2"), 5u);
    EXPECT_FALSE(find_label(obj, "$PrevBranch1$1").found);
    set_position(obj, 9);
    define_backward_label(obj, 2);
    EXPECT_EQ(prev_branch_name(ctx.anon, 1), "$PrevBranch1$2");
    EXPECT_EQ(prev_branch_name(ctx.anon, 2), "$PrevBranch2$3");
}

TEST_F(generated_labels_fixture, nop_names_count_up)
{
    EXPECT_EQ(nop_label_name(ctx.anon), "$NopLabel$1");
    EXPECT_EQ(nop_label_name(ctx.anon), "$NopLabel$2");
}

TEST_F(generated_labels_fixture, end_of_file_forgets_names_but_keeps_chains_and_counters)
{
    define_forward_label(obj, 1);
    define_backward_label(obj, 1);
    define_label(obj, nop_label_name(ctx.anon), 3);
    end_of_input_file(obj);
    EXPECT_FALSE(find_label(obj, "$NextBranch1$1").found);
    EXPECT_FALSE(find_label(obj, "$PrevBranch1$1").found);
    EXPECT_FALSE(find_label(obj, "$NopLabel$1").found);
    EXPECT_EQ(next_branch_name(ctx.anon, 1), "$NextBranch1$2");
    EXPECT_EQ(prev_branch_name(ctx.anon, 1), "$PrevBranch1$1");
    EXPECT_EQ(nop_label_name(ctx.anon), "$NopLabel$2");

    // The pending forward name was generated in the earlier file; when this file
    // defines it, it still goes with this file's end.
    define_forward_label(obj, 1);
    EXPECT_TRUE(find_label(obj, "$NextBranch1$2").found);
    end_of_input_file(obj);
    EXPECT_FALSE(find_label(obj, "$NextBranch1$2").found);
}

} // namespace
} // namespace kestrel
