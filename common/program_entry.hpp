// The entry of both programs: one shape, and one process set-up around it.
#pragma once

#include <cstdio>

namespace kestrel {

// A whole run: the command line and the stream its messages go to (standard error for
// the program; tests may catch them). Gives the exit status.
using program_entry = int (*)(int argc, char** argv, std::FILE* messages);

// Sets the process up as both programs need it, then runs `entry` with standard error
// for its messages: first the standard descriptors are guarded (before anything is
// opened, a missing one would be taken by the next file), then the signals that end a
// process clean up the run's files and programs, and a failed allocation ends the run
// with a message. A command line without an invocation name gets `program_name`.
int run_program(int argc, char** argv, const char* program_name, program_entry entry);

} // namespace kestrel
