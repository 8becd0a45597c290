// --track-widths: "rep #c" and "sep #c" with a constant operand switch the width flags
// as .al/.as/.xl/.xs do (bit $20 the accumulator, bit $10 the index registers).
#pragma once

#include <cstdint>

namespace kestrel {

struct object;
struct operand;

// True for the opcodes of rep and sep with a constant operand.
bool changes_widths(std::uint8_t opcode, const operand& value);

// Called right after such an instruction was emitted: its operand byte, the last byte
// of the current segment, gives the bits. rep sets wide, sep sets narrow.
void follow_width_change(object& obj, std::uint8_t opcode);

} // namespace kestrel
