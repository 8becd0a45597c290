// The command line of kestrel-link: -h, -V, -o, --map, --debug-symbols, the cartridge
// options and the input names.
#pragma once

#include "common/diagnostics.hpp"
#include "common/output_file.hpp"
#include "linker/rom_options.hpp"

#include <string>
#include <vector>

namespace kestrel::linker {

struct link_command_line {
    output_file output; // standard output until an -o names a file
    bool output_named = false;      // an -o was given ("-" too)
    std::string map_name;           // --map: the link map, written after the patch
    std::string debug_symbols_name; // --debug-symbols: the label file for emulator debuggers
    rom_settings rom;
    std::vector<std::string> inputs;
};

enum class link_parse_outcome {
    link,
    help,
    version,
    failed,         // no inputs, or a side file or option value refused: the output is let go of
    failed_at_once, // the output could not be opened or is an input: the run ends as it stands
};

// Parses with getopt_long; unknown options are reported by it and ignored. The failures
// have reported why; the caller ends the run with status 255.
link_parse_outcome parse_link_command_line(int argc, char** argv, diagnostics& diag, link_command_line& cl);

} // namespace kestrel::linker
