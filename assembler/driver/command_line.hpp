// The kestrel command line: options into the run-wide settings, the output file and
// the list of inputs.
#pragma once

#include "common/output_file.hpp"

#include <string>
#include <vector>

namespace kestrel {

struct assembler_context;

struct command_line {
    std::vector<std::string> inputs;
    output_file output; // the file chosen with -o, or standard output
};

enum class parse_outcome {
    assemble,       // go on with the run
    help,           // print the help text, exit 0
    version,        // print the version text, exit 0
    failed,         // end with failure: remove the output file
    failed_at_once, // end with failure, leaving the output file where it is
};

parse_outcome parse_command_line(int argc, char** argv, assembler_context& ctx, command_line& cl);

} // namespace kestrel
