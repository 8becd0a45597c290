// The external preprocessor as a child process: the program and arguments it is given
// ("gcc -E ... -"), the program found through the search path and every argument one argv
// entry of its own (no shell), with the standard input, output and error it is given and
// no other descriptor of ours.
//
// It runs in a process group of its own under a small keeper process (a copy of this one
// that only waits). The run cleanup kills that group should kestrel end early by a signal
// or a fatal failure, and on Linux the keeper is told when kestrel ends, even by SIGKILL,
// and then kills the group itself: no preprocessor, nor the compiler proper it starts,
// outlives kestrel.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrel {

struct preprocessor_process {
    pid_t keeper = -1;
};

// Starts `arguments` (the program's name first). False with errno set when the program
// could not be started (also when it is not found).
bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process);

// Waits for the preprocessor to end; its wait status, as waitpid gives it.
int wait_for_preprocessor(preprocessor_process& process);

} // namespace kestrel
