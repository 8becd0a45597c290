/*
 * Checks a sparse byte store that keeps its content as runs, a map from start address to
 * consecutive bytes. Stores that touch or overlap a run must end up in one run, while unwritten
 * addresses split runs and read as zero. Some tests fill a store directly; others emit through an
 * object, which stores into the current segment and moves its position along. The edges of the
 * 32-bit address space get cases of their own.
 */
#include "assembler/object/byte_store.hpp"

#include "object_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using bytes = std::vector<std::uint8_t>;

// The 32-bit address wraps, so values that pass 0xFFFFFFFF go on at address 0.
void store_all(byte_store& store, std::uint32_t address, const bytes& values)
{
    for (std::uint8_t value : values)
        store_byte(store, address++, value);
}

TEST(ByteStore, EmptyStoreHasNoExtent)
{
    testing::object_fixture f;
    // Moving the position stores nothing; the segment stays empty until a byte is emitted.
    set_position(f.obj, 0x8000);
    const byte_store& store = current_segment(f.obj).content;
    EXPECT_EQ(lowest_address(store), 0u);
    EXPECT_EQ(end_address(store), 0u);
    EXPECT_TRUE(flatten(store).empty());
    EXPECT_EQ(next_run(store, 0).length, 0u);
    EXPECT_EQ(read_byte(store, 0x8000), 0);
}

TEST(ByteStore, EmittingFrontToBackMakesOneRun)
{
    testing::object_fixture f;
    set_position(f.obj, 0x8000);
    for (std::uint8_t b : {1, 2, 3})
        emit_byte(f.obj, b);
    const byte_store& store = current_segment(f.obj).content;
    ASSERT_EQ(store.runs.size(), 1u);
    EXPECT_EQ(lowest_address(store), 0x8000u);
    EXPECT_EQ(end_address(store), 0x8003u);
    EXPECT_EQ(flatten(store), (bytes{1, 2, 3}));
    EXPECT_EQ(current_position(f.obj), 0x8003u);
}

TEST(ByteStore, GapsReadAsZeroAndSplitRuns)
{
    byte_store store;
    store_byte(store, 0x10, 0xAA);
    store_byte(store, 0x20, 0xBB);
    ASSERT_EQ(store.runs.size(), 2u);
    // The extent runs from 0x10 to 0x20 inclusive, which makes 0x11 bytes with the gap filled by
    // zeros.
    bytes expected(0x11, 0);
    expected.front() = 0xAA;
    expected.back() = 0xBB;
    EXPECT_EQ(flatten(store), expected);
    EXPECT_EQ(read_byte(store, 0x15), 0);

    // The search includes the given address itself and skips runs that start below it; a length of
    // 0 means that no run is left.
    EXPECT_EQ(next_run(store, 0x10).start, 0x10u);
    EXPECT_EQ(next_run(store, 0x11).start, 0x20u);
    EXPECT_EQ(next_run(store, 0x11).length, 1u);
    EXPECT_EQ(next_run(store, 0x21).length, 0u);
}

TEST(ByteStore, OverwriteKeepsLength)
{
    byte_store store;
    store_all(store, 0x100, {1, 2, 3, 4});
    // These land on 0x101 and 0x102, inside the run, so they replace 2 and 3 and leave the 4
    // alone.
    store_all(store, 0x101, {9, 8});
    ASSERT_EQ(store.runs.size(), 1u);
    EXPECT_EQ(store.runs.at(0x100), (bytes{1, 9, 8, 4}));
}

TEST(ByteStore, RunsMergeWhenTheyTouch)
{
    byte_store store;
    store_all(store, 0x100, {1, 2});
    store_byte(store, 0xFF, 7); // just before: new run merged with the following one
    ASSERT_EQ(store.runs.size(), 1u);
    EXPECT_EQ(store.runs.at(0xFF), (bytes{7, 1, 2}));

    // With 0x104 stored first, 0x102 and 0x103 are free between the runs, and filling the last of
    // them has to join both sides.
    store_byte(store, 0x104, 5);
    store_byte(store, 0x102, 3); // extends the first run up to the second: one run again
    store_byte(store, 0x103, 4);
    ASSERT_EQ(store.runs.size(), 1u);
    EXPECT_EQ(store.runs.at(0xFF), (bytes{7, 1, 2, 3, 4, 5}));
}

