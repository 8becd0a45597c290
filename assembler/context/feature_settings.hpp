// Settings of the options that add behaviour to a run: places in messages, preprocessor
// arguments, side files and width tracking. All are off or empty by default, and then
// the run is exactly what it is without them.
#pragma once

#include "common/rom_mapping.hpp"

#include <string>
#include <vector>

namespace kestrel {

struct feature_settings {
    bool locations = false;               // --locations: "file:line: " before messages about the source
    bool track_widths = false;            // --track-widths: rep/sep with a constant switch the widths
    bool quiet = false;                   // -q/--quiet: no symbol listing after the output
    std::vector<std::string> include_dirs; // --include-dir, in command-line order
    std::vector<std::string> defines;      // -D/--define NAME[=VALUE], in command-line order
    std::string make_deps_name;            // --make-deps <file>
    std::string listing_name;              // --listing <file>
    std::string debug_symbols_name;        // --debug-symbols <file>
    rom_mapping mapping = HIROM_MAPPING;   // --rom-mapping: the IPS output's file offsets
};

} // namespace kestrel
