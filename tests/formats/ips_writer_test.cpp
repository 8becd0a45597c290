/*
 * Objects built in a writer_fixture are passed through write_ips, and the resulting bytes are
 * compared with records spelled out by hand. Helper patch puts the expected records between the
 * header and the trailer. Diagnostics collect in the fixture while writing, so they are taken
 * after the write. The cases separate two outcomes of an error: data at a troublesome address is
 * reported but still written, while a symbol record that the format cannot express is reported and
 * left out.
 */
#include "writer_fixture.hpp"

#include "assembler/formats/ips_writer.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::append;
using testing::bytes;
using testing::hex;
using testing::writer_fixture;

bytes patch(const bytes& records)
{
    bytes out;
    append(out, std::string("PATCH"));
    append(out, records);
    append(out, std::string("EOF"));
    return out;
}

TEST(IpsWriter, EmptyObjectIsHeaderAndTrailer)
{
    writer_fixture f;
    EXPECT_EQ(f.write(write_ips), patch({}));
    EXPECT_EQ(f.take_messages(), "");
}

TEST(IpsWriter, LongRunIsCutIntoPiecesAtFoldedAddresses)
{
    writer_fixture f;
    bytes run(45000);
    // The pattern repeats every 256 bytes, and 20000 is 32 more than a multiple of 256, so a
    // second piece that started again at the front of the run would not match.
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i] = static_cast<std::uint8_t>(i * 7);
    // Only the low 22 bits of an address are written, so $C00000 becomes 0 and each piece's
    // written address is also its index into run.
    f.put(segment_id::text, 0xC00000, run);
    const bytes file = f.write(write_ips);
    // Five bytes of header, three records with five bytes of address and length each, the data,
    // and three bytes of trailer.
    ASSERT_EQ(file.size(), 5 + 3 * 5 + 45000 + 3);

    const std::pair<std::uint32_t, std::uint32_t> pieces[] = {{0x000000, 20000}, {0x004E20, 20000}, {0x009C40, 5000}};
    std::size_t at = 5;
    for (const auto& [address, length] : pieces) {
        SCOPED_TRACE(address);
        // A record starts with a three-byte address and a two-byte length, both with the high byte
        // first.
        EXPECT_EQ(bytes(file.begin() + at, file.begin() + at + 5),
                  (bytes{static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                         static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(length >> 8),
                         static_cast<std::uint8_t>(length)}));
        at += 5;
        EXPECT_TRUE(std::equal(file.begin() + at, file.begin() + at + length, run.begin() + address));
        at += length;
    }
    EXPECT_EQ(f.take_messages(), "");
}

// Within a segment the labels come first, then the externs by class (low, word, long) whatever
// their order of entry or address, and then the data.
TEST(IpsWriter, SymbolRecordsBeforeDataInSegmentOrder)
{
    writer_fixture f;
    f.put(segment_id::text, 0x8003, {0x00, 0x00});
    f.label(segment_id::text, "start", 0xC08000);
    f.label(segment_id::text, "inner", 0x12, 1); // later key, written after "start"
    f.ext(segment_id::text, reloc_class::long_, 0x8010, "l");
    f.ext(segment_id::text, reloc_class::word, 0x8003, "w");
    f.ext(segment_id::text, reloc_class::low, 0xFF8005, "b");
    f.label(segment_id::zero, "z", 0x10);
    f.put(segment_id::bss, 0x20, {0xAB});
    f.label(segment_id::bss, "s", 0x20);

    // Record address 2 marks a label. The length 9 covers five letters, the closing 0 and a
    // three-byte value, which has its low byte first, unlike the record header. $C08000 is folded
    // to $008000.
    bytes records{0x00, 0x00, 0x02, 0x00, 0x09, 's', 't', 'a', 'r', 't', 0x00, 0x00, 0x80, 0x00};
    append(records, bytes{0x00, 0x00, 0x02, 0x00, 0x09, 'i', 'n', 'n', 'e', 'r', 0x00, 0x12, 0x00, 0x00});
    // Record address 1 marks an extern, whose value is followed by its size in bytes: 1, 2 or 3.
    // $FF8005 is folded to $3F8005 and stored as 05 80 3F.
    append(records, bytes{0x00, 0x00, 0x01, 0x00, 0x06, 'b', 0x00, 0x05, 0x80, 0x3F, 0x01});
    append(records, bytes{0x00, 0x00, 0x01, 0x00, 0x06, 'w', 0x00, 0x03, 0x80, 0x00, 0x02});
    append(records, bytes{0x00, 0x00, 0x01, 0x00, 0x06, 'l', 0x00, 0x10, 0x80, 0x00, 0x03});
    append(records, bytes{0x00, 0x80, 0x03, 0x00, 0x02, 0x00, 0x00});
    // BSS before ZERO
    append(records, bytes{0x00, 0x00, 0x02, 0x00, 0x05, 's', 0x00, 0x20, 0x00, 0x00});
    append(records, bytes{0x00, 0x00, 0x20, 0x00, 0x01, 0xAB});
    append(records, bytes{0x00, 0x00, 0x02, 0x00, 0x05, 'z', 0x00, 0x10, 0x00, 0x00});
    EXPECT_EQ(hex(f.write(write_ips)), hex(patch(records)));
    EXPECT_EQ(f.take_messages(), "");
}

