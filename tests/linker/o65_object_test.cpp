/*
 * Checks the object's own operations: patching bytes through relocation entries, moving a segment,
 * defining external names and keeping the tables. An entry names the segment it patches, a
 * position counted in that segment's addresses, and either a segment number or an index into the
 * undefined names. Moving a segment and defining a name both come down to adding an amount at such
 * positions, so the arithmetic and its bounds are tested first and the larger operations after
 * them. Small builder functions supply fresh objects, since most operations change the object in
 * place.
 */
#include "linker/o65_object.hpp"

#include "object_views.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using bytes = std::vector<std::uint8_t>;
using testing::bytes_of;
using testing::relocs_of;
using testing::symbol_map;

constexpr auto TEXT = segment_id::text;
constexpr auto DATA = segment_id::data;
constexpr auto ZERO = segment_id::zero;
constexpr auto BSS = segment_id::bss;

// One application of an amount to the bytes between two guard bytes $EE.
struct arithmetic_case {
    // Shown by SCOPED_TRACE when a case fails.
    const char* what;
    reloc_class cls;
    bytes before;
    // The low part of the full value, for classes that store only an upper byte: the low byte for
    // high, the low word for seg. It is needed to work out the carry. The other classes leave it
    // 0.
    std::uint32_t extra;
    std::uint32_t amount;
    bytes after;
};

// The value is put together from the stored bytes and the kept part, the amount is added, and only
// the bytes of the class are written back. For high, $12 with $F0 kept is $12F0; adding $20 gives
// $1310, so $13 is stored. For seg, $00 with $9001 kept plus $7000 gives $010001, so $01 is
// stored. A negative amount works through wrapping: $1000 + $FFFFF000 is 0 modulo 2^32.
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
        o65_object obj;
        // The guard bytes show up a patch that starts one byte early or writes wider than its
        // class.
        bytes text{0xEE};
        text.insert(text.end(), c.before.begin(), c.before.end());
        text.push_back(0xEE);
        set_segment_bytes(obj, TEXT, text);
        // Writing the base directly only renames the addresses and patches nothing. Position $8001
        // is then byte 1, the first one after the guard.
        segment_of(obj, TEXT)->base = 0x8000;
        // The reference number 0 names no segment. That does no harm here, because
        // apply_relocation is handed the amount and needs only the home, class and position.
        const o65_reloc entry = make_reloc(0x8001, 0, static_cast<std::uint16_t>(c.extra), TEXT, c.cls, false);
        EXPECT_TRUE(apply_relocation(obj, entry, c.amount));
        bytes expected{0xEE};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back(0xEE);
        EXPECT_EQ(bytes_of(obj, TEXT), expected);
    }
}

// A position turns into a byte index by subtracting the base modulo 2^32, and the whole width of
// the class has to lie inside the segment. A refused entry must leave all bytes alone, not just
// those out of range.
TEST(RelocationArithmetic, EntriesNotWhollyInsideTheBytesChangeNothing)
{
    struct position_case {
        std::uint32_t base;
        reloc_class cls;
        std::uint32_t position;
        bool fits;
    };
    // In the first case the index is $FFFFFFFF. A check that added the width 1 in 32 bits would
    // wrap to 0 and let the entry through, so the bounds must be compared without that overflow.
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
        // DATA's bytes follow TEXT's in the store: an entry must not reach into them.
        o65_object obj;
        // Position $1004 is index 4, which in the shared store is DATA's first byte. A check
        // against the size of the whole store would accept it.
        set_segment_bytes(obj, TEXT, {1, 2, 3, 4});
        set_segment_bytes(obj, DATA, {5, 6, 7});
        segment_of(obj, TEXT)->base = c.base;
        const bytes before = obj.bytes;
        // reloc_fits has to give the same answer as apply_relocation, since callers use it to
        // decide beforehand whether an entry can be applied.
        EXPECT_EQ(apply_relocation(obj, make_reloc(c.position, 0, 0, TEXT, c.cls, false), 1), c.fits);
        EXPECT_EQ(reloc_fits(obj, TEXT, c.cls, c.position), c.fits);
        if (!c.fits) {
            EXPECT_EQ(obj.bytes, before);
        }
    }
    // With no bytes at all even position 0 is refused, for TEXT as well as for BSS.
    o65_object empty;
    EXPECT_FALSE(apply_relocation(empty, make_reloc(0, 0, 0, TEXT, reloc_class::low, false), 1));
    EXPECT_FALSE(apply_relocation(empty, make_reloc(0, 0, 0, BSS, reloc_class::low, false), 1));
}

