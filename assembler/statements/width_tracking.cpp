/*
 * Keeps the assumed register widths in step with rep and sep, or warns where the two disagree.
 * follow_width_change writes the width flags themselves; check_width_claims leaves them alone and
 * keeps separate claims, which it compares with the flags at the next immediate of that register.
 * Both read the operand from the byte before the segment's position, so they must run right after
 * the instruction was emitted.
 */
#include "assembler/statements/width_tracking.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/operand.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <array>

namespace kestrel {

namespace {

constexpr std::uint8_t OPCODE_REP = 0xC2;
constexpr std::uint8_t OPCODE_SEP = 0xE2;
constexpr std::uint8_t OPCODE_PLP = 0x28;
constexpr std::uint8_t OPCODE_RTI = 0x40;
constexpr std::uint8_t ACCUMULATOR_BIT = 0x20;
constexpr std::uint8_t INDEX_BIT = 0x10;

} // namespace

bool changes_widths(std::uint8_t opcode, const operand& value)
{
    return (opcode == OPCODE_REP || opcode == OPCODE_SEP) && value.tree && value.tree->is_const();
}

namespace {

// One register's row: the member pointers pick its claim and its width flag, so one loop body
// serves both registers.
struct register_row {
    std::uint8_t bit;
    width_claim width_claims::*claim;
    bool width_flags::*wide;
    param_kind immediate;
    const char* name;
    const char* narrow_directive;
    const char* wide_directive;
};

constexpr std::array<register_row, 2> register_rows{{
    {ACCUMULATOR_BIT, &width_claims::accumulator, &width_flags::a_wide, param_kind::a_sized, "accumulator", ".as",
     ".al"},
    {INDEX_BIT, &width_claims::index, &width_flags::x_wide, param_kind::x_sized, "index registers", ".xs", ".xl"},
}};

} // namespace

void check_width_claims(object& obj, std::uint8_t opcode, const addressing_mode& mode, const operand& op1)
{
    if (!obj.check_width_claims)
        return;
    width_claims& claims = obj.ctx.claims;
    if (opcode == OPCODE_PLP || opcode == OPCODE_RTI) {
        claims = width_claims{}; // the widths come back from the stack, whatever they were
        return;
    }
    if (changes_widths(opcode, op1)) {
        const segment& seg = current_segment(obj);
        const std::uint8_t bits = read_byte(seg.content, seg.position - 1);
        // A register whose bit is clear keeps its earlier claim: "sep #$20" replaces the
        // accumulator's and leaves that of the index registers.
        for (const register_row& row : register_rows)
            if (bits & row.bit)
                claims.*row.claim = {true, opcode == OPCODE_REP, opcode, bits};
        return;
    }
    for (const register_row& row : register_rows) {
        width_claim& claim = claims.*row.claim;
        if (mode.slot1 != row.immediate || !claim.made)
            continue;
        const bool wide = obj.ctx.widths.*row.wide;
        // With a_wide set, "sep #$20" and then a sized accumulator immediate warns: the claim says
        // 8-bit, the flags say 16-bit.
        if (claim.wide != wide)
            report_warning(obj.ctx.diag, "Warning: %s immediate, but '%s #$%02X' made the %s %s (add %s after it, or use --track-widths)\n",
                           wide ? "16-bit" : "8-bit", claim.opcode == OPCODE_REP ? "rep" : "sep",
                           static_cast<unsigned>(claim.bits), row.name, claim.wide ? "16-bit" : "8-bit",
                           claim.wide ? row.wide_directive : row.narrow_directive);
        // The first immediate uses the claim up whether it agreed or not, so one rep or sep warns
        // at most once per register.
        claim.made = false;
    }
}

void forget_width_claims(object& obj)
{
    obj.ctx.claims = width_claims{};
}

void follow_width_change(object& obj, std::uint8_t opcode)
{
    const segment& seg = current_segment(obj);
    const std::uint8_t bits = read_byte(seg.content, seg.position - 1);
    const bool wide = opcode == OPCODE_REP;
    width_flags& widths = obj.ctx.widths;
    // "rep #$30" makes both flags wide; "sep #$10" makes the index registers narrow and leaves
    // a_wide as it was.
    if (bits & ACCUMULATOR_BIT)
        widths.a_wide = wide;
    if (bits & INDEX_BIT)
        widths.x_wide = wide;
}

} // namespace kestrel
