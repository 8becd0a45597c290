/*
 * Drives the linker on small in-memory objects and compares the patched bytes and the exact
 * diagnostic text. Two tests check the name hash and the name index alone; the rest share a
 * fixture holding one linker and its captured messages. A test adds modules, gives them addresses,
 * then links. Adding looks for clashing names, setting addresses moves a module's own references
 * and globals, and linking fills in names from other modules. The order matters: an external
 * reference can only receive an address once the defining module has one.
 */
#include "linker/o65_linker.hpp"

#include "linker_fixture.hpp"
#include "object_views.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using testing::byte_vector;
using testing::captured_diagnostics;
using testing::text_object;

// The hash starts at 0 and for each byte c becomes h ^ ((h ^ c) * 707106), modulo 2^32. With h = 0
// the first byte therefore gives just c * 707106, which is the value expected for "a".
TEST(name_hash, takes_bytes_as_signed_values)
{
    EXPECT_EQ(name_hash(""), 0u);
    EXPECT_EQ(name_hash("a"), 97u * 707106u);
    // A byte of $FF counts as -1, i.e. $FFFFFFFF in 32 bits.
    EXPECT_EQ(name_hash("\xff"), static_cast<std::uint32_t>(0xFFFFFFFFu * 707106u));
    // The hash after "a" is the starting state for "b" (98). Two characters are needed to see the
    // outer xor with the old h, because in the first step that h is 0.
    const std::uint32_t h = 97u * 707106u;
    EXPECT_EQ(name_hash("ab"), h ^ ((h ^ 98u) * 707106u));
}

TEST(symbol_index, keeps_each_name_once_and_grows)
{
    // The index refers to names its caller keeps.
    std::vector<std::string> names;
    // The names are all built before the first insert. The index is given c_str() pointers, and a
    // push_back that reallocates the vector could move short strings and leave those pointers
    // dangling.
    for (std::uint32_t i = 0; i < 5000; ++i)
        names.push_back("name" + std::to_string(i));
    symbol_index index;
    // Module and symbol numbers differ by one, so a lookup that mixed up the two fields would
    // show.
    for (std::uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(index.insert(names[i].c_str(), {i, i + 1}));
    // A second insert of a known name is refused, and the size below stays at 5000.
    EXPECT_FALSE(index.insert("name17", {99, 0}));
    // Near misses: a stored name with a character added, and a prefix shared by the stored names.
    // Only a comparison of the whole string rejects both.
    EXPECT_FALSE(index.find("name1700x"));
    EXPECT_FALSE(index.find("name"));
    EXPECT_EQ(index.size(), 5000u);
    for (std::uint32_t i = 0; i < 5000; i += 499) {
        const std::optional<global_ref> found = index.find("name" + std::to_string(i));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->module, i);
        EXPECT_EQ(found->symbol, i + 1);
    }
    EXPECT_FALSE(index.find("name5000"));
}

// The order of the members matters: the linker is built with the captured sink, so the sink must
// be constructed first and destroyed last.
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
        // Each address is wrapped as present, one per module the linker kept, in the order they
        // were added. A module left without an address can't be expressed here; such tests call
        // set_module_addresses themselves with std::nullopt.
        std::vector<std::optional<std::uint32_t>> list(addresses.begin(), addresses.end());
        set_module_addresses(linker, list);
    }
};

