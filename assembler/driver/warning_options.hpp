// The -W option: enabling and disabling the optional warning classes.
#pragma once

#include "common/diagnostics.hpp"
#include "assembler/context/run_settings.hpp"

#include <array>
#include <string_view>

namespace kestrel {

// The warning classes -W knows, sorted.
inline constexpr std::array<std::string_view, 7> warning_names{
    "jumps", "mnemonic-label", "overwrite", "rep-sep", "undefined", "unused-label", "use32",
};

// The classes "all" leaves out: a module's calls to other modules are undefined names
// too, so that class is only for asking.
inline constexpr std::array<std::string_view, 1> warnings_outside_all{"undefined"};

// Applies one -W argument: a name, "all" or empty for every class, and any number of
// "no-" prefixes, each flipping between enabling and disabling.
void apply_warning_option(run_settings& settings, diagnostics& diag, std::string_view option);

} // namespace kestrel
