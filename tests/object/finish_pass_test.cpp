/*
 * Checks what finish_pass makes of the references collected during a pass. A test opens a scope,
 * defines labels, adds references, closes the scope and calls finish_pass, and only then reads the
 * segment's bytes, relocation tables, messages and jump marks. References to known labels become
 * fixups, those to unknown names externals, and both are sorted into one table per relocation
 * class. Relative branches fill no extern table; they are range-checked instead, and one that is
 * too short can be marked so that another pass assembles it longer.
 */
#include "object_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::object_fixture;
using bytes = std::vector<std::uint8_t>;

// Names the text segment explicitly, so the checks do not depend on which segment a test selected
// last.
const segment& text(const object_fixture& f) { return segment_of(f.obj, segment_id::text); }

// One reference type with the table it belongs to, the operand bytes it leaves in the segment, low
// byte first, and the part of the value those bytes leave out. That part matters when the segment
// moves: for '>' the value $123466 stores only $34, and without the kept $66 nobody could tell
// that a move by $9A carries into the high byte.
struct class_case {
    ref_type type;
    reloc_class table;
    unsigned width;
    bytes stored;           // for label $123456 + addend $10 (fixup) or the addend $ABCDEF (extern)
    std::uint16_t kept_low; // low part kept in the table entry
};

// Fixup value $123456 + $10 = $123466.
const class_case fixup_cases[] = {
    {'!', reloc_class::word, 2, {0x66, 0x34}, 0},
    {'<', reloc_class::low, 1, {0x66}, 0},
    {'>', reloc_class::high, 1, {0x34}, 0x66},
    {'@', reloc_class::long_, 3, {0x66, 0x34, 0x12}, 0},
    {'^', reloc_class::seg, 1, {0x12}, 0x3466},
};

// External addend $ABCDEF.
const class_case extern_cases[] = {
    {'!', reloc_class::word, 2, {0xEF, 0xCD}, 0},
    {'<', reloc_class::low, 1, {0xEF}, 0},
    {'>', reloc_class::high, 1, {0xCD}, 0xEF},
    {'@', reloc_class::long_, 3, {0xEF, 0xCD, 0xAB}, 0},
    {'^', reloc_class::seg, 1, {0xAB}, 0xCDEF},
};

TEST(Classification, FixupsStoreValuePlusAddendAndFillTheirTable)
{
    for (const class_case& c : fixup_cases) {
        SCOPED_TRACE(std::string(1, c.type));
        object_fixture f;
        open_scope(f.obj);
        // The label is defined while data is current and referenced from text, so the table entry
        // must name the label's segment and not the one that holds the operand.
        select_segment(f.obj, segment_id::data);
        define_label(f.obj, "target", 0x123456);
        select_segment(f.obj, segment_id::text);
        set_position(f.obj, 0x20);
        f.reference(c.type, "target", 0x10, c.width);
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(bytes_in_range(text(f).content, 0x20, c.width), c.stored);
        // Looking at all tables, not just the expected one, also catches a reference that was
        // filed twice.
        for (std::size_t t = 0; t < reloc_class_count; ++t) {
            const auto& table = text(f).fixup_tables[t];
            if (t != static_cast<std::size_t>(c.table)) {
                EXPECT_TRUE(table.empty());
                continue;
            }
            ASSERT_EQ(table.size(), 1u);
            EXPECT_EQ(table[0].target, segment_id::data);
            EXPECT_EQ(table[0].address, 0x20u);
            EXPECT_EQ(table[0].kept_low, c.kept_low);
        }
        EXPECT_TRUE(text(f).externals.empty());
        EXPECT_EQ(text(f).fixups.size(), 1u); // kept for the listing
    }
}