// TEXT at $1000 with a word entry at $1000 that refers to TEXT itself, DATA with a word
// entry at its own $20 that refers to TEXT, and a TEXT entry that refers to DATA.
o65_object two_segment_object()
{
    // References use segment number 2 for TEXT and 3 for DATA. The TEXT words hold $1234, an
    // address in TEXT, and $0020, the start of DATA; the DATA word holds $1001, which is TEXT+1.
    // The fifth TEXT byte is left free for an external.
    o65_object obj;
    set_segment_bytes(obj, TEXT, {0x34, 0x12, 0x20, 0x00, 0x00});
    set_segment_bytes(obj, DATA, {0x01, 0x10});
    segment_of(obj, TEXT)->base = 0x1000;
    segment_of(obj, DATA)->base = 0x20;
    append_reloc(obj, make_reloc(0x1000, 2, 0, TEXT, reloc_class::word, false));
    append_reloc(obj, make_reloc(0x1002, 3, 0, TEXT, reloc_class::word, false));
    append_reloc(obj, make_reloc(0x20, 2, 0, DATA, reloc_class::word, false));
    define_symbol(obj, TEXT, "start", 0x1000);
    define_symbol(obj, DATA, "table", 0x20);
    finish_tables(obj);
    return obj;
}

// The amount added is the new base minus the old one. It goes to each reference to TEXT, whichever
// segment holds it, while only TEXT's own entries and symbols change position.
TEST(RelocateSegment, PatchesEveryReferenceToTheMovedSegmentAndMovesItsOwnEntries)
{
    o65_object obj = two_segment_object();
    // Added before the move, so that its position $1004 has to travel with TEXT to $C28004.
    add_external_reloc(obj, TEXT, 1, "ext", 0x1004);
    relocate_segment(obj, TEXT, 0xC28000);

    // Moved by $C27000: $1234 becomes $C28234, kept to 16 bits. (Adding the new base
    // itself, as if positions counted from the segment's first byte, would give $9234.)
    EXPECT_EQ(bytes_of(obj, TEXT), (bytes{0x34, 0x82, 0x20, 0x00, 0x00}));
    EXPECT_EQ(segment_of(obj, TEXT)->base, 0xC28000u);
    EXPECT_EQ(find_symbol(obj, TEXT, "start"), 0xC28000u);
    const auto text_words = relocs_of(obj, TEXT, reloc_class::word, false);
    ASSERT_EQ(text_words.size(), 2u);
    EXPECT_EQ(text_words[0].position, 0xC28000u);
    EXPECT_EQ(text_words[1].position, 0xC28002u);

    EXPECT_EQ(bytes_of(obj, DATA), (bytes{0x01, 0x80})); // $1001 + $7000
    EXPECT_EQ(segment_of(obj, DATA)->base, 0x20u);       // patched, not moved
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::word, false).at(0).position, 0x20u);
    EXPECT_EQ(find_symbol(obj, DATA, "table"), 0x20u);

    // The moved entries still find their bytes: the external lands on the last byte.
    define_external(obj, "ext", 0x42);
    EXPECT_EQ(bytes_of(obj, TEXT)[4], 0x42);

    // Moving DATA afterwards patches the TEXT word that refers to it.
    relocate_segment(obj, DATA, 0x120);
    // DATA moved by $100, so the word $0020 in TEXT becomes $0120. DATA's own word refers to TEXT
    // and keeps its value.
    EXPECT_EQ(bytes_of(obj, TEXT)[2], 0x20);
    EXPECT_EQ(bytes_of(obj, TEXT)[3], 0x01);
    EXPECT_EQ(bytes_of(obj, DATA), (bytes{0x01, 0x80}));
    EXPECT_EQ(find_symbol(obj, DATA, "table"), 0x120u);
}

// Only the last entry fits. TEXT moves by 5, which makes its second byte $05. The long entry would
// need three bytes where there are two; had it been applied, the first byte would have changed as
// well.
TEST(RelocateSegment, EntriesOutsideTheBytesAreSkipped)
{
    o65_object obj;
    set_segment_bytes(obj, TEXT, {0x00, 0x00});
    segment_of(obj, TEXT)->base = 0x100;
    append_reloc(obj, make_reloc(0x100, 2, 0, TEXT, reloc_class::long_, false)); // one byte short
    append_reloc(obj, make_reloc(0x50, 2, 0, TEXT, reloc_class::low, false));    // before the start
    append_reloc(obj, make_reloc(0x101, 2, 0, TEXT, reloc_class::low, false));
    finish_tables(obj);
    relocate_segment(obj, TEXT, 0x105);
    EXPECT_EQ(bytes_of(obj, TEXT), (bytes{0x00, 0x05}));
}

