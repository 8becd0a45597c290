/*
 * Checks the lookups that lead from a mnemonic to its row, from a row and a column to a code, and
 * from a mode number to its description. Column and mode numbers are the same index: column 20 of
 * cmp is the form that mode 20 describes with "(" and ",s),y". Operand sizes are checked apart
 * from the tables, since they depend on the width flags too.
 */
#include "assembler/statements/opcode_table.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// The whole name has to match: "ld" is the start of a row's name and "ldaa" an extension of one,
// and both must give null.
TEST(opcode_lookup, finds_only_exact_lower_case_names)
{
    // ASSERT ends the test here on null; the next line dereferences the result.
    ASSERT_NE(find_opcode("lda"), nullptr);
    EXPECT_EQ(find_opcode("lda")->name, "lda");
    EXPECT_EQ(find_opcode("LDA"), nullptr);
    EXPECT_EQ(find_opcode("ld"), nullptr);
    EXPECT_EQ(find_opcode("ldaa"), nullptr);
    EXPECT_EQ(find_opcode(""), nullptr);
    // First and last rows, where a lower-bound search goes wrong first.
    EXPECT_NE(find_opcode(".("), nullptr);
    EXPECT_NE(find_opcode("xce"), nullptr);
    // This name sorts after the last row, so a search that ends past the table must still return
    // null.
    EXPECT_EQ(find_opcode("zzz"), nullptr);
}

TEST(opcode_lookup, reserved_words_are_the_table_and_two_data_words)
{
    // The comparison is case-sensitive, so "AND" is not reserved although "and" is.
    EXPECT_TRUE(is_reserved_word("and"));
    EXPECT_TRUE(is_reserved_word(".nop"));
    EXPECT_TRUE(is_reserved_word(".byt"));
    EXPECT_TRUE(is_reserved_word(".word"));
    EXPECT_FALSE(is_reserved_word(".long"));
    EXPECT_FALSE(is_reserved_word("AND"));
    EXPECT_FALSE(is_reserved_word("label"));
}

TEST(opcode_lookup, columns_read_codes_and_beyond_the_row_is_unavailable)
{
    const opcode_row& cmp = *find_opcode("cmp");
    // Columns run from 0 to 25 here, so 26 is the first one outside. It reads "--", the same as
    // the unavailable column 0, and callers need no bounds check.
    EXPECT_EQ(column_count(cmp), 26u);
    EXPECT_EQ(column_code(cmp, 0), "--");
    EXPECT_EQ(column_code(cmp, 9), "D2");  // direct page indirect
    EXPECT_EQ(column_code(cmp, 20), "D3"); // stack relative indirect indexed
    EXPECT_EQ(column_code(cmp, 26), "--");

    // Rows differ in length and reach only as far as their last usable mode: .link ends at column
    // 27, .nop at 28, and .as has column 0 alone.
    const opcode_row& link = *find_opcode(".link");
    EXPECT_EQ(column_count(link), 28u);
    EXPECT_EQ(column_code(link, 26), "li");
    EXPECT_EQ(column_code(link, 27), "li");
    const opcode_row& nop = *find_opcode(".nop");
    EXPECT_EQ(column_count(nop), 29u);
    EXPECT_EQ(column_code(nop, 28), "np");
    EXPECT_EQ(column_count(*find_opcode(".as")), 1u);
}

TEST(param_sizes, immediate_slots_follow_the_width_flags)
{
    struct row {
        param_kind kind;
        unsigned wide;   // both flags true
        unsigned narrow; // both flags false
    };
    const row rows[] = {
        {param_kind::none, 0, 0},    {param_kind::byte, 1, 1},  {param_kind::word, 2, 2},
        {param_kind::long_, 3, 3},   {param_kind::a_sized, 2, 1}, {param_kind::x_sized, 2, 1},
        {param_kind::rel8, 1, 1},    {param_kind::rel16, 2, 2},
    };
    for (const row& r : rows) {
        // The cast gives the failure message a number that tells which kind failed.
        EXPECT_EQ(param_size(r.kind, width_flags{true, true}), r.wide) << static_cast<int>(r.kind);
        EXPECT_EQ(param_size(r.kind, width_flags{false, false}), r.narrow) << static_cast<int>(r.kind);
    }
    // Each flag governs only its own kind.
    EXPECT_EQ(param_size(param_kind::a_sized, width_flags{false, true}), 1u);
    EXPECT_EQ(param_size(param_kind::x_sized, width_flags{false, true}), 2u);
    EXPECT_EQ(param_size(param_kind::x_sized, width_flags{true, false}), 1u);
}

TEST(mode_lookup, has_29_modes_and_none_beyond)
{
    ASSERT_NE(find_mode(28), nullptr);
    EXPECT_EQ(find_mode(28)->slot1, param_kind::word);
    EXPECT_EQ(find_mode(29), nullptr);
    // The largest index catches a bounds check that adds one first, since that sum would wrap to
    // 0.
    EXPECT_EQ(find_mode(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(find_mode(20)->prefix, "(");
    EXPECT_EQ(find_mode(20)->suffix, ",s),y");
}

} // namespace
} // namespace kestrel