TEST(Classification, ReferencesToConstantsStoreTheirValueAndFillNoTable)
{
    for (const class_case& c : fixup_cases) {
        SCOPED_TRACE(std::string(1, c.type));
        object_fixture f;
        open_scope(f.obj);
        // An absolute label does not move with a segment, so its value is final and needs no
        // relocation; the fixup itself is still recorded, with absolute as its target.
        define_label(f.obj, "constant", 0x123456, segment_id::absolute);
        set_position(f.obj, 0x20);
        f.reference(c.type, "constant", 0x10, c.width);
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(bytes_in_range(text(f).content, 0x20, c.width), c.stored);
        for (const auto& table : text(f).fixup_tables)
            EXPECT_TRUE(table.empty());
        ASSERT_EQ(text(f).fixups.size(), 1u);
        EXPECT_EQ(text(f).fixups[0].target, segment_id::absolute);
    }
}

TEST(Classification, ExternalsStoreTheAddendAndFillTheirTable)
{
    for (const class_case& c : extern_cases) {
        SCOPED_TRACE(std::string(1, c.type));
        object_fixture f;
        open_scope(f.obj);
        set_position(f.obj, 0x30);
        // The value of the name is unknown, so the operand holds the addend alone: '>' stores $CD
        // of $ABCDEF and keeps $EF. The entry carries the name for a later lookup.
        f.reference(c.type, "missing", 0xABCDEF, c.width);
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(bytes_in_range(text(f).content, 0x30, c.width), c.stored);
        for (std::size_t t = 0; t < reloc_class_count; ++t) {
            const auto& table = text(f).extern_tables[t];
            if (t != static_cast<std::size_t>(c.table)) {
                EXPECT_TRUE(table.empty());
                continue;
            }
            ASSERT_EQ(table.size(), 1u);
            EXPECT_EQ(table[0].address, 0x30u);
            EXPECT_EQ(table[0].name, "missing");
            EXPECT_EQ(table[0].kept_low, c.kept_low);
        }
        ASSERT_EQ(text(f).externals.size(), 1u);
        // An undefined name is no error here, unlike in a relative branch, which has no table to
        // wait in.
        EXPECT_EQ(f.take_messages(), "");
    }
}

TEST(Classification, UnknownTypeCodesAreIgnored)
{
    object_fixture f;
    open_scope(f.obj);
    define_label(f.obj, "x", 0x1234);
    f.reference('?', "x", 0, 1);
    f.reference('?', "nowhere", 5, 1);
    close_scope(f.obj);
    finish_pass(f.obj);
    // Each reference still takes up its one operand byte, which stays zero: neither the value
    // $1234 nor the addend 5 is written.
    EXPECT_EQ(flatten(text(f).content), (bytes{0, 0}));
    for (std::size_t t = 0; t < reloc_class_count; ++t) {
        EXPECT_TRUE(text(f).fixup_tables[t].empty());
        EXPECT_TRUE(text(f).extern_tables[t].empty());
    }
    EXPECT_EQ(f.take_messages(), "");
}

// A branch opcode at `at` with a relative reference to `name` right after it.
void branch(object_fixture& f, std::uint32_t at, std::uint8_t opcode, ref_type type, const std::string& name)
{
    set_position(f.obj, at);
    emit_byte(f.obj, opcode);
    // The operand starts at `at + 1`, and distances count from the byte after it: `at + 2` for a
    // short branch, `at + 3` for a near one.
    f.reference(type, name, 0, type == REF_NEAR_RELATIVE ? 2 : 1);
}

// A branch distance, the settings it is assembled under, and the message and mark expected from
// them.
struct short_case {
    std::int32_t offset;
    bool fix_jumps;
    bool second_pass;
    bool marked;
    const char* message;
};

