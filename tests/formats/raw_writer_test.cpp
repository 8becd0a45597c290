/*
 * Checks the flat file that write_raw makes of an object, and the messages it gives on the way.
 * The fixture puts bytes, labels and extern references straight into the object, then runs the
 * writer on a temporary file and hands back its bytes. Messages are compared after the write,
 * since the writer produces them.
 */
#include "writer_fixture.hpp"

#include "assembler/formats/raw_writer.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::bytes;
using testing::hex;
using testing::writer_fixture;

TEST(RawWriter, SegmentsFollowEachOtherWithGapsFilled)
{
    writer_fixture f;
    f.put(segment_id::text, 0, {0x01, 0x02});
    f.put(segment_id::text, 4, {0x03});
    f.put(segment_id::data, 0, {0x04});
    // Zero is filled before bss, yet 05 comes out ahead of 06: the file order is text, data, bss,
    // zero, whatever the order of the calls.
    f.put(segment_id::zero, 0, {0x06});
    f.put(segment_id::bss, 0, {0x05});
    EXPECT_EQ(hex(f.write(write_raw)), hex({0x01, 0x02, 0x00, 0x00, 0x03, 0x04, 0x05, 0x06}));
    EXPECT_EQ(f.take_messages(), "");
}

TEST(RawWriter, WarningsAndErrorsPerSegmentInOrder)
{
    writer_fixture f;
    set_link(f.obj, link_kind::group, 1);
    f.put(segment_id::text, 0x8000, {0xAA, 0xBB});
    // Added in another order than the expected messages, which run word, low, high, long, seg.
    for (reloc_class cls : {reloc_class::seg, reloc_class::long_, reloc_class::high, reloc_class::low,
                            reloc_class::word})
        f.ext(segment_id::text, cls, 0x8000, "x");
    f.ext(segment_id::text, reloc_class::word, 0x8001, "y"); // one message per class
    f.label(segment_id::text, "main", 0x8000);
    f.seg(segment_id::zero).label_table[1]; // left empty by a closed scope: still counts
    f.put(segment_id::bss, 0x10, {0xCC});
    f.ext(segment_id::bss, reloc_class::low, 0x10, "z");

    // The start addresses $8000 and $10 bring warnings but no padding, so CC follows BB directly.
    EXPECT_EQ(hex(f.write(write_raw)), hex({0xAA, 0xBB, 0xCC}));
    // Zero holds no bytes, so it gets a label warning but none about an origin.
    EXPECT_EQ(f.take_messages(),
              "Warning: RAW file is never relocated - .link statement ignored.\n"
              "Error: 16-bit externs aren't supported in RAW format.\n"
              "Error: Lo-byte-type externs aren't supported in RAW format.\n"
              "Error: Hi-byte-type externs aren't supported in RAW format.\n"
              "Error: 24-bit externs aren't supported in RAW format.\n"
              "Error: Segment-type externs aren't supported in RAW format.\n"
              "Warning: Labels are not written into a RAW file.\n"
              "Warning: RAW file has no 'origin', but we're writing a segment that is supposed to have origin of "
              "$8000.\n"
              "Error: Lo-byte-type externs aren't supported in RAW format.\n"
              "Warning: RAW file has no 'origin', but we're writing a segment that is supposed to have origin of "
              "$10.\n"
              "Warning: Labels are not written into a RAW file.\n");
}

} // namespace
} // namespace kestrel