TEST(ByteStore, BytesInRangeClipsRuns)
{
    byte_store store;
    store_all(store, 0x10, {1, 2, 3, 4});
    store_all(store, 0x18, {5, 6});
    // The range covers 0x12 to 0x19: the tail of the first run, four zeros for the gap at 0x14 to
    // 0x17, then both bytes of the second run.
    EXPECT_EQ(bytes_in_range(store, 0x12, 8), (bytes{3, 4, 0, 0, 0, 0, 5, 6}));
    EXPECT_EQ(bytes_in_range(store, 0x19, 3), (bytes{6, 0, 0}));
    EXPECT_EQ(bytes_in_range(store, 0x00, 2), (bytes{0, 0}));
    EXPECT_TRUE(bytes_in_range(store, 0x11, 0).empty());
}

TEST(ByteStore, TopOfAddressSpaceEndsRunAndPositionWraps)
{
    testing::object_fixture f;
    set_position(f.obj, 0xFFFFFFFE);
    for (std::uint8_t b : {1, 2, 3})
        emit_byte(f.obj, b);
    const byte_store& store = current_segment(f.obj).content;
    EXPECT_EQ(current_position(f.obj), 1u);
    ASSERT_EQ(store.runs.size(), 2u); // the byte at 0 does not join the run ending at 2^32
    EXPECT_EQ(store.runs.at(0), (bytes{3}));
    EXPECT_EQ(store.runs.at(0xFFFFFFFE), (bytes{1, 2}));
    // The end is one past the last byte and needs more than 32 bits here; cut to 32 it would be 0,
    // the same as for an empty store.
    EXPECT_EQ(end_address(store), 0x100000000u);
    EXPECT_EQ(read_byte(store, 0xFFFFFFFF), 2);
    EXPECT_EQ(bytes_in_range(store, 0xFFFFFFFD, 3), (bytes{0, 1, 2}));
    // This address lies inside the run that starts at 0xFFFFFFFE, but next_run looks for the start
    // of a run, and none follows.
    EXPECT_EQ(next_run(store, 0xFFFFFFFF).length, 0u);
}

// A block stores what as many single stores would: over existing bytes, joining the
// run after it, and wrapping at the top of the address space.
TEST(ByteStore, BlockStoresAsSingleStoresWould)
{
    const bytes block{1, 2, 3, 4, 5};
    // Five bytes from 0x0F cover the first run from before its start, from 0x12 they overlap its
    // end and touch the run at 0x17, and from 0x16 they cover that run. From 0xFFFFFFFD three
    // bytes fit below 2^32 and two go to 0 and 1.
    for (const std::uint32_t at : {0x0Fu, 0x10u, 0x12u, 0x16u, 0xFFFFFFFDu}) {
        byte_store one_by_one;
        byte_store at_once;
        for (byte_store* store : {&one_by_one, &at_once}) {
            store_all(*store, 0x10, bytes{9, 9, 9});
            store_all(*store, 0x17, bytes{8});
        }
        store_all(one_by_one, at, block);
        store_bytes(at_once, at, block.data(), block.size());
        EXPECT_EQ(at_once.runs, one_by_one.runs) << at;
    }
    testing::object_fixture f;
    emit_bytes(f.obj, block.data(), block.size());
    EXPECT_EQ(current_position(f.obj), 5u);
    EXPECT_EQ(current_segment(f.obj).content.runs.at(0), block);
}

TEST(ByteStore, FirstStoredAddressOfARange)
{
    byte_store store;
    store_all(store, 0x10, bytes{1, 2});
    store_all(store, 0x20, bytes{3});
    struct range_case {
        std::uint32_t address;
        std::size_t count;
        bool stored;
        std::uint32_t first;
    };
    // The range ends before address + count: 0x10 bytes from 0 stop at 0x0F and find nothing,
    // while 0x11 bytes reach the run at 0x10. A start inside a run is its own first stored
    // address.
    const range_case cases[] = {
        {0x00, 0x10, false, 0}, {0x00, 0x11, true, 0x10}, {0x11, 1, true, 0x11}, {0x12, 0x0E, false, 0},
        {0x12, 0x0F, true, 0x20}, {0x21, 100, false, 0},  {0x10, 0, false, 0},
    };
    for (const range_case& c : cases) {
        std::uint32_t first = 0;
        EXPECT_EQ(first_stored(store, c.address, c.count, first), c.stored) << c.address << " " << c.count;
        if (c.stored) {
            EXPECT_EQ(first, c.first) << c.address << " " << c.count;
        }
    }
}

} // namespace
} // namespace kestrel