// The clashes are reported alpha first, although b.o65 was given beta first. Its gamma clashes
// with nothing but must not be registered either, or c.o65 would be refused in turn.
TEST_F(linker_fixture, a_clashing_module_is_dropped_whole_with_a_line_per_clash)
{
    add(text_object({1, 2}, {{"alpha", 0}, {"beta", 1}}), "a.o65");
    add(text_object({3}, {{"beta", 0}, {"gamma", 0}, {"alpha", 0}}), "b.o65");
    add(text_object({4}, {{"gamma", 0}}), "c.o65");
    EXPECT_EQ(captured.text(),
              "O65 linker: ERROR: Symbol \"alpha\" defined by object \"b.o65\" is already present in object \"a.o65\"\n"
              "O65 linker: ERROR: Symbol \"beta\" defined by object \"b.o65\" is already present in object \"a.o65\"\n");
    // A dropped module takes no slot, so c.o65 moves up to index 1. Errors are counted per clash,
    // not per module, which makes two.
    ASSERT_EQ(linker.modules.size(), 2u);
    EXPECT_EQ(module_name(linker, linker.modules[1]), "c.o65"); // gamma of the dropped module stayed unknown
    EXPECT_EQ(captured.diag.error_count, 2u);
}

TEST_F(linker_fixture, names_resolve_against_text_globals_of_any_module)
{
    // The references sit at 1 and 4, behind the bytes $20 and $22, and are two and three bytes
    // wide. The word already holds $1234, which must survive as an addend.
    o65_object caller = text_object({0x20, 0x34, 0x12, 0x22, 0, 0, 0});
    add_external_reloc(caller, segment_id::text, 2, "later", 1);
    add_external_reloc(caller, segment_id::text, 3, "later", 4);
    add(caller, "caller.o65");
    add(text_object(byte_vector(0x10), {{"later", 0x5}}), "callee.o65");
    // Placing moves "later" from 5 to $C12340 + 5 = $C12345. It also shifts the caller's pending
    // references along with its TEXT, so linking still finds their bytes.
    place({0xC08000, 0xC12340});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "");
    // $1234 + $C12345 truncated to 16 bits; the long gets the whole value.
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text),
              (byte_vector{0x20, 0x79, 0x35, 0x22, 0x45, 0x23, 0xC1}));
    EXPECT_TRUE(undefined_names(linker.modules[0].object).empty());
}

// Absolute symbols are plain numbers: placement moves "entry" to $C08000 but leaves INIDISP at
// $2100. Two modules may both define INIDISP because the values agree, so neither is dropped.
TEST_F(linker_fixture, constants_keep_their_value_and_are_shared_when_equal)
{
    o65_object header_user = text_object({0x8D, 0x00, 0x21}, {{"entry", 0}});
    define_symbol(header_user, segment_id::absolute, "INIDISP", 0x2100);
    o65_object other_user = text_object({0xA2, 0x00, 0x00});
    define_symbol(other_user, segment_id::absolute, "INIDISP", 0x2100);
    add_external_reloc(other_user, segment_id::text, 2, "LATER", 1); // a constant of a later module
    // An object without TEXT bytes is still a module: it needs its own entry in the address list,
    // and its constant can be used by modules added before it.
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
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text), (byte_vector{0x8D, 0x00, 0x21}));
    EXPECT_EQ(testing::bytes_of(linker.modules[1].object, segment_id::text), (byte_vector{0xA2, 0x34, 0x12}));
}

// A BSS global doesn't satisfy a reference from another module, so "in_bss" is reported just like
// a name that nobody defines. Both appear twice: once while their module is linked and once in the
// closing list. The bytes stay as they were.
TEST_F(linker_fixture, unresolved_names_are_reported_per_module_and_at_the_end)
{
    o65_object obj = text_object({0, 0, 0, 0});
    add_external_reloc(obj, segment_id::text, 2, "in_bss", 0);
    add_external_reloc(obj, segment_id::text, 2, "nowhere", 2);
    add(obj, "user.o65");
    o65_object bss_only = text_object({0});
    define_symbol(bss_only, segment_id::bss, "in_bss", 0);
    add(bss_only, "bss.o65");
    place({0xC08000, 0xC08004});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "O65 linker: Symbol 'in_bss' still undefined\n"
                               "O65 linker: Symbol 'nowhere' still undefined\n"
                               "O65 linker: Still 2 undefined symbol(s)\n"
                               "Symbol in_bss is still not defined\n"
                               "Symbol nowhere is still not defined\n");
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text), (byte_vector{0, 0, 0, 0}));
}

