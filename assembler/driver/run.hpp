// The kestrel program: command line, pass loop, writer and listing.
#pragma once

#include <cstdio>

namespace kestrel {

// The whole run, with its messages on `messages`; gives the exit status. The program's
// main hands it over to run_program, which sets the process up first.
int run_kestrel(int argc, char** argv, std::FILE* messages);

} // namespace kestrel
