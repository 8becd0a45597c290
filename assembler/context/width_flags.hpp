// Accumulator and index widths, changed only by .al/.as/.xl/.xs and never reset, and
// what rep and sep said about them.
#pragma once

#include <cstdint>

namespace kestrel {

struct width_flags {
    bool a_wide = true; // immediates of accumulator instructions are 16-bit
    bool x_wide = true; // immediates of index-register instructions are 16-bit
};

// For -W rep-sep: the width that the last rep or sep with a constant gave a register
// (without --track-widths), checked against the flags at its next immediate.
struct width_claim {
    bool made = false;
    bool wide = false;
    std::uint8_t opcode = 0;
    std::uint8_t bits = 0; // the operand
};

struct width_claims {
    width_claim accumulator;
    width_claim index;
};

} // namespace kestrel
