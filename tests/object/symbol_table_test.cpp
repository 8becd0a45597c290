/*
 * Checks that interning gives a name one lasting id, which find and name then agree on, and that
 * growing the table disturbs neither the ids nor the entries behind them. Names are handled as
 * counted bytes, so a NUL or a high byte is an ordinary part of one.
 */
#include "assembler/object/symbol_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(SymbolTable, EveryNameIsEnteredOnceAndFoundAgainAfterGrowing)
{
    symbol_table table;
    std::vector<symbol_id> ids;
    // Far past the first table size, so the table grows several times on the way.
    for (int i = 0; i < 20000; ++i)
        ids.push_back(table.intern("name_" + std::to_string(i)));
    EXPECT_EQ(table.size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "name_" + std::to_string(i);
        ASSERT_EQ(table.intern(name), ids[static_cast<std::size_t>(i)]) << name;
        ASSERT_EQ(table.find(name), ids[static_cast<std::size_t>(i)]) << name;
        ASSERT_EQ(table.name(ids[static_cast<std::size_t>(i)]), name);
    }
    // The second round of intern calls met only known names, so the count must not have moved.
    EXPECT_EQ(table.size(), 20000u);
}

TEST(SymbolTable, NamesAreComparedByteForByte)
{
    symbol_table table;
    EXPECT_EQ(table.find("a"), NO_SYMBOL); // nothing entered yet
    const symbol_id lower = table.intern("a");
    const symbol_id upper = table.intern("A");
    // The length is given because a view built from the bare literal would stop at the NUL and
    // enter "a" again.
    const symbol_id with_nul = table.intern(std::string_view("a\0b", 3));
    const symbol_id prefix = table.intern(std::string_view("a\0", 2));
    const symbol_id high = table.intern("\xff");
    EXPECT_NE(lower, upper);
    EXPECT_NE(with_nul, prefix);
    EXPECT_NE(prefix, lower);
    EXPECT_EQ(table.find(std::string_view("a\0b", 3)), with_nul);
    EXPECT_EQ(table.find("\xff"), high);
    EXPECT_EQ(table.find("b"), NO_SYMBOL);
    EXPECT_EQ(table.find(""), NO_SYMBOL);
    EXPECT_EQ(table.name(with_nul), std::string("a\0b", 3));
}

TEST(SymbolTable, EntriesStayWhereTheyAreWhileTheTableGrows)
{
    symbol_table table;
    // This reference is held across 5000 further entries; if growing moved the entries, it would
    // dangle and the address check below would fail.
    symbol& first = table[table.intern("first")];
    first.value = 42;
    for (int i = 0; i < 5000; ++i)
        table.intern("n" + std::to_string(i));
    EXPECT_EQ(&table[table.find("first")], &first);
    EXPECT_EQ(first.value, 42u);
    EXPECT_TRUE(first.used); // a name that was never defined carries no unused mark
    EXPECT_FALSE(first.defined);
}

} // namespace
} // namespace kestrel
