// Run-wide settings of kestrel, fixed while the command line is parsed.
#pragma once

#include "assembler/context/feature_settings.hpp"

#include <set>
#include <string>
#include <string_view>

namespace kestrel {

enum class output_format { ips = 0, o65 = 1, raw = 2 };

struct run_settings {
    output_format format = output_format::o65;
    bool preprocess_only = false;
    bool fix_jumps = false;
    bool second_pass = false;           // set once, before the second pass
    std::set<std::string> enabled_warnings;
    feature_settings features;
};

// True when the warning class `name` ("jumps", "unused-label", "use32") was enabled with -W.
bool warning_enabled(const run_settings& settings, std::string_view name);

} // namespace kestrel