// TEXT holds a long external to "far" ($05 $00 $00), a word to "near" and a high to "far".
o65_object object_with_externals()
{
    o65_object obj;
    set_segment_bytes(obj, TEXT, {0x05, 0x00, 0x00, 0x10, 0x00, 0x12});
    set_segment_bytes(obj, DATA, {0x00});
    segment_of(obj, TEXT)->base = 0x8000;
    // The order of these two calls fixes the indices: "far" is 0 and "near" is 1, and the external
    // entries below refer to the names by those numbers.
    add_undefined_name(obj, "far");
    add_undefined_name(obj, "near");
    append_reloc(obj, make_reloc(0x8000, 0, 0, TEXT, reloc_class::long_, true));
    append_reloc(obj, make_reloc(0x8003, 1, 0, TEXT, reloc_class::word, true));
    append_reloc(obj, make_reloc(0x8005, 0, 0xF0, TEXT, reloc_class::high, true));
    append_reloc(obj, make_reloc(0, 1, 0, DATA, reloc_class::low, true));
    finish_tables(obj);
    return obj;
}

// The long gets 5 + $C01234 = $C01239, and the high entry of the same name is patched in the same
// call. The word for "near" keeps its $0010 until that name is defined.
TEST(DefineExternal, PatchesEveryEntryOfTheNameOnce)
{
    o65_object obj = object_with_externals();
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"far", "near"}));

    define_external(obj, "far", 0xC01234);
    EXPECT_EQ(bytes_of(obj, TEXT), (bytes{0x39, 0x12, 0xC0, 0x10, 0x00, 0x25})); // high: $12F0 + $C01234 = $C02524
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"near"}));
    // A defined name keeps its slot and its value in the table; undefined_names merely stops
    // listing it. Removing the slot would shift "near" from index 1 and break the entries that
    // refer to it.
    EXPECT_EQ(obj.undefined.at(0).value, 0xC01234u);

    // A second value for the same name, or a name that is not in the table, changes nothing.
    define_external(obj, "far", 0x1000);
    define_external(obj, "missing", 0x1000);
    // The amount is added to what the bytes already hold, so applying a second definition would
    // turn $1239 into $2239. The first value therefore stands.
    EXPECT_EQ(bytes_of(obj, TEXT), (bytes{0x39, 0x12, 0xC0, 0x10, 0x00, 0x25}));
    EXPECT_EQ(obj.undefined.at(0).value, 0xC01234u);
    EXPECT_EQ(testing::undefined_index(obj, "missing"), -1);
}

// The separate calls define the names in the opposite order, which must make no difference to the
// bytes or the recorded values. In DATA the low entry for "near" keeps only $02 of $0102.
TEST(DefineExternal, SeveralNamesAtOnceMatchOneByOne)
{
    o65_object together = object_with_externals();
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> values{{0, 0xC01234}, {1, 0x0102}, {7, 0x55}};
    define_externals(together, values); // index 7 names nothing
    o65_object apart = object_with_externals();
    define_external(apart, "near", 0x0102);
    define_external(apart, "far", 0xC01234);

    EXPECT_EQ(together.bytes, apart.bytes);
    EXPECT_EQ(bytes_of(together, DATA), bytes{0x02});
    EXPECT_TRUE(undefined_names(together).empty());
    ASSERT_EQ(together.undefined.size(), apart.undefined.size());
    for (std::size_t i = 0; i < together.undefined.size(); ++i)
        EXPECT_EQ(together.undefined[i].value, apart.undefined[i].value);
}

// Indices follow first use, not the alphabet: "b" gets 0 and "a" gets 1, and the second use of "b"
// takes 0 again. A width outside 1 to 3 is turned away before its name is entered, so "c" never
// reaches the table.
TEST(AddExternalReloc, WidthChoosesTheClassAndNamesGetTheNextIndex)
{
    o65_object obj;
    add_external_reloc(obj, TEXT, 2, "b", 0x10);
    add_external_reloc(obj, DATA, 1, "a", 0x20);
    add_external_reloc(obj, TEXT, 3, "b", 0x30);
    add_external_reloc(obj, TEXT, 4, "c", 0x40); // no such width: nothing recorded
    add_external_reloc(obj, TEXT, 0, "c", 0x40);

    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(testing::undefined_index(obj, "a"), 1);
    const auto words = relocs_of(obj, TEXT, reloc_class::word, true);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].position, 0x10u);
    const auto longs = relocs_of(obj, TEXT, reloc_class::long_, true);
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_EQ(longs[0].ref, 0u);
    const auto lows = relocs_of(obj, DATA, reloc_class::low, true);
    ASSERT_EQ(lows.size(), 1u);
    EXPECT_EQ(lows[0].ref, 1u);
    EXPECT_EQ(obj.relocs.size(), 3u);

    // A known name returns its existing index; a new one gets the next free number. Had the
    // refused "c" been entered, "z" would be 3.
    EXPECT_EQ(add_undefined_name(obj, "a"), 1u);
    EXPECT_EQ(add_undefined_name(obj, "z"), 2u);
}

