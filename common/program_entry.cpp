#include "common/program_entry.hpp"

#include "common/out_of_memory.hpp"
#include "common/run_cleanup.hpp"
#include "common/standard_descriptors.hpp"

#include <string>

namespace kestrel {

int run_program(int argc, char** argv, const char* program_name, program_entry entry)
{
    guard_standard_descriptors();
    clean_up_on_signals();
    end_run_when_out_of_memory();
    // Without an invocation name the messages that quote it still get one.
    std::string fallback_name = program_name;
    char* fallback_argv[] = {fallback_name.data(), nullptr};
    if (argc < 1 || !argv || !argv[0])
        return entry(1, fallback_argv, stderr);
    return entry(argc, argv, stderr);
}

} // namespace kestrel