// The messages follow the class order, high before seg, although the seg extern was entered first.
// The segment's data is written all the same.
TEST(IpsWriter, HighAndSegExternsAreReportedAndGetNoRecord)
{
    writer_fixture f;
    f.put(segment_id::data, 0x10, {0x12, 0x00});
    f.ext(segment_id::data, reloc_class::seg, 0x11, "s");
    f.ext(segment_id::data, reloc_class::high, 0x10, "h", 0x34);
    EXPECT_EQ(hex(f.write(write_ips)), hex(patch({0x00, 0x00, 0x10, 0x00, 0x02, 0x12, 0x00})));
    EXPECT_EQ(f.take_messages(), "Error: Hi-byte-type externs aren't supported in IPS format.\n"
                                 "Error: Segment-type externs aren't supported in IPS format.\n");
}

// The check for $454F46, the bytes of the trailer "EOF", and the size check go by the address
// before folding, while the reserved addresses 1 and 2 are also recognised after it. $1000001
// therefore earns two messages, and $400000 folds to 0 without one.
TEST(IpsWriter, AddressesReadersWouldMisreadAreReportedAndStillWritten)
{
    struct address_case {
        std::uint32_t address;
        std::uint32_t written;
        std::string messages;
    };
    const address_case cases[] = {
        {0x454F46, 0x054F46, "Error: IPS doesn't allow patches that go to $454F46\n"},
        {0x000001, 0x000001, "Error: Address $1 is reserved for IPS_ADDRESS_EXTERN\n"},
        {0x000002, 0x000002, "Error: Address $2 is reserved for IPS_ADDRESS_GLOBAL\n"},
        {0x1000000, 0x000000, "Error: Address $1000000 is too big for IPS format\n"},
        {0x400001, 0x000001, "Error: Address $400001 folds onto $1, reserved for IPS_ADDRESS_EXTERN\n"},
        {0xC00002, 0x000002, "Error: Address $C00002 folds onto $2, reserved for IPS_ADDRESS_GLOBAL\n"},
        {0x1000001, 0x000001,
         "Error: Address $1000001 is too big for IPS format\n"
         "Error: Address $1000001 folds onto $1, reserved for IPS_ADDRESS_EXTERN\n"},
        {0x400000, 0x000000, ""},
        {0xC00003, 0x000003, ""},
        {0xFFFFFF, 0x3FFFFF, ""},
    };
    for (const address_case& c : cases) {
        SCOPED_TRACE(c.address);
        writer_fixture f;
        f.put(segment_id::text, c.address, {0x5A});
        const bytes record{static_cast<std::uint8_t>(c.written >> 16), static_cast<std::uint8_t>(c.written >> 8),
                           static_cast<std::uint8_t>(c.written), 0x00, 0x01, 0x5A};
        EXPECT_EQ(hex(f.write(write_ips)), hex(patch(record)));
        EXPECT_EQ(f.take_messages(), c.messages);
    }
}

TEST(IpsWriter, EveryPieceOfARunIsChecked)
{
    writer_fixture f;
    // The run is one byte longer than a piece, so its second piece is a single byte exactly at
    // $454F46. A check of the run's start alone would miss it.
    f.put(segment_id::text, 0x454F46 - IPS_DATA_PIECE, bytes(IPS_DATA_PIECE + 1, 0));
    f.write(write_ips);
    EXPECT_EQ(f.take_messages(), "Error: IPS doesn't allow patches that go to $454F46\n");
}

TEST(IpsWriter, SymbolRecordsTooLongForTheLengthFieldAreReportedAndLeftOut)
{
    // Besides the name, a label record holds the closing 0 and three address bytes, and an extern
    // record one size byte more. These names fill a record exactly, and one more letter is too
    // much.
    const std::string longest_global(IPS_MAX_RECORD - 4, 'g');
    const std::string longest_extern(IPS_MAX_RECORD - 5, 'e');
    writer_fixture f;
    f.label(segment_id::text, longest_global, 0);
    f.label(segment_id::text, longest_global + "x", 0);
    f.ext(segment_id::text, reloc_class::word, 0, longest_extern);
    f.ext(segment_id::text, reloc_class::word, 0, longest_extern + "x");
    const bytes file = f.write(write_ips);
    // Only the two names that fit leave a record, each of full length behind its five bytes of
    // address and length.
    EXPECT_EQ(file.size(), 5 + 2 * (5 + IPS_MAX_RECORD) + 3);
    EXPECT_EQ(f.take_messages(),
              "Error: Symbol name of 65532 bytes is too long for an IPS record: 'gggggggggggggggggggggggggggggggg...'\n"
              "Error: Symbol name of 65531 bytes is too long for an IPS record: 'eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee...'\n");
}

TEST(IpsWriter, LinkIsIgnoredWithAWarning)
{
    writer_fixture f;
    set_link(f.obj, link_kind::page, 3);
    EXPECT_EQ(f.write(write_ips), patch({}));
    EXPECT_EQ(f.take_messages(), "Warning: IPS file is never relocated - .link statement ignored.\n");
}

} // namespace
} // namespace kestrel
