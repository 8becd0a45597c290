/*
 * Hands the command line to run_program, with run_linker as the work.
 */
#include "common/program_entry.hpp"
#include "linker/link_run.hpp"

int main(int argc, char** argv)
{
    return kestrel::run_program(argc, argv, "kestrel-link", kestrel::linker::run_linker);
}
