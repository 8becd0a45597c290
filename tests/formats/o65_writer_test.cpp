#include "writer_fixture.hpp"

#include "assembler/formats/o65_relocation.hpp"
#include "assembler/formats/o65_writer.hpp"
#include "assembler/formats/segment_image.hpp"
#include "assembler/formats/undefined_list.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kestrel {
namespace {

using testing::append;
using testing::bytes;
using testing::capture_file;
using testing::hex;
using testing::writer_fixture;

// Eight bytes of marker and mode, then nine two-byte fields: 8 + 18 = 26. The options start here
// in a file with narrow fields.
constexpr std::size_t HEADER_16 = 26;

// The caller supplies the 18 bytes of segment bases, lengths and stack size. The last byte here is
// the high byte of the mode, $90 for two-byte fields and $B0 for four-byte ones.
bytes header_16(const bytes& fields)
{
    bytes out{0x01, 0x00, 'o', '6', '5', 0x00, 0x00, 0x90};
    append(out, fields);
    return out;
}

// The first byte is the option's whole length, itself included: 1 + 1 + 13 characters + the
// closing 0 = 16. It has to change with the length of the name.
bytes assembler_option()
{
    bytes out{16, 2};
    append(out, std::string("kestrel 1.6.0"));
    out.push_back(0);
    return out;
}

TEST(O65Writer, EmptyObjectIsHeaderOptionsAndEmptyTables)
{
    writer_fixture f;
    bytes expected = header_16(bytes(18, 0));
    append(expected, assembler_option());
    append(expected, bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(hex(f.write(write_o65)), hex(expected));
    EXPECT_GE(most_o65_bytes(f.obj), expected.size());
    EXPECT_EQ(f.take_messages(), "");
}

TEST(O65Writer, WholeFileLayout)
{
    writer_fixture f;
    f.put(segment_id::text, 0x8000, {0xAD, 0x00, 0x80});
    f.fix(segment_id::text, reloc_class::word, segment_id::text, 0x8001);
    f.label(segment_id::text, "main", 0x8000);
    f.label(segment_id::text, "far", 0x123456); // exported with its low 16 bits
    f.label(segment_id::text, "inner", 0x8002, 1);
    f.put(segment_id::data, 0x10, {0x11, 0x22});
    f.ext(segment_id::data, reloc_class::word, 0x10, "ext");
    f.label(segment_id::data, "table", 0x10);
    f.put(segment_id::zero, 0x20, {0x00});
    f.label(segment_id::zero, "zp", 0x20);
    f.put(segment_id::bss, 0x300, {0x00, 0x00});
    f.label(segment_id::bss, "buf", 0x300);

    // tbase, tlen, dbase, dlen, bbase, blen, zbase, zlen, stack
    bytes expected = header_16({0x00, 0x80, 0x03, 0x00, 0x10, 0x00, 0x02, 0x00, 0x00, 0x03, 0x02, 0x00, 0x20, 0x00,
                                0x01, 0x00, 0x00, 0x00});
    append(expected, assembler_option());
    expected.push_back(0);
    // Only TEXT and DATA contribute bytes. ZERO and BSS appear in the header with base and length,
    // and their contents are not stored.
    append(expected, bytes{0xAD, 0x00, 0x80, 0x11, 0x22});
    append(expected, bytes{0x01, 0x00, 'e', 'x', 't', 0x00});
    append(expected, bytes(129, 0xFF)); // $8001 is $8002 from -1: 129 steps of 254, then 4
    // The type byte joins the class, $80 for word, with the segment, 2 for TEXT. The 0 after it
    // ends the table.
    append(expected, bytes{0x04, 0x82, 0x00});
    // Distances start from address -1 and not from the segment's base, so $10 gives $11. Segment 0
    // in the type byte means an undefined name, whose two-byte index follows.
    append(expected, bytes{0x11, 0x80, 0x00, 0x00, 0x00});
    append(expected, bytes{0x06, 0x00});
    // The labels are sorted by name within a scope, which puts far before main although it was
    // defined later, and inner from scope 1 follows. The byte behind each name is the segment: 2
    // TEXT, 3 DATA, 4 BSS, 5 ZERO.
    append(expected, bytes{'f', 'a', 'r', 0, 2, 0x56, 0x34, 'm', 'a', 'i', 'n', 0, 2, 0x00, 0x80});
    append(expected, bytes{'i', 'n', 'n', 'e', 'r', 0, 2, 0x02, 0x80});
    append(expected, bytes{'t', 'a', 'b', 'l', 'e', 0, 3, 0x10, 0x00, 'z', 'p', 0, 5, 0x20, 0x00});
    append(expected, bytes{'b', 'u', 'f', 0, 4, 0x00, 0x03});
    EXPECT_EQ(hex(f.write(write_o65)), hex(expected));
    EXPECT_EQ(f.take_messages(), "");
}

// The link option is seven bytes long, counting its own length byte: type 10, the kind, and the
// value in four bytes with the low byte first.
TEST(O65Writer, LinkOptionPrecedesAssemblerName)
{
    struct link_case {
        link_kind kind;
        std::uint32_t value;
        bytes option;
    };
    const link_case cases[] = {
        {link_kind::group, 5, {7, 10, 1, 0x05, 0x00, 0x00, 0x00}},
        {link_kind::page, 0x12345678, {7, 10, 2, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const link_case& c : cases) {
        writer_fixture f;
        set_link(f.obj, c.kind, c.value);
        const bytes file = f.write(write_o65);
        // The slices and indexes below need the file to be at least this long.
        ASSERT_GT(file.size(), HEADER_16 + 7 + 2);
        EXPECT_EQ(bytes(file.begin() + HEADER_16, file.begin() + HEADER_16 + 7), c.option);
        EXPECT_EQ(file[HEADER_16 + 7], 16);
        EXPECT_EQ(file[HEADER_16 + 8], 2);
    }
}

// A byte of 255 means to advance by 254 and read on, and any other byte ends the distance. So 254
// fits in one byte, 255 needs 255 and 1, and 508 is 254 + 254, written as 255 and 254.
TEST(O65Relocation, OffsetEncoding)
{
    const std::pair<std::uint64_t, bytes> cases[] = {
        {1, {1}},
        {254, {254}},
        {255, {255, 1}},
        {508, {255, 254}},
        {509, {255, 255, 1}},
    };
    // A structured binding cannot be captured portably by a lambda before C++20, hence the copy
    // made in the capture.
    for (const auto& [distance, encoded] : cases)
        EXPECT_EQ(capture_file([&, distance = distance](std::FILE* out) { write_relocation_offset(out, distance); }), encoded)
            << distance;
}

// When two entries share an address, the one processed later wins. That order goes by class, with
// externs after fixes, and not by the order of the calls: the seg entry at $30 replaces the low
// one although it was entered first.
TEST(O65Relocation, EntriesOfEveryClassInAddressOrder)
{
    writer_fixture f;
    constexpr auto text = segment_id::text;
    constexpr auto data = segment_id::data;
    // Pushed out of address order on purpose: the table sorts by address.
    f.fix(text, reloc_class::seg, data, 0x30, 0x1234);
    f.fix(text, reloc_class::low, text, 0x30); // replaced by the seg entry, which comes later
    f.fix(text, reloc_class::word, text, 0x20); // replaced by the extern at the same address
    f.fix(text, reloc_class::low, data, 0x00);
    f.fix(text, reloc_class::word, text, 0x01);
    f.fix(text, reloc_class::long_, data, 0x04);
    f.fix(text, reloc_class::high, text, 0x07, 0x34);
    f.fix(text, reloc_class::seg, data, 0x08, 0x9001);
    f.ext(text, reloc_class::low, 0x09, "a");
    f.ext(text, reloc_class::low, 0x20, "c");
    f.ext(text, reloc_class::word, 0x0A, "b");
    f.ext(text, reloc_class::long_, 0x0C, "c");
    f.ext(text, reloc_class::high, 0x0F, "a", 0x34);
    f.ext(text, reloc_class::seg, 0x10, "b", 0xCDEF);

    const undefined_list names = build_undefined_list(f.obj); // a 0, c 1, b 2
    const relocation_table table = build_relocation_table(f.seg(text), names);
    // Each row is the distance from the previous entry, the type byte, the name index for an
    // extern, and the kept bytes. High keeps one byte and seg two, with the low byte first. From
    // $10 to $20 the distance is $10.
    const bytes expected{
        0x01, 0x23,                         // $00 low, DATA
        0x01, 0x82,                         // $01 word, TEXT
        0x03, 0xC3,                         // $04 long, DATA
        0x03, 0x42, 0x34,                   // $07 high, TEXT, kept byte
        0x01, 0xA3, 0x01, 0x90,             // $08 seg, DATA, kept 16 bits
        0x01, 0x20, 0x00, 0x00,             // $09 low, a
        0x01, 0x80, 0x02, 0x00,             // $0A word, b
        0x02, 0xC0, 0x01, 0x00,             // $0C long, c
        0x03, 0x40, 0x00, 0x00, 0x34,       // $0F high, a
        0x01, 0xA0, 0x02, 0x00, 0xEF, 0xCD, // $10 seg, b
        0x10, 0x20, 0x01, 0x00,             // $20 low, c
        0x10, 0xA3, 0x34, 0x12,             // $30 seg, DATA
        0x00,
    };
    EXPECT_EQ(hex(capture_file([&](std::FILE* out) { write_relocation_table(f.obj.ctx.diag, table, out); })),
              hex(expected));
    EXPECT_EQ(f.take_messages(), "");
}

// Every list in address order, as a pass makes them, and addresses met in several lists
// or twice in one: the entry of the later list stays, or the later one in a list.
TEST(O65Relocation, LaterListOrLaterEntryWinsAnAddress)
{
    writer_fixture f;
    constexpr auto text = segment_id::text;
    constexpr auto data = segment_id::data;
    f.fix(text, reloc_class::low, text, 0x02);
    f.fix(text, reloc_class::low, data, 0x05); // replaced by the word entry
    f.fix(text, reloc_class::word, text, 0x05);
    f.fix(text, reloc_class::long_, data, 0x01);
    f.fix(text, reloc_class::long_, text, 0x09); // replaced by the extern
    f.ext(text, reloc_class::low, 0x09, "a");
    f.ext(text, reloc_class::word, 0x03, "b"); // replaced by the next one
    f.ext(text, reloc_class::word, 0x03, "a");

    const undefined_list names = build_undefined_list(f.obj); // a 0, b 1
    const relocation_table table = build_relocation_table(f.seg(text), names);
    const bytes expected{
        0x02, 0xC3,             // $01 long, DATA
        0x01, 0x22,             // $02 low, TEXT
        0x01, 0x80, 0x00, 0x00, // $03 word, a
        0x02, 0x82,             // $05 word, TEXT
        0x04, 0x20, 0x00, 0x00, // $09 low, a
        0x00,
    };
    EXPECT_EQ(hex(capture_file([&](std::FILE* out) { write_relocation_table(f.obj.ctx.diag, table, out); })),
              hex(expected));
}

// Addresses that differ in every part of their 32 bits, many of them repeated: the table
// holds each address once, the entry added last, in ascending order.
TEST(O65Relocation, TableKeepsTheLastEntryOfEachAddressInOrder)
{
    relocation_table table;
    std::map<std::uint32_t, std::uint16_t> expected;
    std::uint32_t state = 12345;
    for (std::uint16_t i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t address = (i % 3 == 0) ? (state >> 20) : state ^ (state << 7);
        relocation_entry entry;
        entry.kept_low = i;
        table.add(address, entry);
        expected[address] = i;
    }
    table.add(0xFFFFFFFF, {});
    table.add(0, {});
    expected[0xFFFFFFFF] = 0;
    expected[0] = 0;
    table.seal();
    ASSERT_EQ(table.size(), expected.size());
    auto want = expected.begin();
    for (const auto& [address, entry] : table) {
        EXPECT_EQ(address, want->first);
        EXPECT_EQ(entry.kept_low, want->second) << address;
        ++want;
    }
}

// Segments and classes are entered roughly backwards, so the result can only come from the order
// of the scan. A repeated name keeps its first number: w1 is met in TEXT as a word before DATA's
// low entry, and lo1 counts once.
TEST(O65Relocation, UndefinedNamesInFirstOccurrenceOrder)
{
    writer_fixture f;
    // Segments TEXT, DATA, ZERO, BSS; classes low, word, long, high, seg.
    f.ext(segment_id::bss, reloc_class::word, 0, "b1");
    f.ext(segment_id::zero, reloc_class::low, 0, "z1");
    f.ext(segment_id::data, reloc_class::word, 0, "d1");
    f.ext(segment_id::data, reloc_class::low, 0, "w1");
    f.ext(segment_id::text, reloc_class::seg, 0, "s1");
    f.ext(segment_id::text, reloc_class::high, 0, "h1");
    f.ext(segment_id::text, reloc_class::long_, 0, "l1");
    f.ext(segment_id::text, reloc_class::word, 0, "w1");
    f.ext(segment_id::text, reloc_class::low, 0, "lo1");
    f.ext(segment_id::text, reloc_class::low, 2, "lo1");

    const undefined_list names = build_undefined_list(f.obj);
    std::vector<std::string> order;
    for (const std::string* name : names.names)
        order.push_back(*name);
    EXPECT_EQ(order, (std::vector<std::string>{"lo1", "w1", "l1", "h1", "s1", "d1", "z1", "b1"}));
    EXPECT_EQ(names.index.at("h1"), 3u);
}

// Decodes one offset from `at`; returns the address it leads to from `previous`.
std::int64_t decode_offset(const bytes& file, std::size_t& at, std::int64_t previous)
{
    while (at < file.size() && file[at] == 255) {
        previous += 254;
        ++at;
    }
    // Input that runs out gives -2, which no unsigned 32-bit address can equal, so the caller's
    // comparison fails.
    return at < file.size() ? previous + file[at++] : -2;
}

// The reported number is the distance cut to a signed 32-bit value. From -1 to $7FFFFFFE it is
// $7FFFFFFF and still fits, one more turns it into -2147483648, and from -1 to $FFFFFFFF it is
// 2^32, which is cut to 0. The encoded bytes must nevertheless lead to the true address.
TEST(O65Relocation, DistancesBeyondSignedRangeAreReportedAndStillEncodedTruly)
{
    struct eep_case {
        std::vector<std::uint32_t> addresses;
        std::string messages;
    };
    const eep_case cases[] = {
        {{0x7FFFFFFE}, ""},
        {{0x7FFFFFFF}, "Eep, diff=-2147483648\n"},
        {{0x00, 0x80000000}, "Eep, diff=-2147483648\n"},
        {{0xFFFFFFFF}, "Eep, diff=0\n"},
    };
    for (const eep_case& c : cases) {
        SCOPED_TRACE(c.addresses.back());
        writer_fixture f;
        for (std::uint32_t address : c.addresses)
            f.fix(segment_id::text, reloc_class::word, segment_id::text, address);
        const relocation_table table = build_relocation_table(f.seg(segment_id::text), {});
        const bytes file =
            capture_file([&](std::FILE* out) { write_relocation_table(f.obj.ctx.diag, table, out); });
        EXPECT_EQ(f.take_messages(), c.messages);

        std::size_t at = 0;
        // Decoding starts from -1 like the encoder, in 64 bits, because the distance can reach
        // 2^32.
        std::int64_t address = -1;
        for (std::uint32_t expected : c.addresses) {
            address = decode_offset(file, at, address);
            EXPECT_EQ(address, expected);
            ASSERT_LT(at, file.size());
            EXPECT_EQ(file[at++], 0x82);
        }
        EXPECT_EQ(at + 1, file.size()); // only the closing 0 is left
    }
}

// Every name is different and has its own address, so count is also the number of undefined names.
void add_names(writer_fixture& f, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        f.ext(segment_id::text, reloc_class::low, i, "n" + std::to_string(i));
}

void add_labels(writer_fixture& f, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        f.label(segment_id::data, "l" + std::to_string(i), i);
}

// Four-byte fields are chosen as soon as one base, length or count exceeds $FFFF. The end of a
// segment does not matter: one byte at $FFFF has base $FFFF and length 1 and stays narrow. In
// ZERO, two stored bytes span $10000 addresses, and the gap counts.
TEST(O65Writer, ModeChoice)
{
    struct mode_case {
        const char* what;
        void (*build)(writer_fixture&);
        bool wide;
    };
    const mode_case cases[] = {
        {"empty", [](writer_fixture&) {}, false},
        {"byte at $FFFF", [](writer_fixture& f) { f.put(segment_id::text, 0xFFFF, {1}); }, false},
        {"length $FFFF", [](writer_fixture& f) { f.put(segment_id::text, 0, bytes(0xFFFF, 1)); }, false},
        {"TEXT base $10000", [](writer_fixture& f) { f.put(segment_id::text, 0x10000, {1}); }, true},
        {"DATA 65536 bytes", [](writer_fixture& f) { f.put(segment_id::data, 0, bytes(0x10000, 1)); }, true},
        {"BSS base $10000", [](writer_fixture& f) { f.put(segment_id::bss, 0x10000, {1}); }, true},
        {"ZERO from 0 to $FFFF",
         [](writer_fixture& f) {
             f.put(segment_id::zero, 0, {1});
             f.put(segment_id::zero, 0xFFFF, {1});
         },
         true},
        {"65535 names", [](writer_fixture& f) { add_names(f, 65535); }, false},
        {"65536 names", [](writer_fixture& f) { add_names(f, 65536); }, true},
        {"65535 labels", [](writer_fixture& f) { add_labels(f, 65535); }, false},
        {"65536 labels", [](writer_fixture& f) { add_labels(f, 65536); }, true},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The choice must be the same with the warning off and on, and only the message may
        // differ.
        for (bool warn : {false, true}) {
            writer_fixture f;
            if (warn)
                f.enable_warning("use32");
            c.build(f);
            const bytes file = f.write(write_o65);
            ASSERT_GT(file.size(), 8u);
            EXPECT_EQ(file[7], c.wide ? 0xB0 : 0x90);
            EXPECT_EQ(f.take_messages(), warn && c.wide ? "Warning: Writing a 32-bit object file\n" : "");
        }
    }
}

TEST(O65Writer, WideLayoutUsesFourByteFields)
{
    writer_fixture f;
    f.put(segment_id::text, 0x10000, {0xEA});
    f.label(segment_id::text, "x", 0x10000);
    f.ext(segment_id::text, reloc_class::word, 0x10000, "e");
    bytes expected{0x01, 0x00, 'o', '6', '5', 0x00, 0x00, 0xB0};
    append(expected, bytes{0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00}); // tbase, tlen
    append(expected, bytes(28, 0));                                            // d, b, z, stack
    append(expected, assembler_option());
    append(expected, bytes{0x00, 0xEA});
    append(expected, bytes{0x01, 0x00, 0x00, 0x00, 'e', 0x00});
    append(expected, bytes(258, 0xFF)); // $10000 + 1 = 258 * 254 + 5
    append(expected, bytes{0x05, 0x80, 0x00, 0x00, 0x00, 0x00});
    append(expected, bytes{0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x02, 0x00, 0x00, 0x01, 0x00});
    EXPECT_EQ(hex(f.write(write_o65)), hex(expected));
    EXPECT_GE(most_o65_bytes(f.obj), expected.size());
}

// From 0 to $FFFFFFFF are 2^32 bytes, one more than a four-byte length can express, so the length
// is held at $FFFFFFFF.
TEST(O65Writer, SegmentSpanningAllAddressesLosesOnlyItsTopByte)
{
    writer_fixture f;
    f.put(segment_id::bss, 0, {0});
    f.put(segment_id::bss, 0xFFFFFFFF, {0});
    const bytes file = f.write(write_o65);
    EXPECT_EQ(f.take_messages(), "Error: The BSS segment spans $100000000 bytes, more than an O65 file can hold; "
                                 "its byte at $FFFFFFFF is left out\n");
    ASSERT_GT(file.size(), 32u);
    EXPECT_EQ(file[7], 0xB0);
    // Eight bytes of marker and mode and four fields for TEXT and DATA come first, which puts the
    // base and length of BSS at 24.
    EXPECT_EQ(bytes(file.begin() + 24, file.begin() + 32), (bytes{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The image starts at the first stored address, 2, and ends at the last, 6, giving five bytes with
// zeros at 3 and 4. A limit may cut it inside a run or a gap, but a larger one adds no padding,
// and an empty store gives nothing.
TEST(SegmentImage, StreamsRunsWithZeroGapsUpToALimit)
{
    byte_store store;
    store_byte(store, 2, 0xAA);
    store_byte(store, 5, 0xBB);
    store_byte(store, 6, 0xCC);
    auto image = [&](std::uint64_t limit) {
        return capture_file([&](std::FILE* out) { write_image(store, out, limit); });
    };
    EXPECT_EQ(image(image_length(store)), (bytes{0xAA, 0, 0, 0xBB, 0xCC}));
    EXPECT_EQ(image(4), (bytes{0xAA, 0, 0, 0xBB}));
    EXPECT_EQ(image(2), (bytes{0xAA, 0}));
    EXPECT_EQ(image(100), (bytes{0xAA, 0, 0, 0xBB, 0xCC}));
    EXPECT_EQ(capture_file([&](std::FILE* out) { write_image(byte_store{}, out, 10); }), bytes{});
}

TEST(O65Writer, NamesBeyondTwoByteIndexAreReportedAndLeftOut)
{
    writer_fixture f;
    for (std::uint32_t i = 0; i <= 0x10000; ++i)
        f.ext(segment_id::text, reloc_class::low, i, "n" + std::to_string(i));
    const undefined_list names = build_undefined_list(f.obj);
    const relocation_table table = build_relocation_table(f.seg(segment_id::text), names);
    EXPECT_EQ(table.size(), 0x10000u);
    EXPECT_EQ(table.count(0x10000), 0u);
    EXPECT_GE(most_o65_bytes(f.obj), f.write(write_o65).size());
    EXPECT_EQ(f.take_messages(), "Error: Relocation entries can refer to only the first 65536 undefined names; "
                                 "references to the other 1 names are left out\n");
}

} // namespace
} // namespace kestrel
