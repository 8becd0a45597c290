#include "linker/o65_linker.hpp"

#include "linker_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using testing::byte_vector;
using testing::captured_diagnostics;
using testing::text_object;

TEST(name_hash, takes_bytes_as_signed_values)
{
    EXPECT_EQ(name_hash(""), 0u);
    EXPECT_EQ(name_hash("a"), 97u * 707106u);
    // A byte of $FF counts as -1, i.e. $FFFFFFFF in 32 bits.
    EXPECT_EQ(name_hash("\xff"), static_cast<std::uint32_t>(0xFFFFFFFFu * 707106u));
    const std::uint32_t h = 97u * 707106u;
    EXPECT_EQ(name_hash("ab"), h ^ ((h ^ 98u) * 707106u));
}

TEST(symbol_index, keeps_each_name_once_and_grows)
{
    symbol_index index;
    for (std::uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(index.insert("name" + std::to_string(i), i));
    EXPECT_FALSE(index.insert("name17", 99));
    EXPECT_EQ(index.size(), 5000u);
    for (std::uint32_t i = 0; i < 5000; i += 499)
        EXPECT_EQ(index.find("name" + std::to_string(i)), i);
    EXPECT_FALSE(index.find("name5000"));
}

struct linker_fixture : ::testing::Test {
    captured_diagnostics captured;
    o65_linker linker{captured.diag};

    void add(const o65_object& obj, const std::string& name, link_kind kind = link_kind::none, std::uint32_t value = 0)
    {
        add_module(linker, obj, name, kind, value);
    }
    // Fixes every module where the list says, as placement would.
    void place(const std::vector<std::uint32_t>& addresses)
    {
        std::vector<std::optional<std::uint32_t>> list(addresses.begin(), addresses.end());
        set_module_addresses(linker, list);
    }
};

TEST_F(linker_fixture, a_clashing_module_is_dropped_whole_with_a_line_per_clash)
{
    add(text_object({1, 2}, {{"alpha", 0}, {"beta", 1}}), "a.o65");
    add(text_object({3}, {{"beta", 0}, {"gamma", 0}, {"alpha", 0}}), "b.o65");
    add(text_object({4}, {{"gamma", 0}}), "c.o65");
    EXPECT_EQ(captured.text(),
              "O65 linker: ERROR: Symbol \"alpha\" defined by object \"b.o65\" is already present in object \"a.o65\"\n"
              "O65 linker: ERROR: Symbol \"beta\" defined by object \"b.o65\" is already present in object \"a.o65\"\n");
    ASSERT_EQ(linker.modules.size(), 2u);
    EXPECT_EQ(linker.modules[1].name, "c.o65"); // gamma of the dropped module stayed unknown
    EXPECT_EQ(captured.diag.error_count, 2u);
}

TEST_F(linker_fixture, names_resolve_against_text_globals_of_any_module)
{
    o65_object caller = text_object({0x20, 0x34, 0x12, 0x22, 0, 0, 0});
    add_external_reloc(caller, segment_id::text, 2, "later", 1);
    add_external_reloc(caller, segment_id::text, 3, "later", 4);
    add(caller, "caller.o65");
    add(text_object(byte_vector(0x10), {{"later", 0x5}}), "callee.o65");
    place({0xC08000, 0xC12340});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "");
    // $1234 + $C12345 truncated to 16 bits; the long gets the whole value.
    EXPECT_EQ(module_text(linker, 0), (byte_vector{0x20, 0x79, 0x35, 0x22, 0x45, 0x23, 0xC1}));
    EXPECT_TRUE(linker.modules[0].unresolved.empty());
}

TEST_F(linker_fixture, constants_keep_their_value_and_are_shared_when_equal)
{
    o65_object header_user = text_object({0x8D, 0x00, 0x21}, {{"entry", 0}});
    define_symbol(header_user, segment_id::absolute, "INIDISP", 0x2100);
    o65_object other_user = text_object({0xA2, 0x00, 0x00});
    define_symbol(other_user, segment_id::absolute, "INIDISP", 0x2100);
    add_external_reloc(other_user, segment_id::text, 2, "LATER", 1); // a constant of a later module
    o65_object later = text_object({});
    define_symbol(later, segment_id::absolute, "LATER", 0x1234);
    add(header_user, "a.o65");
    add(other_user, "b.o65");
    add(later, "c.o65");
    place({0xC08000, 0xC18000, 0xC28000});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "");
    ASSERT_EQ(linker.modules.size(), 3u);
    EXPECT_EQ(find_symbol(linker.modules[0].object, segment_id::absolute, "INIDISP"), 0x2100u);
    EXPECT_EQ(find_symbol(linker.modules[0].object, segment_id::text, "entry"), 0xC08000u);
    EXPECT_EQ(module_text(linker, 0), (byte_vector{0x8D, 0x00, 0x21}));
    EXPECT_EQ(module_text(linker, 1), (byte_vector{0xA2, 0x34, 0x12}));
}

TEST_F(linker_fixture, unresolved_names_are_reported_per_module_and_at_the_end)
{
    o65_object obj = text_object({0, 0, 0, 0});
    add_external_reloc(obj, segment_id::text, 2, "in_data", 0);
    add_external_reloc(obj, segment_id::text, 2, "nowhere", 2);
    add(obj, "user.o65");
    o65_object data_only = text_object({0});
    define_symbol(data_only, segment_id::data, "in_data", 0);
    add(data_only, "data.o65");
    place({0xC08000, 0xC08004});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "O65 linker: Symbol 'in_data' still undefined\n"
                               "O65 linker: Symbol 'nowhere' still undefined\n"
                               "O65 linker: Still 2 undefined symbol(s)\n"
                               "Symbol in_data is still not defined\n"
                               "Symbol nowhere is still not defined\n");
    EXPECT_EQ(module_text(linker, 0), (byte_vector{0, 0, 0, 0}));
}

TEST_F(linker_fixture, a_module_without_address_is_reported_and_its_names_listed)
{
    o65_object obj = text_object({0, 0});
    add_external_reloc(obj, segment_id::text, 2, "x", 0);
    add(obj, "lost.o65");
    add(text_object({0}, {{"x", 0}}), "x.o65");
    set_module_addresses(linker, {std::nullopt, 0xC10000u});
    link_modules(linker);
    link_modules(linker);
    add(text_object({0}), "late.o65");
    add(text_object({0}), "late block", link_kind::fixed, 0x20000);
    EXPECT_EQ(captured.text(), "O65 linker: Module lost.o65 is still without address\n"
                               "Symbol x is still not defined\n"
                               "O65 linker: Attempt to link twice\n"
                               "O65 linker: Attempt to add object \"late.o65\" after linking already done\n");
    EXPECT_FALSE(module_fixed(linker, 0));
    EXPECT_EQ(module_addresses(linker), (std::vector<std::uint32_t>{0, 0xC10000, 0x20000}));
}

TEST_F(linker_fixture, fixing_a_module_moves_its_globals)
{
    add(text_object(byte_vector(8), {{"entry", 4}}), "m.o65", link_kind::page, 5);
    EXPECT_EQ(link_requests(linker)[0].kind, link_kind::page);
    EXPECT_EQ(text_sizes(linker), (std::vector<std::uint32_t>{8}));
    place({0xC50000});
    EXPECT_EQ(find_symbol(linker.modules[0].object, segment_id::text, "entry"), 0xC50004u);
    EXPECT_TRUE(module_fixed(linker, 0));
}

} // namespace
} // namespace kestrel::linker
