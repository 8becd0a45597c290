// Accumulator and index widths, changed only by .al/.as/.xl/.xs and never reset.
#pragma once

namespace kestrel {

struct width_flags {
    bool a_wide = true; // immediates of accumulator instructions are 16-bit
    bool x_wide = true; // immediates of index-register instructions are 16-bit
};

} // namespace kestrel
