// The whole run of kestrel-link: command line, reading the inputs, placement, the link
// step and the IPS output. Gives the exit status.
#pragma once

#include <cstdio>

namespace kestrel::linker {

// Messages go to `messages` (standard error for the program; tests may catch them). The
// program's main hands it over to run_program, which sets the process up first.
int run_linker(int argc, char** argv, std::FILE* messages);

} // namespace kestrel::linker
