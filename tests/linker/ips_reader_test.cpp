/*
 * Feeds hand-built IPS patches to read_ips and checks the modules, symbols and messages they leave
 * in the linker. Patches are put together in file order, with symbols carried as ordinary records
 * at the low addresses 1 and 2 and data blocks at higher ones. Each block that is kept becomes a
 * module of its own, and symbols are then looked up through that module. Malformed input is
 * written as raw bytes, because the builder makes only well-formed records.
 */
#include "linker/ips_reader.hpp"

#include "linker/file_bytes.hpp"
#include "linker_fixture.hpp"
#include "object_views.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using testing::byte_vector;
using testing::captured_diagnostics;

// Builds patches record by record.
struct patch {
    byte_vector bytes = text_bytes("PATCH");

    static byte_vector text_bytes(std::string_view text) { return byte_vector(text.begin(), text.end()); }

    // The header is the address in three bytes and the length in two, both high byte first: 16
    // bytes at 0x012000 start with 01 20 00 00 10. The length keeps only 16 bits, so data must
    // stay below 64 KiB, and empty data would write the length 0 that marks a run.
    patch& record(std::uint32_t address, const byte_vector& data)
    {
        bytes.push_back(static_cast<std::uint8_t>(address >> 16));
        bytes.push_back(static_cast<std::uint8_t>(address >> 8));
        bytes.push_back(static_cast<std::uint8_t>(address));
        bytes.push_back(static_cast<std::uint8_t>(data.size() >> 8));
        bytes.push_back(static_cast<std::uint8_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // Here the address goes low byte first, the reverse of the record header: after the name and
    // its NUL, 0x010004 is stored as 04 00 01.
    static byte_vector symbol(const std::string& name, std::uint32_t address)
    {
        byte_vector data(name.begin(), name.end());
        data.push_back(0);
        data.push_back(static_cast<std::uint8_t>(address));
        data.push_back(static_cast<std::uint8_t>(address >> 8));
        data.push_back(static_cast<std::uint8_t>(address >> 16));
        return data;
    }
    // Address 2 marks a record as a global. An extern goes to address 1 and has one more byte, its
    // kind, after the symbol.
    patch& global(const std::string& name, std::uint32_t address) { return record(2, symbol(name, address)); }
    patch& external(const std::string& name, std::uint32_t address, std::uint8_t kind)
    {
        byte_vector data = symbol(name, address);
        data.push_back(kind);
        return record(1, data);
    }
    // Must be the last call, as records added later would follow the trailer. A patch without it
    // is refused.
    patch& end()
    {
        const byte_vector trailer = text_bytes("EOF");
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return *this;
    }
};

struct ips_reader_fixture : ::testing::Test {
    // Declared before the linker, which is constructed from its diag; members are initialised in
    // order of declaration.
    captured_diagnostics captured;
    o65_linker linker{captured.diag};

    void read(const patch& p) { read_ips(linker, p.bytes, "x.ips"); }
    byte_vector text(std::size_t module)
    {
        return testing::bytes_of(linker.modules.at(module).object, segment_id::text);
    }
    std::map<std::string, std::uint32_t> symbols(std::size_t module)
    {
        return testing::symbol_map(linker.modules.at(module).object, segment_id::text);
    }
    std::string name(std::size_t module) { return module_name(linker, linker.modules.at(module)); }
};

TEST_F(ips_reader_fixture, blocks_become_fixed_modules_in_address_order)
{
    // The higher block comes first in the file, so module 0 being $010000 shows that modules
    // follow addresses and not file order.
    read(patch().record(0x012000, byte_vector(16, 1)).record(0x010000, byte_vector(8, 2)).end());
    ASSERT_EQ(linker.modules.size(), 2u);
    EXPECT_EQ(name(0), "block $010000 of x.ips");
    EXPECT_EQ(name(1), "block $012000 of x.ips");
    EXPECT_EQ(linker.modules[0].kind, link_kind::fixed);
    EXPECT_EQ(linker.modules[0].value, 0x010000u);
    EXPECT_EQ(text(1), byte_vector(16, 1));
    EXPECT_EQ(captured.text(), "");
}

TEST_F(ips_reader_fixture, globals_belong_to_their_block_and_strays_to_the_last)
{
    // The globals precede the blocks they belong to, so they can be assigned only once the blocks
    // are known. 0x010004 lies within the eight bytes at 0x010000; 0x000010 is below both blocks
    // and still goes to the last one, not the nearest.
    read(patch()
             .global("inside", 0x010004)
             .global("stray", 0x020000)
             .global("below", 0x000010)
             .record(0x010000, byte_vector(8))
             .record(0x012000, byte_vector(4))
             .end());
    ASSERT_EQ(linker.modules.size(), 2u);
    EXPECT_EQ(symbols(0), (std::map<std::string, std::uint32_t>{{"inside", 0x010004}}));
    EXPECT_EQ(symbols(1), (std::map<std::string, std::uint32_t>{{"below", 0x10}, {"stray", 0x020000}}));
}

TEST_F(ips_reader_fixture, externs_record_their_width_and_other_kinds_are_dropped)
{
    // Kind 2 gives a word reference and kind 4 is dropped, so odd_kind must not turn up among the
    // undefined names either.
    read(patch()
             .record(0x010000, byte_vector{0, 0, 0x34, 0x12, 0})
             .external("word_user", 0x010002, 2)
             .external("odd_kind", 0x010000, 4)
             .external("low_user", 0x010004, 1)
             .end());
    const o65_object& obj = linker.modules.at(0).object;
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"word_user", "low_user"}));
    const auto word = testing::relocs_of(obj, segment_id::text, reloc_class::word, true);
    ASSERT_EQ(word.size(), 1u);
    // The position is the full address, not the offset 2 within the block.
    EXPECT_EQ(word[0].position, 0x010002u);
}