TEST(ObjectBasics, SegmentNumbersSymbolsBytesAndCopies)
{
    o65_object obj;
    // The slots don't follow the segment numbers: number 5 (ZERO) is slot 2 and number 4 (BSS) is
    // slot 3. Numbers that name no segment with a slot give a null pointer, which callers must
    // check for.
    EXPECT_EQ(segment_of(obj, 2u), &obj.segments[0]);
    EXPECT_EQ(segment_of(obj, 3u), &obj.segments[1]);
    EXPECT_EQ(segment_of(obj, 5u), &obj.segments[2]);
    EXPECT_EQ(segment_of(obj, 4u), &obj.segments[3]);
    EXPECT_EQ(segment_of(obj, BSS), &obj.segments[3]);
    for (unsigned none : {0u, 1u, 6u, 255u})
        EXPECT_EQ(segment_of(obj, none), nullptr);

    // DATA is filled before TEXT on purpose: both share one store, and each segment must still
    // find its own bytes whichever was set first.
    set_segment_bytes(obj, DATA, {9});
    set_segment_bytes(obj, TEXT, {1, 2, 3});
    set_segment_bytes(obj, ZERO, {4}); // holds no bytes
    EXPECT_EQ(segment_of(obj, TEXT)->length, 3u);
    EXPECT_EQ(bytes_of(obj, TEXT), (bytes{1, 2, 3}));
    EXPECT_EQ(bytes_of(obj, DATA), bytes{9});
    EXPECT_TRUE(bytes_of(obj, ZERO).empty());
    define_symbol(obj, ZERO, "zp", 0x10);
    // Defining a name again in the same segment replaces its value.
    define_symbol(obj, ZERO, "zp", 0x12);
    EXPECT_EQ(find_symbol(obj, ZERO, "zp"), 0x12u);
    // A name missing from a segment reads as 0, so the result alone can't be told from a symbol
    // whose value is 0.
    EXPECT_EQ(find_symbol(obj, TEXT, "zp"), 0u);
    add_external_reloc(obj, TEXT, 1, "ext", 0);
    obj.options.push_back({10, {1, 0, 0, 0, 0}});

    define_symbol(obj, TEXT, "b", 1);
    define_symbol(obj, TEXT, "a", 2);
    EXPECT_EQ(symbol_map(obj, TEXT), (std::map<std::string, std::uint32_t>{{"a", 2}, {"b", 1}}));
    EXPECT_EQ(symbol_map(obj, ZERO), (std::map<std::string, std::uint32_t>{{"zp", 0x12}}));

    // Added in bulk, the tables are put in order at the end; of a name given twice in a
    // segment the later one stays.
    append_symbol(obj, DATA, "t", 1);
    append_symbol(obj, TEXT, "c", 3);
    append_symbol(obj, DATA, "t", 2);
    finish_tables(obj);
    EXPECT_EQ(symbol_map(obj, TEXT), (std::map<std::string, std::uint32_t>{{"a", 2}, {"b", 1}, {"c", 3}}));
    EXPECT_EQ(symbol_map(obj, DATA), (std::map<std::string, std::uint32_t>{{"t", 2}}));
    // The five are a, b and c in TEXT, t in DATA and zp in ZERO: the repeated t was merged into
    // one.
    EXPECT_EQ(obj.symbols.size(), 5u);

    // A copy takes the bytes, symbols, undefined names and entries, but not the options.
    const o65_object copy(obj);
    EXPECT_TRUE(copy.options.empty());
    EXPECT_EQ(copy.bytes, obj.bytes);
    EXPECT_EQ(find_symbol(copy, ZERO, "zp"), 0x12u);
    EXPECT_EQ(undefined_names(copy), undefined_names(obj));
    EXPECT_EQ(relocs_of(copy, TEXT, reloc_class::low, true).size(), 1u);

    o65_object assigned;
    // The target starts with an option of its own, to show that assignment clears the old options
    // too and doesn't merely skip copying the new ones.
    assigned.options.push_back({2, {}});
    assigned = obj;
    EXPECT_TRUE(assigned.options.empty());
    EXPECT_EQ(undefined_names(assigned), undefined_names(obj));
}

} // namespace
} // namespace kestrel::linker
