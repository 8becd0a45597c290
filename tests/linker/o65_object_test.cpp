#include "linker/o65_object.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using bytes = std::vector<std::uint8_t>;

constexpr auto TEXT = segment_id::text;
constexpr auto DATA = segment_id::data;
constexpr auto ZERO = segment_id::zero;
constexpr auto BSS = segment_id::bss;

constexpr std::size_t index_of(reloc_class cls) { return static_cast<std::size_t>(cls); }

// One application of an amount to the bytes between two guard bytes $EE.
struct arithmetic_case {
    const char* what;
    reloc_class cls;
    bytes before;
    std::uint32_t extra;
    std::uint32_t amount;
    bytes after;
};

TEST(RelocationArithmetic, EveryClass)
{
    const arithmetic_case cases[] = {
        // $1234 + $C27000 = $C28234, of which the word keeps $8234.
        {"word keeps 16 bits", reloc_class::word, {0x34, 0x12}, 0, 0xC27000, {0x34, 0x82}},
        {"word wraps", reloc_class::word, {0xFF, 0xFF}, 0, 1, {0x00, 0x00}},
        {"low wraps", reloc_class::low, {0xF0}, 0, 0x120, {0x10}},
        {"high takes the carry of the kept byte", reloc_class::high, {0x12}, 0xF0, 0x20, {0x13}},
        {"high without carry", reloc_class::high, {0x12}, 0x10, 0x20, {0x12}},
        {"high of a large amount", reloc_class::high, {0x00}, 0x00, 0xC28000, {0x80}},
        {"seg takes the carry of the kept word", reloc_class::seg, {0x00}, 0x9001, 0x7000, {0x01}},
        {"seg of a bank address", reloc_class::seg, {0x00}, 0x1234, 0xC28000, {0xC2}},
        {"long", reloc_class::long_, {0x05, 0x00, 0x00}, 0, 0xC01234, {0x39, 0x12, 0xC0}},
        {"long wraps at 24 bits", reloc_class::long_, {0xFF, 0xFF, 0xFF}, 0, 2, {0x01, 0x00, 0x00}},
        {"negative amount", reloc_class::word, {0x00, 0x10}, 0, 0xFFFFF000, {0x00, 0x00}},
    };
    for (const arithmetic_case& c : cases) {
        SCOPED_TRACE(c.what);
        o65_segment seg;
        seg.base = 0x8000;
        seg.bytes = {0xEE};
        seg.bytes.insert(seg.bytes.end(), c.before.begin(), c.before.end());
        seg.bytes.push_back(0xEE);
        EXPECT_TRUE(apply_relocation(seg, c.cls, 0x8001, c.extra, c.amount));
        bytes expected{0xEE};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back(0xEE);
        EXPECT_EQ(seg.bytes, expected);
    }
}

TEST(RelocationArithmetic, EntriesNotWhollyInsideTheBytesChangeNothing)
{
    struct position_case {
        std::uint32_t base;
        reloc_class cls;
        std::uint32_t position;
        bool fits;
    };
    const position_case cases[] = {
        {0x1000, reloc_class::low, 0x0FFF, false},  // index wraps to $FFFFFFFF
        {0x1000, reloc_class::low, 0x1003, true},   // the last byte
        {0x1000, reloc_class::low, 0x1004, false},  // one past the end
        {0x1000, reloc_class::word, 0x1003, false}, // second byte past the end
        {0x1000, reloc_class::long_, 0x1001, true}, // the last three bytes
        {0x1000, reloc_class::long_, 0x1002, false},
        {0x1000, reloc_class::long_, 0xFFFFFFFF, false},
        {0xFFFFFFFE, reloc_class::word, 0x00000000, true}, // index 2, modulo 2^32
        {0xFFFFFFFE, reloc_class::word, 0x00000001, false},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.position);
        o65_segment seg;
        seg.base = c.base;
        seg.bytes = {1, 2, 3, 4};
        const bytes before = seg.bytes;
        EXPECT_EQ(apply_relocation(seg, c.cls, c.position, 0, 1), c.fits);
        EXPECT_EQ(reloc_fits(seg, c.cls, c.position), c.fits);
        if (!c.fits) {
            EXPECT_EQ(seg.bytes, before);
        }
    }
    o65_segment empty;
    EXPECT_FALSE(apply_relocation(empty, reloc_class::low, 0, 0, 1));
}

