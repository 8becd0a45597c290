#include "common/out_of_memory.hpp"
#include "common/run_cleanup.hpp"
#include "common/standard_descriptors.hpp"
#include "linker/link_run.hpp"

int main(int argc, char** argv)
{
    // Before anything is opened: a missing standard descriptor would be taken by the next file.
    kestrel::guard_standard_descriptors();
    kestrel::clean_up_on_signals();
    kestrel::end_run_when_out_of_memory();
    char fallback_name[] = "kestrel-link";
    char* fallback_argv[] = {fallback_name, nullptr};
    if (argc < 1 || !argv || !argv[0])
        return kestrel::linker::run_linker(1, fallback_argv);
    return kestrel::linker::run_linker(argc, argv);
}