// A patch that does not end with its "EOF" is reported and adds nothing; short symbol
// records are dropped without a message.
TEST(ips_reader, damaged_patches_add_nothing_and_short_records_are_dropped)
{
    const std::string cut = "Error: t.ips: the IPS patch ends inside a record\n";
    const std::string no_trailer = "Error: t.ips: the IPS patch ends without \"EOF\"\n";
    struct case_row {
        const char* what;
        byte_vector tail; // after "PATCH"
        std::size_t modules;
        std::string message;
    };
    // Where the bytes stop decides the message. "no trailer" ends right after a whole two-byte
    // record, so only the "EOF" is missing, while a stop within an address, length, count or data
    // counts as cut. In the rows with short symbols a one-byte block follows, and the one module
    // expected shows that reading went on past the dropped record.
    const std::vector<case_row> rows{
        {"nothing but the header", {}, 0, no_trailer},
        {"only header and trailer", {'E', 'O', 'F'}, 0, ""},
        {"no trailer", {0x01, 0x00, 0x00, 0x00, 0x02, 0xAA, 0xBB}, 0, no_trailer},
        {"a record cut short", {0x01, 0x00, 0x00, 0x00, 0x05, 0xAA}, 0, cut},
        {"a length cut short", {0x01, 0x00, 0x00, 0x00}, 0, cut},
        {"an address cut short", {0x01, 0x00}, 0, cut},
        {"a good record, then an address cut short", {0x01, 0x00, 0x00, 0x00, 0x01, 0xAA, 'E', 'O'}, 0, cut},
        {"a run cut short in its count", {0x01, 0x00, 0x00, 0x00, 0x00, 0x01}, 0, cut},
        {"a run without its byte", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}, 0, cut},
        {"a run of no bytes", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEA, 'E', 'O', 'F'}, 1, ""},
        {"a global without NUL", {0x00, 0x00, 0x02, 0x00, 0x03, 'a', 'b', 'c', 0x01, 0, 0, 0, 1, 0xEA, 'E', 'O', 'F'}, 1,
         ""},
        {"a global with two address bytes",
         {0x00, 0x00, 0x02, 0x00, 0x04, 'a', 0, 1, 2, 0x01, 0, 0, 0, 1, 0xEA, 'E', 'O', 'F'}, 1, ""},
        {"an extern without kind",
         {0x00, 0x00, 0x01, 0x00, 0x05, 'a', 0, 1, 2, 3, 0x01, 0, 0, 0, 1, 0xEA, 'E', 'O', 'F'}, 1, ""},
        {"a length past the end", {0x01, 0x00, 0x00, 0xFF, 0xFF, 1, 2, 3}, 0, cut},
    };
    for (const case_row& row : rows) {
        captured_diagnostics captured;
        o65_linker linker(captured.diag);
        byte_vector file = patch::text_bytes("PATCH");
        file.insert(file.end(), row.tail.begin(), row.tail.end());
        // The result is true exactly for the rows that expect no message, so dropping a short
        // symbol record still counts as success.
        EXPECT_EQ(read_ips(linker, file, "t.ips"), row.message.empty()) << row.what;
        EXPECT_EQ(linker.modules.size(), row.modules) << row.what;
        for (const module& mod : linker.modules) {
            EXPECT_TRUE(mod.object.symbols.empty()) << row.what;
            EXPECT_TRUE(mod.object.undefined.empty()) << row.what;
        }
        EXPECT_EQ(captured.text(), row.message) << row.what;
    }
}

