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

// -W rep-sep, without --track-widths: after an instruction was emitted, a rep or sep
// with a constant is remembered for each register it sets, and an immediate of a
// register whose remembered width the width flags contradict is reported (once).
struct addressing_mode;
void check_width_claims(object& obj, std::uint8_t opcode, const addressing_mode& mode, const operand& op1);

// A label may be reached with any width: what rep and sep said before it no longer counts
// (nor after plp and rti, which take the widths from the stack).
void forget_width_claims(object& obj);

} // namespace kestrel