// An unplaced module gives out its constants but not its addresses. LOST_K resolves to $1234, so
// the count of undefined symbols is 1, and the message for lost_entry names the module that could
// not be placed.
TEST_F(linker_fixture, a_global_of_a_module_without_address_stays_unresolved)
{
    o65_object caller = text_object({0x20, 0x03, 0x00, 0xA2, 0x00, 0x00});
    add_external_reloc(caller, segment_id::text, 2, "lost_entry", 1);
    add_external_reloc(caller, segment_id::text, 2, "LOST_K", 4);
    add(caller, "caller.o65");
    o65_object lost = text_object(byte_vector(8), {{"lost_entry", 4}});
    define_symbol(lost, segment_id::absolute, "LOST_K", 0x1234);
    add(lost, "lost.o65", link_kind::page, 0x40);
    set_module_addresses(linker, {0xC08000u, std::nullopt});
    link_modules(linker);
    EXPECT_EQ(captured.text(), "O65 linker: Symbol 'lost_entry' still undefined: its module lost.o65 could not be placed\n"
                               "O65 linker: Still 1 undefined symbol(s)\n"
                               "O65 linker: Module lost.o65 is still without address\n"
                               "Symbol lost_entry is still not defined\n");
    // The address keeps its addend (not 4 + 3); the constant needs no placement.
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text), (byte_vector{0x20, 0x03, 0x00, 0xA2, 0x34, 0x12}));
    // Only the address is still pending; the resolved constant has left the list.
    EXPECT_EQ(undefined_names(linker.modules[0].object), (std::vector<std::string>{"lost_entry"}));
}

// TEXT (5 bytes, base 0) holds a long reference to DATA+3; DATA (base 0) holds a word
// reference to TEXT and a long one to DATA+1, and exports "tbl" at its start.
o65_object text_and_data_object()
{
    // Offset 1 of TEXT holds the long value 3, which means DATA+3 once the entry below marks it as
    // a reference to DATA.
    o65_object obj = text_object({0xAF, 0x03, 0x00, 0x00, 0x60}, {{"code", 0}});
    // For an internal reference the second argument of make_reloc is the number of the segment
    // referred to, while the fourth is the segment whose bytes get patched.
    const auto to = [](segment_id id) { return static_cast<std::uint32_t>(id); };
    append_reloc(obj, make_reloc(1, to(segment_id::data), 0, segment_id::text, reloc_class::long_, false));
    // The word at offset 3 is 0, the start of TEXT, and the long at offset 5 is 1, meaning DATA+1.
    // The first three bytes belong to no reference and must come through unchanged.
    set_segment_bytes(obj, segment_id::data, {0x01, 0x02, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00});
    append_reloc(obj, make_reloc(3, to(segment_id::text), 0, segment_id::data, reloc_class::word, false));
    append_reloc(obj, make_reloc(5, to(segment_id::data), 0, segment_id::data, reloc_class::long_, false));
    // append_reloc adds entries in bulk, so the tables have to be finished before the object is
    // used.
    finish_tables(obj);
    define_symbol(obj, segment_id::data, "tbl", 0);
    return obj;
}

// With TEXT at $C08000 and five bytes long, DATA starts at $C08005. The long in TEXT becomes 3 +
// $C08005 = $C08008, the word in DATA keeps $8000 of $C08000, and the long in DATA becomes 1 +
// $C08005 = $C08006.
TEST_F(linker_fixture, data_is_placed_after_text_and_both_tables_use_both_addresses)
{
    add(text_and_data_object(), "m.o65");
    EXPECT_EQ(module_sizes(linker), (std::vector<std::uint32_t>{13})); // TEXT 5 plus DATA 8
    place({0xC08000});
    EXPECT_EQ(module_data_address(linker, 0), 0xC08005u);
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text), (byte_vector{0xAF, 0x08, 0x80, 0xC0, 0x60}));
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::data),
              (byte_vector{0x01, 0x02, 0x03, 0x00, 0x80, 0x06, 0x80, 0xC0}));
    EXPECT_EQ(module_data(linker, 0).data(), module_text(linker, 0).data() + 5); // one run of image bytes
    EXPECT_EQ(module_bytes(linker, 0).size(), 13u);
    EXPECT_EQ(placed_globals(linker),
              (std::vector<std::pair<std::uint32_t, std::string>>{{0xC08000, "code"}, {0xC08005, "tbl"}}));
}

