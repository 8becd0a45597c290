/*
 * Exercises how candidate encodings of an instruction are built, chosen between and rewritten. A
 * candidate is a list of sized items, opcode first, plus a mark saying whether its operands
 * matched exactly. The tests add candidates to a list, then either let choose_candidate return an
 * index, let lengthen_branch rewrite one in place, or inspect the filler that add_nop_candidate
 * built. The filler tests also need an object with an open scope, since a jump over filler defines
 * a label there.
 */
#include "tests/support/stream_text.hpp"
#include "assembler/statements/candidates.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kestrel {
namespace {

operand label_operand(const std::string& name, char prefix = 0)
{
    return operand{prefix, boost::make_shared<expr_label>(name)};
}

operand number_operand(std::int32_t value, char prefix = 0)
{
    return operand{prefix, boost::make_shared<expr_number>(value)};
}

// The items all hold the number 0, so only sizes, the exact mark and the position in the list can
// decide the choice.
candidate sized(std::initializer_list<unsigned> sizes, bool exact)
{
    candidate c;
    for (unsigned size : sizes)
        c.items.push_back(encoding_item{size, number_operand(0)});
    c.exact = exact;
    return c;
}

// Opcode bytes and sizes of a candidate, e.g. "F0(1) 03(1) 82(1) rel2:x(2)".
std::string describe(const candidate& c)
{
    std::string text;
    for (const encoding_item& item : c.items) {
        if (!text.empty())
            text += ' ';
        char buffer[64];
        // An opcode byte is recognised by its '<' prefix on a constant. Labels print their prefix
        // as a number, which makes a short relative operand rel1 and a near relative one rel2.
        if (item.value.prefix == '<' && item.value.tree->is_const())
            std::snprintf(buffer, sizeof buffer, "%02X(%u)", item.value.tree->get_const() & 0xFF, item.size);
        else if (const auto* label = dynamic_cast<const expr_label*>(item.value.tree.get()))
            std::snprintf(buffer, sizeof buffer, "rel%d:%s(%u)", item.value.prefix, label->name.c_str(), item.size);
        else
            std::snprintf(buffer, sizeof buffer, "?(%u)", item.size);
        text += buffer;
    }
    return text;
}

// Captures what the diagnostics sink writes.
struct captured_diagnostics {
    // The sink holds only a pointer to the stream; this struct opens the temporary file and closes
    // it again, so the context must not report anything after the destructor has run.
    assembler_context ctx;
    captured_diagnostics() { ctx.diag.stream = std::tmpfile(); }
    ~captured_diagnostics() { std::fclose(ctx.diag.stream); }
    std::string text()
    {
        std::string result = testing::stream_text(ctx.diag.stream);
        return result;
    }
};

TEST(choose_candidate, exact_candidates_win_by_smallest_size_then_order)
{
    // The totals are 3, 2, 2 and 2 bytes. Index 1 is as small as any but merely possible, and
    // index 3 ties with index 2, so the earlier exact one wins.
    candidate_list list{sized({1, 2}, true), sized({1, 1}, false), sized({1, 1}, true), sized({1, 1}, true)};
    EXPECT_EQ(choose_candidate(list), 2u);
    candidate_list long_only{sized({1, 1}, false), sized({1, 3}, true)};
    EXPECT_EQ(choose_candidate(long_only), 1u); // an exact one beats any possible one
}

TEST(choose_candidate, without_exact_candidates_two_byte_operands_are_preferred)
{
    // A label of unknown value: direct page, absolute and long are all possible.
    candidate_list list{sized({1, 1}, false), sized({1, 2}, false), sized({1, 3}, false)};
    // With the opcode byte, two operand bytes make a total of 3. The totals here are 2, 3 and 4,
    // so index 1 is at distance 0 although index 0 is shorter.
    EXPECT_EQ(choose_candidate(list), 1u);
    // Byte and long operands are equally far from two bytes: the earlier wins.
    candidate_list tie{sized({1, 3}, false), sized({1, 1}, false)};
    EXPECT_EQ(choose_candidate(tie), 0u);
}

struct branch_fixture : ::testing::Test {
    captured_diagnostics captured;
    candidate_list list;
    // The mode is an index into mode_table, so these tests depend on the order of its rows: 4
    // yields a one-byte relative operand, 14 a two-byte one and 0 none.
    void add(std::uint8_t opcode, std::size_t mode, const operand& op)
    {
        add_opcode_candidate(list, opcode, mode_table[mode], op, operand{}, match_result::exact,
                             captured.ctx.widths);
    }
};

TEST_F(branch_fixture, conditional_branch_becomes_opposite_branch_over_brl)
{
    add(0xD0, 4, label_operand("loop"));
    ASSERT_EQ(describe(list[0]), "D0(1) rel1:loop(1)");
    lengthen_branch(list[0], captured.ctx.diag);
    // Flipping bit 0x20 turns D0 into the opposite condition F0. That branch skips 3 bytes,
    // exactly the length of the BRL behind it (82 and a two-byte offset), so the long jump is
    // taken only when the original condition holds.
    EXPECT_EQ(describe(list[0]), "F0(1) 03(1) 82(1) rel2:loop(2)");
    EXPECT_EQ(captured.text(), "");
}

TEST_F(branch_fixture, bra_becomes_brl)
{
    add(0x80, 4, label_operand("there"));
    lengthen_branch(list[0], captured.ctx.diag);
    // BRA has no condition to invert, so no skipping branch is needed and the result is 3 bytes
    // instead of 5.
    EXPECT_EQ(describe(list[0]), "82(1) rel2:there(2)");
}

TEST_F(branch_fixture, anything_else_is_listed_and_left_alone)
{
    add(0xAD, 14, number_operand(0x1234));
    lengthen_branch(list[0], captured.ctx.diag);
    EXPECT_EQ(list[0].items.size(), 2u);
    // Parameters are counted from 1 with the opcode as the first, so parameter 2 is items[1]. Both
    // complaints and the listing belong to one message and count as one error.
    EXPECT_EQ(captured.text(), "Error: REL8-fixing when\n"
                               "- Parameter 2 is not byte (size is 2 bytes)\n"
                               "- Parameter 2 is not REL8\n"
                               "- Opcode: (1)<$AD (2)$1234\n");
    EXPECT_EQ(captured.ctx.diag.error_count, 1u);
}

TEST_F(branch_fixture, implied_instruction_listing_reports_the_count)
{
    add(0xEA, 0, operand{});
    lengthen_branch(list[0], captured.ctx.diag);
    // With no second item there is no size or relative type to complain about, so only the count
    // is reported.
    EXPECT_EQ(captured.text(), "Error: REL8-fixing when\n"
                               "- Parameter count (1) is not 2\n"
                               "- Opcode: (1)<$EA\n");
}

TEST(opcode_candidates, immediate_size_is_taken_from_the_flags_when_built)
{
    assembler_context ctx;
    candidate_list list;
    add_opcode_candidate(list, 0xA9, mode_table[1], number_operand(1), operand{}, match_result::exact, ctx.widths);
    // Changing the flag after the first candidate was built must not resize it: it keeps its
    // 2-byte immediate, while the next one gets 1 byte.
    ctx.widths.a_wide = false;
    add_opcode_candidate(list, 0xA9, mode_table[1], number_operand(1), operand{}, match_result::possible,
                         ctx.widths);
    add_opcode_candidate(list, 0x54, mode_table[24], number_operand(1), number_operand(2), match_result::exact,
                         ctx.widths);
    EXPECT_EQ(list[0].items[1].size, 2u);
    EXPECT_TRUE(list[0].exact);
    EXPECT_EQ(list[1].items[1].size, 1u);
    EXPECT_FALSE(list[1].exact);
    ASSERT_EQ(list[2].items.size(), 3u);
    EXPECT_EQ(list[2].items[2].value.tree->get_const(), 2);
}

struct nop_fixture : ::testing::Test {
    captured_diagnostics captured;
    // The object is built on the context inside captured, so it has to be declared after it.
    object obj{captured.ctx};
    candidate_list list;
    void SetUp() override { open_scope(obj); }
    void fill(std::int32_t count)
    {
        operand op = number_operand(count);
        add_nop_candidate(list, obj, op, match_result::exact);
    }
};

TEST_F(nop_fixture, fills_exactly_the_count)
{
    struct row {
        std::int32_t count;
        std::string head; // the items before the NOP bytes
        std::size_t nops;
    };
    // Up to 2 bytes are plain NOPs; from 3 on a jump skips the rest. A short jump takes 2 bytes
    // and reaches 127 forward, so 2 + 127 = 129 is its largest count. At 130 the 3-byte long jump
    // takes over, leaving 127 NOPs again. The label numbers rise from row to row because the rows
    // share one object.
    const row rows[] = {
        {0, "", 0},
        {1, "", 1},
        {2, "", 2},
        {3, "80(1) rel1:$NopLabel$1(1)", 1},
        {129, "80(1) rel1:$NopLabel$2(1)", 127},
        {130, "82(1) rel2:$NopLabel$3(2)", 127},
        {1048576, "82(1) rel2:$NopLabel$4(2)", 1048573},
    };
    for (const row& r : rows) {
        list.clear();
        fill(r.count);
        ASSERT_EQ(list.size(), 1u) << r.count;
        candidate& c = list[0];
        // A jump is two items, its opcode and its label operand, however many bytes the operand
        // has.
        const std::size_t nop_start = r.head.empty() ? 0 : 2;
        candidate head;
        head.items.assign(c.items.begin(), c.items.begin() + static_cast<std::ptrdiff_t>(nop_start));
        EXPECT_EQ(describe(head), r.head) << r.count;
        ASSERT_EQ(c.items.size() - nop_start, r.nops) << r.count;
        unsigned total = 0;
        for (const encoding_item& item : c.items)
            total += item.size;
        EXPECT_EQ(total, static_cast<unsigned>(r.count));
        for (std::size_t i = nop_start; i < c.items.size(); ++i)
            ASSERT_EQ(c.items[i].value.tree->get_const(), 0xEA) << r.count;
    }
    EXPECT_EQ(captured.text(), "");
}

TEST_F(nop_fixture, jump_target_is_the_first_address_after_the_filler)
{
    set_position(obj, 0x8000);
    fill(200);
    // The first jump made in a fresh object gets number 1. The label lies at the start position
    // plus the whole count, jump included: 0x8000 + 200 = 0x80C8.
    const label_lookup target = find_label(obj, "$NopLabel$1");
    ASSERT_TRUE(target.found);
    EXPECT_EQ(target.value, 0x8000u + 200u);
}

TEST_F(nop_fixture, only_the_jump_has_a_fixed_reach)
{
    // 110 bytes are filled behind a short jump and 200 behind a long one, so both kinds are
    // covered. Item 1 is the jump's operand.
    fill(110);
    fill(200);
    for (const candidate& c : list)
        for (std::size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(c.items[i].fixed_reach, i == 1) << c.items.size() << " item " << i;
}

TEST_F(nop_fixture, refuses_counts_beyond_the_limit)
{
    fill(1048577);
    // The count is compared and printed as unsigned, so -1 becomes 4294967295 and the one upper
    // limit refuses negative counts too.
    fill(-1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(captured.text(), "Error: .nop count 1048577 is too large (at most 1048576 bytes can be filled)\n"
                               "Error: .nop count 4294967295 is too large (at most 1048576 bytes can be filled)\n");
    // A refused count must leave no jump label behind in the object.
    EXPECT_FALSE(find_label(obj, "$NopLabel$1").found);
}

} // namespace
} // namespace kestrel
