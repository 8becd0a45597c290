#include "assembler/driver/preprocessor_process.hpp"
#include "assembler/driver/run.hpp"
#include "common/program_entry.hpp"

int main(int argc, char** argv)
{
    // A copy of kestrel started to keep the preprocessors does only that, and before the
    // set-up of a run.
    if (argc >= 4 && argv && argv[1])
        kestrel::run_keeper_if_asked(argc, argv);
    return kestrel::run_program(argc, argv, "kestrel", kestrel::run_kestrel);
}