// Three modules are refused: one repeats another module's DATA global, one defines "twice" in both
// its own TEXT and DATA, and one has a constant "tbl". That constant is 0, the same number as
// tbl's address before placement, yet it still clashes: equal values are shared between constants,
// not between a constant and an address.
TEST_F(linker_fixture, data_globals_are_visible_and_clash_like_text_globals)
{
    o65_object user = text_object({0xAD, 0x01, 0x00});
    add_external_reloc(user, segment_id::text, 2, "tbl", 1);
    add(user, "user.o65");
    add(text_and_data_object(), "m.o65");
    o65_object again = text_object({0});
    define_symbol(again, segment_id::data, "tbl", 0);
    add(again, "again.o65");
    o65_object both = text_object({0}, {{"twice", 0}});
    define_symbol(both, segment_id::data, "twice", 0);
    add(both, "both.o65");
    o65_object as_constant = text_object({0});
    define_symbol(as_constant, segment_id::absolute, "tbl", 0);
    add(as_constant, "constant.o65");
    EXPECT_EQ(captured.text(),
              "O65 linker: ERROR: Symbol \"tbl\" defined by object \"again.o65\" is already present in object \"m.o65\"\n"
              "O65 linker: ERROR: Symbol \"twice\" defined by object \"both.o65\" is already present in object \"both.o65\"\n"
              "O65 linker: ERROR: Symbol \"tbl\" defined by object \"constant.o65\" is already present in object \"m.o65\"\n");
    ASSERT_EQ(linker.modules.size(), 2u);
    place({0xC08000, 0xC10000});
    link_modules(linker);
    EXPECT_EQ(testing::bytes_of(linker.modules[0].object, segment_id::text), (byte_vector{0xAD, 0x06, 0x00})); // $C10005 + 1, 16 bits
}

// The unplaced module is passed over while linking: x has an address, but the reference is not
// resolved and x shows up only in the closing list. The second link_modules call adds nothing but
// its own message.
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
    // A module with a fixed address is still accepted after linking, unlike the ordinary one
    // before it, and brings its address $20000 along.
    add(text_object({0}), "late block", link_kind::fixed, 0x20000);
    EXPECT_EQ(captured.text(), "O65 linker: Module lost.o65 is still without address\n"
                               "Symbol x is still not defined\n"
                               "O65 linker: Attempt to link twice\n"
                               "O65 linker: Attempt to add object \"late.o65\" after linking already done\n");
    // An unplaced module reads as address 0 in the list below, so module_fixed is what tells it
    // from a module really placed at 0.
    EXPECT_FALSE(module_fixed(linker, 0));
    EXPECT_EQ(module_addresses(linker), (std::vector<std::uint32_t>{0, 0xC10000, 0x20000}));
}

// The page request is only recorded when the module is added. The address comes from the placement
// step, and only then does "entry" move, from 4 to $C50000 + 4.
TEST_F(linker_fixture, fixing_a_module_moves_its_globals)
{
    add(text_object(byte_vector(8), {{"entry", 4}}), "m.o65", link_kind::page, 5);
    EXPECT_EQ(link_requests(linker)[0].kind, link_kind::page);
    EXPECT_EQ(module_sizes(linker), (std::vector<std::uint32_t>{8}));
    place({0xC50000});
    EXPECT_EQ(find_symbol(linker.modules[0].object, segment_id::text, "entry"), 0xC50004u);
    EXPECT_TRUE(module_fixed(linker, 0));
}

} // namespace
} // namespace kestrel::linker
