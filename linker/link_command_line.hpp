// The command line of kestrel-link: -h, -V, -o and the input names.
#pragma once

#include "common/diagnostics.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel::linker {

struct link_output {
    std::string name;        // the name of the last -o, "" when none
    std::FILE* file = nullptr; // nullptr: standard output
    std::string opened_name; // the file this run opened, for removing it again
};

struct link_command_line {
    link_output output;
    std::string map_name;           // --map: the link map, written after the patch
    std::string debug_symbols_name; // --debug-symbols: the label file for emulator debuggers
    std::vector<std::string> inputs;
};

enum class link_parse_outcome { link, finished, failed };

// Parses with getopt_long; unknown options are reported by it and ignored. `failed`
// has reported why; the caller ends the run with status 255.
link_parse_outcome parse_link_command_line(int argc, char** argv, diagnostics& diag, link_command_line& cl);

} // namespace kestrel::linker