TEST(JumpCorrection, ShortBranchRanges)
{
    // Without fix_jumps the limits are the signed byte's, -128 to 127, and passing them is an
    // error. With it the first pass keeps a margin of 20 on both sides, -108 to 107, because code
    // in between can still grow; the second pass uses the full range again. A branch beyond the
    // limit is then marked, with a warning instead of an error.
    const short_case cases[] = {
        {127, false, false, false, ""},
        {-128, false, false, false, ""},
        {128, false, false, false, "Error: Short jump out of range (128)\n"},
        {-129, false, false, false, "Error: Short jump out of range (-129)\n"},
        {107, true, false, false, ""},
        {-108, true, false, false, ""},
        {108, true, false, true, "Warning: Short jump out of range (108)\n"},
        {-109, true, false, true, "Warning: Short jump out of range (-109)\n"},
        {127, true, true, false, ""},
        {128, true, true, true, "Warning: Short jump out of range (128)\n"},
    };
    for (const short_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + (c.fix_jumps ? " -J" : "") + (c.second_pass ? " pass 2" : ""));
        object_fixture f;
        f.ctx.settings.fix_jumps = c.fix_jumps;
        f.ctx.settings.second_pass = c.second_pass;
        f.enable_warning("jumps");
        open_scope(f.obj);
        const std::uint32_t base = 0x1000;
        // The cast makes a negative offset wrap in 32 bits, so -128 gives 0x1002 - 0x80 = 0xF82.
        define_label(f.obj, "target", base + 2 + static_cast<std::uint32_t>(c.offset));
        branch(f, base, 0xD0, REF_SHORT_RELATIVE, "target");
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(f.take_messages(), c.message);
        // The low byte is stored even when the distance does not fit: 128 leaves 0x80 and -129
        // leaves 0x7F.
        EXPECT_EQ(read_byte(text(f).content, base + 1), static_cast<std::uint8_t>(c.offset));
        EXPECT_EQ(needs_another_pass(f.obj), c.marked);
        if (c.marked) {
            // The mark is the address of the opcode, not that of the operand, since the next pass
            // asks for it before it emits the branch.
            EXPECT_EQ(text(f).jump_marks, (std::set<std::uint32_t>{base}));
        }
    }
}

// The jump over a .nop filler: its distance is fixed, so no margin applies and it is
// never marked, in either pass.
TEST(JumpCorrection, BranchOfFixedReachIsNeverMarked)
{
    for (const bool second_pass : {false, true}) {
        SCOPED_TRACE(second_pass ? "pass 2" : "pass 1");
        object_fixture f;
        f.ctx.settings.fix_jumps = true;
        f.ctx.settings.second_pass = second_pass;
        f.enable_warning("jumps");
        open_scope(f.obj);
        // From the end of the two-byte branch these are distances of 108 and 127; an ordinary
        // branch would be marked for either in the first pass.
        define_label(f.obj, "end_110", 0x10 + 110);
        define_label(f.obj, "end_129", 0x100 + 129);
        for (const auto& [at, name] : {std::pair{0x10u, "end_110"}, std::pair{0x100u, "end_129"}}) {
            set_position(f.obj, at);
            emit_byte(f.obj, 0x80);
            // The last argument declares the distance fixed. The operand byte is emitted
            // separately below, and finish_pass fills it in.
            add_reference(f.obj, REF_SHORT_RELATIVE, name, 0, true);
            emit_byte(f.obj, 0);
        }
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(f.take_messages(), "");
        EXPECT_FALSE(needs_another_pass(f.obj));
        EXPECT_EQ(read_byte(text(f).content, 0x11), 108);
        EXPECT_EQ(read_byte(text(f).content, 0x101), 127);
    }
}

TEST(JumpCorrection, JumpsWarningIsOptionalButTheMarkIsNot)
{
    object_fixture f;
    f.ctx.settings.fix_jumps = true;
    open_scope(f.obj);
    define_label(f.obj, "far", 0x200);
    branch(f, 0x10, 0xF0, REF_SHORT_RELATIVE, "far");
    close_scope(f.obj);
    finish_pass(f.obj);
    // The distance is 0x200 - 0x12 = 494, far out of range, yet nothing is printed because this
    // test does not enable the warning. The mark must not depend on that, or the branch would stay
    // too short.
    EXPECT_EQ(f.take_messages(), "");
    EXPECT_EQ(f.ctx.diag.error_count, 0u);
    EXPECT_TRUE(needs_another_pass(f.obj));
}

