// State that lives for one run of the assembler: the expression-node pool, the
// diagnostics sink, the settings, the accumulator/index width flags and the
// generated-label tables. None of it is reset between input files or passes; a test or
// a fuzzer simply makes a fresh one.
#pragma once

#include "common/diagnostics.hpp"
#include "assembler/context/run_settings.hpp"
#include "assembler/context/source_tracking.hpp"
#include "assembler/context/dependency_state.hpp"
#include "assembler/context/generated_names.hpp"
#include "assembler/context/node_pool.hpp"
#include "assembler/context/width_flags.hpp"

namespace kestrel {

struct assembler_context {
    node_pool nodes; // first, so that it outlives every tree the other members hold
    diagnostics diag;
    run_settings settings;
    width_flags widths;
    width_claims claims;
    generated_labels anon;
    source_tracking sources;
    dependency_state dependencies;
};

} // namespace kestrel
