/*
 * Turns resolved branch targets into stored offsets, and collects the opcode addresses of short
 * branches that need lengthening. Marks hold addresses of the current layout until
 * rebuild_jump_marks shifts them to the next one, so it has to run after the pass's branches are
 * finished and while that pass's bytes are still in the segment.
 */
#include "assembler/object/jump_correction.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/source_location.hpp"

namespace kestrel {

namespace {

constexpr std::uint8_t OPCODE_BRA = 0x80;

// While the first pass of a run with --jumps measures branches, a margin of 20 on both
// sides leaves room for the branches that the second pass lengthens in between. A branch
// of fixed reach spans nothing that can grow, so it is measured without the margin and
// is never marked: it cannot be lengthened anyway.
constexpr std::int32_t SHORT_MARGIN_FIRST_PASS = 20;

void store_low_bytes(segment& seg, std::uint32_t address, std::uint32_t value, unsigned count)
{
    // Low byte first: $1234 with a count of 2 is stored as $34, $12.
    for (unsigned i = 0; i < count; ++i)
        store_byte(seg.content, address + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

void finish_short(object& obj, segment& seg, const fixup& ref, std::uint32_t target)
{
    const run_settings& settings = obj.ctx.settings;
    const std::uint32_t address = ref.address;
    // Offsets count from the byte after the one-byte operand: an operand at $1001 with target
    // $1000 gives -2, stored as $FE.
    const auto offset = static_cast<std::int32_t>(target - (address + 1));
    const bool can_mark = settings.fix_jumps && !ref.fixed_reach;
    // With the margin the accepted range shrinks from -128..127 to -108..107.
    const std::int32_t margin = can_mark && !settings.second_pass ? SHORT_MARGIN_FIRST_PASS : 0;
    if (offset < -128 + margin || offset > 127 - margin) {
        const reference_place place(obj, seg, address);
        if (can_mark) {
            if (warning_enabled(settings, "jumps"))
                report_warning(obj.ctx.diag, "Warning: Short jump out of range (%ld)\n", static_cast<long>(offset));
            // The reference address is that of the operand; the opcode sits one byte before it.
            // The mark is set even when the warning is switched off.
            seg.jump_marks.insert(address - 1);
        } else {
            report_error(obj.ctx.diag, "Error: Short jump out of range (%ld)\n", static_cast<long>(offset));
        }
    }
    store_low_bytes(seg, address, static_cast<std::uint32_t>(offset), 1);
}

void finish_near(object& obj, segment& seg, const fixup& ref, std::uint32_t target)
{
    // The operand takes two bytes, so the offset counts from address + 2.
    const auto offset = static_cast<std::int32_t>(target - (ref.address + 2));
    if (offset < -32768 || offset > 32767) {
        const reference_place place(obj, seg, ref.address);
        report_error(obj.ctx.diag, "Error: Near jump out of range (%ld)\n", static_cast<long>(offset));
    }
    store_low_bytes(seg, ref.address, static_cast<std::uint32_t>(offset), 2);
}

} // namespace

bool is_relative(ref_type type)
{
    return type == REF_SHORT_RELATIVE || type == REF_NEAR_RELATIVE;
}

void report_unresolved_relative(object& obj, const external& ref)
{
    if (ref.type == REF_SHORT_RELATIVE)
        report_error(obj.ctx.diag, "Error: Unresolved short relative '%s'\n", obj.symbols.name(ref.name).c_str());
    else if (ref.type == REF_NEAR_RELATIVE)
        report_error(obj.ctx.diag, "Error: Unresolved near relative '%s'\n", obj.symbols.name(ref.name).c_str());
}

void finish_relative(object& obj, segment& seg, const fixup& ref)
{
    // Unsigned wrap-around makes a negative addend subtract: $1000 with -1 gives $0FFF.
    const std::uint32_t target = ref.value + static_cast<std::uint32_t>(ref.addend);
    if (ref.type == REF_SHORT_RELATIVE)
        finish_short(obj, seg, ref, target);
    else if (ref.type == REF_NEAR_RELATIVE)
        finish_near(obj, seg, ref, target);
}

void rebuild_jump_marks(segment& seg)
{
    std::set<std::uint32_t> moved;
    std::uint32_t shift = 0;
    // The set iterates in ascending order, so shift holds the growth of all earlier marked
    // branches. Marks at $1000 (a BRA), $1010 (another short branch) and $1020 become $1000, $1011
    // and $1024.
    for (const std::uint32_t mark : seg.jump_marks) {
        moved.insert(mark + shift);
        // The opcode is read at the unshifted address, because the stored bytes still have the old
        // layout.
        shift += read_byte(seg.content, mark) == OPCODE_BRA ? 1 : 3;
    }
    seg.jump_marks = std::move(moved);
}

} // namespace kestrel