// A record of length 0 is a run: count copies of one byte at its address.
TEST_F(ips_reader_fixture, run_length_records_stand_for_count_copies_of_their_byte)
{
    patch p;
    // Written by hand because record() has no way to add the count and the fill byte after a zero
    // length. The count is high byte first: 01 2C is 300.
    p.bytes.insert(p.bytes.end(), {0x01, 0x20, 0x00, 0x00, 0x00, 0x01, 0x2C, 0xEA}); // 300 x $EA at $012000
    p.record(0x010000, byte_vector{1, 2});
    read(p.end());
    ASSERT_EQ(linker.modules.size(), 2u);
    EXPECT_EQ(name(1), "block $012000 of x.ips");
    EXPECT_EQ(text(1), byte_vector(300, 0xEA));
    EXPECT_EQ(text(0), (byte_vector{1, 2}));
    EXPECT_EQ(captured.text(), "");
}

// Runs let a few bytes stand for 64 KiB each; a patch whose records stand for more than
// the input bound is refused like a file that large.
TEST_F(ips_reader_fixture, runs_standing_for_more_than_the_input_bound_are_refused)
{
    patch p;
    // One run stands for at most 65535 bytes. 64 MiB divided by that is 1024, which still falls
    // 1024 bytes short of the bound, so one more run is needed to pass it. The runs share one
    // address, so it is their sum that counts and not the space they cover.
    const std::size_t runs = MAX_INPUT_BYTES / 0xFFFF + 1;
    for (std::size_t i = 0; i < runs; ++i)
        p.bytes.insert(p.bytes.end(), {0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00});
    EXPECT_FALSE(read_ips(linker, p.end().bytes, "x.ips"));
    EXPECT_TRUE(linker.modules.empty());
    EXPECT_EQ(captured.text(), "Error: x.ips: the IPS patch stands for more than 64 MiB of data\n");
}

TEST_F(ips_reader_fixture, blocks_past_the_image_are_reported_and_left_out)
{
    // The image ends at 0x400000, so 0x3F0000 is inside and 0x450000 is not. The global g points
    // into the block left out and must survive in the other.
    read(patch().record(0x450000, byte_vector(4)).global("g", 0x450000).record(0x3F0000, byte_vector(2)).end());
    ASSERT_EQ(linker.modules.size(), 1u);
    EXPECT_EQ(name(0), "block $3F0000 of x.ips");
    EXPECT_EQ(symbols(0).count("g"), 1u); // the last block kept takes the strays
    EXPECT_EQ(captured.text(), "Error: Block $450000 of x.ips lies outside the 4 MiB image and is left out\n");
}

TEST_F(ips_reader_fixture, a_block_whose_global_clashes_is_dropped)
{
    read(patch().record(0x010000, byte_vector(4)).global("dup", 0x010000).end());
    // Calls read_ips directly because read() names every patch x.ips, and the message must tell
    // the two files apart. The module from the first patch stays; the later one goes.
    read_ips(linker, patch().record(0x020000, byte_vector(4)).global("dup", 0x020000).end().bytes, "y.ips");
    EXPECT_EQ(linker.modules.size(), 1u);
    EXPECT_EQ(captured.text(), "O65 linker: ERROR: Symbol \"dup\" defined by object \"block $020000 of y.ips\" is "
                               "already present in object \"block $010000 of x.ips\"\n");
}

} // namespace
} // namespace kestrel::linker
