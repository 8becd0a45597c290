// State that lives for one run of the assembler: the diagnostics sink, the settings,
// the accumulator/index width flags and the generated-label tables. None of it is
// reset between input files or passes; a test or a fuzzer simply makes a fresh one.
#pragma once

#include "assembler/driver/diagnostics.hpp"
#include "assembler/driver/settings.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/width_flags.hpp"

namespace kestrel {

struct assembler_context {
    diagnostics diag;
    run_settings settings;
    width_flags widths;
    generated_labels anon;
};

} // namespace kestrel