TEST(JumpCorrection, NearBranchRanges)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {32767, ""},
        {-32768, ""},
        {32768, "Error: Near jump out of range (32768)\n"},
        {-32769, "Error: Near jump out of range (-32769)\n"},
    };
    for (const auto& [offset, message] : cases) {
        SCOPED_TRACE(offset);
        object_fixture f;
        open_scope(f.obj);
        // A base of 0x10000 leaves room for the backward cases: 0x10003 - 32769 is still a
        // positive address.
        const std::uint32_t base = 0x10000;
        define_label(f.obj, "target", base + 3 + static_cast<std::uint32_t>(offset));
        branch(f, base, 0x82, REF_NEAR_RELATIVE, "target");
        close_scope(f.obj);
        finish_pass(f.obj);
        EXPECT_EQ(f.take_messages(), message);
        // As with short branches, a distance that does not fit is cut and stored, low byte first:
        // 32768 leaves 00 80.
        const auto stored = static_cast<std::uint16_t>(offset);
        EXPECT_EQ(bytes_in_range(text(f).content, base + 1, 2),
                  (bytes{static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8)}));
    }
}

TEST(JumpCorrection, UnresolvedRelativesAreReportedAndStayZero)
{
    object_fixture f;
    open_scope(f.obj);
    branch(f, 0x10, 0xD0, REF_SHORT_RELATIVE, "nowhere");
    branch(f, 0x20, 0x82, REF_NEAR_RELATIVE, "nor_here");
    close_scope(f.obj);
    finish_pass(f.obj);
    EXPECT_EQ(f.take_messages(), "Error: Unresolved short relative 'nowhere'\n"
                                 "Error: Unresolved near relative 'nor_here'\n");
    EXPECT_EQ(read_byte(text(f).content, 0x11), 0);
    EXPECT_EQ(bytes_in_range(text(f).content, 0x21, 2), (bytes{0, 0}));
    // Both names are still listed as externals, but no table takes them, so the error is the only
    // sign that they were not resolved.
    EXPECT_EQ(text(f).externals.size(), 2u);
    for (const auto& table : text(f).extern_tables)
        EXPECT_TRUE(table.empty());
}

TEST(JumpCorrection, MarksShiftByTheGrowthOfEarlierMarkedBranches)
{
    object_fixture f;
    f.ctx.settings.fix_jumps = true;
    open_scope(f.obj);
    define_label(f.obj, "far", 0x400);
    branch(f, 0x10, 0x80, REF_SHORT_RELATIVE, "far"); // BRA grows by 1
    branch(f, 0x40, 0xD0, REF_SHORT_RELATIVE, "far"); // other branches grow by 3
    branch(f, 0x60, 0x90, REF_SHORT_RELATIVE, "far");
    close_scope(f.obj);
    finish_pass(f.obj);
    // Marks are kept as the addresses the branches will have in the next pass: 0x10 has no growth
    // before it, 0x40 moves by 1 to 0x41, and 0x60 by 1 + 3 to 0x64. Unshifted marks would be
    // missed there.
    EXPECT_EQ(text(f).jump_marks, (std::set<std::uint32_t>{0x10, 0x41, 0x64}));

    // The marks survive into the next pass, where the statement assembler asks for them.
    start_pass(f.obj);
    set_position(f.obj, 0x41);
    EXPECT_TRUE(has_jump_mark(f.obj));
    set_position(f.obj, 0x40);
    EXPECT_FALSE(has_jump_mark(f.obj));
    // Marks belong to a segment: the same address in data has none.
    select_segment(f.obj, segment_id::data);
    set_position(f.obj, 0x41);
    EXPECT_FALSE(has_jump_mark(f.obj));
}

TEST(JumpCorrection, FinishPassClearsMarksOfThePreviousPass)
{
    object_fixture f;
    f.ctx.settings.fix_jumps = true;
    // The mark is planted by hand in a segment without any branch, so only clearing can remove it.
    // Were it kept, needs_another_pass would go on asking for passes with nothing left to
    // lengthen.
    segment_of(f.obj, segment_id::zero).jump_marks.insert(0x99);
    finish_pass(f.obj);
    EXPECT_FALSE(needs_another_pass(f.obj));
}

} // namespace
} // namespace kestrel