// TEXT at $1000 with a word entry at $1000 that refers to TEXT itself, DATA with a word
// entry at its own $20 that refers to TEXT, and a TEXT entry that refers to DATA.
o65_object two_segment_object()
{
    o65_object obj;
    o65_segment& text = *segment_of(obj, TEXT);
    text.base = 0x1000;
    text.bytes = {0x34, 0x12, 0x20, 0x00, 0x00};
    text.segment_relocs[index_of(reloc_class::word)].push_back({TEXT, 0x1000, 0});
    text.segment_relocs[index_of(reloc_class::word)].push_back({DATA, 0x1002, 0});
    text.symbols["start"] = 0x1000;
    o65_segment& data = *segment_of(obj, DATA);
    data.base = 0x20;
    data.bytes = {0x01, 0x10};
    data.segment_relocs[index_of(reloc_class::word)].push_back({TEXT, 0x20, 0});
    data.symbols["table"] = 0x20;
    return obj;
}

TEST(RelocateSegment, PatchesEveryReferenceToTheMovedSegmentAndMovesItsOwnEntries)
{
    o65_object obj = two_segment_object();
    add_external_reloc(obj, TEXT, 1, "ext", 0x1004);
    relocate_segment(obj, TEXT, 0xC28000);

    const o65_segment& text = *segment_of(obj, TEXT);
    // Moved by $C27000: $1234 becomes $C28234, kept to 16 bits. (Adding the new base
    // itself, as if positions counted from the segment's first byte, would give $9234.)
    EXPECT_EQ(text.bytes, (bytes{0x34, 0x82, 0x20, 0x00, 0x00}));
    EXPECT_EQ(text.base, 0xC28000u);
    EXPECT_EQ(text.symbols.at("start"), 0xC28000u);
    EXPECT_EQ(text.segment_relocs[index_of(reloc_class::word)][0].position, 0xC28000u);
    EXPECT_EQ(text.segment_relocs[index_of(reloc_class::word)][1].position, 0xC28002u);

    const o65_segment& data = *segment_of(obj, DATA);
    EXPECT_EQ(data.bytes, (bytes{0x01, 0x80})); // $1001 + $7000
    EXPECT_EQ(data.base, 0x20u);                 // patched, not moved
    EXPECT_EQ(data.segment_relocs[index_of(reloc_class::word)][0].position, 0x20u);
    EXPECT_EQ(data.symbols.at("table"), 0x20u);

    // The moved entries still find their bytes: the external lands on the last byte.
    define_external(obj, "ext", 0x42);
    EXPECT_EQ(text.bytes[4], 0x42);

    // Moving DATA afterwards patches the TEXT word that refers to it.
    relocate_segment(obj, DATA, 0x120);
    EXPECT_EQ(text.bytes[2], 0x20);
    EXPECT_EQ(text.bytes[3], 0x01);
    EXPECT_EQ(data.bytes, (bytes{0x01, 0x80}));
    EXPECT_EQ(data.symbols.at("table"), 0x120u);
}

TEST(RelocateSegment, EntriesOutsideTheBytesAreSkipped)
{
    o65_object obj;
    o65_segment& text = *segment_of(obj, TEXT);
    text.base = 0x100;
    text.bytes = {0x00, 0x00};
    text.segment_relocs[index_of(reloc_class::long_)].push_back({TEXT, 0x100, 0}); // one byte short
    text.segment_relocs[index_of(reloc_class::low)].push_back({TEXT, 0x50, 0});    // before the start
    text.segment_relocs[index_of(reloc_class::low)].push_back({TEXT, 0x101, 0});
    relocate_segment(obj, TEXT, 0x105);
    EXPECT_EQ(text.bytes, (bytes{0x00, 0x05}));
}

// TEXT holds a long external to "far" ($05 $00 $00), a word to "near" and a high to "far".
o65_object object_with_externals()
{
    o65_object obj;
    o65_segment& text = *segment_of(obj, TEXT);
    text.base = 0x8000;
    text.bytes = {0x05, 0x00, 0x00, 0x10, 0x00, 0x12};
    add_undefined_name(obj, "far");
    add_undefined_name(obj, "near");
    text.external_relocs[index_of(reloc_class::long_)].push_back({0x8000, 0, 0});
    text.external_relocs[index_of(reloc_class::word)].push_back({0x8003, 0, 1});
    text.external_relocs[index_of(reloc_class::high)].push_back({0x8005, 0xF0, 0});
    o65_segment& data = *segment_of(obj, DATA);
    data.bytes = {0x00};
    data.external_relocs[index_of(reloc_class::low)].push_back({0, 0, 1});
    return obj;
}

TEST(DefineExternal, PatchesEveryEntryOfTheNameOnce)
{
    o65_object obj = object_with_externals();
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"far", "near"}));

    define_external(obj, "far", 0xC01234);
    const o65_segment& text = *segment_of(obj, TEXT);
    EXPECT_EQ(text.bytes, (bytes{0x39, 0x12, 0xC0, 0x10, 0x00, 0x25})); // high: $12F0 + $C01234 = $C02524
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"near"}));
    EXPECT_EQ(obj.undefined.value_of_index.at(0), 0xC01234u);

    // A second value for the same name, or a name that is not in the table, changes nothing.
    define_external(obj, "far", 0x1000);
    define_external(obj, "missing", 0x1000);
    EXPECT_EQ(text.bytes, (bytes{0x39, 0x12, 0xC0, 0x10, 0x00, 0x25}));
    EXPECT_EQ(obj.undefined.value_of_index.at(0), 0xC01234u);
    EXPECT_EQ(obj.undefined.index_of_name.count("missing"), 0u);
}

