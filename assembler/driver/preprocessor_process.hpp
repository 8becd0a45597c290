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
    int report_fd = -1; // says whether the program started, until confirm_start has read it
    bool token_read = false; // the keeper's first word has been read from it already
};

// The argument by which the program is asked to be a keeper (argv[1], with the starting
// process's id as argv[2] and the preprocessor's arguments after it); no user writes it.
#define KEEPER_MARK "--kestrel-internal-preprocessor-keeper"

// Runs as a keeper when the arguments ask for it, and then never returns; false otherwise.
bool run_keeper_if_asked(int argc, char** argv);

// Starts `arguments` (the program's name first). False with errno set when the program
// could not be started (also when it is not found). Without `wait_for_start` it returns
// as soon as the keeper runs, and confirm_start tells later whether the program itself
// could be started.
bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process, bool wait_for_start = true);

// False with errno set when the program could not be started (the keeper has then ended).
bool confirm_start(preprocessor_process& process);

// Waits for the preprocessor to end; its wait status, as waitpid gives it.
int wait_for_preprocessor(preprocessor_process& process);

} // namespace kestrel
