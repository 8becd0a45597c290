// The kestrel command line: options into the run-wide settings, the output file and
// the list of inputs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {

struct assembler_context;

// The output chosen with -o. `name` is the last name given ("-" included); `opened_name`
// is the name of the file that is open, the one removed when the run fails.
struct output_target {
    std::string name;
    std::string opened_name;
    std::FILE* file = nullptr; // none: standard output
};

struct command_line {
    std::vector<std::string> inputs;
    output_target output;
};

enum class parse_outcome {
    assemble,       // go on with the run
    finished,       // help or version printed: exit 0
    failed,         // end with failure: remove the output file
    failed_at_once, // end with failure, leaving the output file where it is
};

parse_outcome parse_command_line(int argc, char** argv, assembler_context& ctx, command_line& cl);

} // namespace kestrel