TEST(DefineExternal, SeveralNamesAtOnceMatchOneByOne)
{
    o65_object together = object_with_externals();
    define_externals(together, {{0, 0xC01234}, {1, 0x0102}, {7, 0x55}}); // index 7 names nothing
    o65_object apart = object_with_externals();
    define_external(apart, "near", 0x0102);
    define_external(apart, "far", 0xC01234);

    for (std::size_t s = 0; s < together.segments.size(); ++s)
        EXPECT_EQ(together.segments[s].bytes, apart.segments[s].bytes);
    EXPECT_EQ(segment_of(together, DATA)->bytes, bytes{0x02});
    EXPECT_TRUE(undefined_names(together).empty());
    EXPECT_EQ(together.undefined.value_of_index, apart.undefined.value_of_index);
}

TEST(AddExternalReloc, WidthChoosesTheClassAndNamesGetTheNextIndex)
{
    o65_object obj;
    add_external_reloc(obj, TEXT, 2, "b", 0x10);
    add_external_reloc(obj, DATA, 1, "a", 0x20);
    add_external_reloc(obj, TEXT, 3, "b", 0x30);
    add_external_reloc(obj, TEXT, 4, "c", 0x40); // no such width: nothing recorded
    add_external_reloc(obj, TEXT, 0, "c", 0x40);

    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(obj.undefined.index_of_name.at("a"), 1u);
    const o65_segment& text = *segment_of(obj, TEXT);
    ASSERT_EQ(text.external_relocs[index_of(reloc_class::word)].size(), 1u);
    EXPECT_EQ(text.external_relocs[index_of(reloc_class::word)][0].position, 0x10u);
    ASSERT_EQ(text.external_relocs[index_of(reloc_class::long_)].size(), 1u);
    EXPECT_EQ(text.external_relocs[index_of(reloc_class::long_)][0].index, 0u);
    ASSERT_EQ(segment_of(obj, DATA)->external_relocs[index_of(reloc_class::low)].size(), 1u);
    EXPECT_EQ(segment_of(obj, DATA)->external_relocs[index_of(reloc_class::low)][0].index, 1u);

    EXPECT_EQ(add_undefined_name(obj, "a"), 1u);
    EXPECT_EQ(add_undefined_name(obj, "z"), 2u);
}

TEST(ObjectBasics, SegmentNumbersSymbolsBytesAndCopies)
{
    o65_object obj;
    EXPECT_EQ(segment_of(obj, 2u), &obj.segments[0]);
    EXPECT_EQ(segment_of(obj, 3u), &obj.segments[1]);
    EXPECT_EQ(segment_of(obj, 5u), &obj.segments[2]);
    EXPECT_EQ(segment_of(obj, 4u), &obj.segments[3]);
    EXPECT_EQ(segment_of(obj, BSS), &obj.segments[3]);
    for (unsigned none : {0u, 1u, 6u, 255u})
        EXPECT_EQ(segment_of(obj, none), nullptr);

    set_segment_bytes(obj, TEXT, {1, 2, 3});
    EXPECT_EQ(segment_of(obj, TEXT)->length, 3u);
    define_symbol(obj, ZERO, "zp", 0x10);
    define_symbol(obj, ZERO, "zp", 0x12);
    EXPECT_EQ(find_symbol(obj, ZERO, "zp"), 0x12u);
    EXPECT_EQ(find_symbol(obj, TEXT, "zp"), 0u);
    add_external_reloc(obj, TEXT, 1, "ext", 0);
    obj.options.push_back({10, {1, 0, 0, 0, 0}});

    const o65_object copy(obj);
    EXPECT_TRUE(copy.options.empty());
    EXPECT_EQ(copy.segments[0].bytes, obj.segments[0].bytes);
    EXPECT_EQ(find_symbol(copy, ZERO, "zp"), 0x12u);
    EXPECT_EQ(undefined_names(copy), undefined_names(obj));
    EXPECT_EQ(copy.segments[0].external_relocs[index_of(reloc_class::low)].size(), 1u);

    o65_object assigned;
    assigned.options.push_back({2, {}});
    assigned = obj;
    EXPECT_TRUE(assigned.options.empty());
    EXPECT_EQ(undefined_names(assigned), undefined_names(obj));
}

} // namespace
} // namespace kestrel::linker
