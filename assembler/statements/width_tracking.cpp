#include "assembler/statements/width_tracking.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/operand.hpp"
#include "assembler/object/object.hpp"

namespace kestrel {

namespace {

constexpr std::uint8_t OPCODE_REP = 0xC2;
constexpr std::uint8_t OPCODE_SEP = 0xE2;
constexpr std::uint8_t ACCUMULATOR_BIT = 0x20;
constexpr std::uint8_t INDEX_BIT = 0x10;

} // namespace

bool changes_widths(std::uint8_t opcode, const operand& value)
{
    return (opcode == OPCODE_REP || opcode == OPCODE_SEP) && value.tree && value.tree->is_const();
}

void follow_width_change(object& obj, std::uint8_t opcode)
{
    const segment& seg = current_segment(obj);
    const std::uint8_t bits = read_byte(seg.content, seg.position - 1);
    const bool wide = opcode == OPCODE_REP;
    width_flags& widths = obj.ctx.widths;
    if (bits & ACCUMULATOR_BIT)
        widths.a_wide = wide;
    if (bits & INDEX_BIT)
        widths.x_wide = wide;
}

} // namespace kestrel
