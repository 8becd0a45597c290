// The external preprocessor as a child process: the program and arguments it is given
// ("gcc -E ... -"), the program found through the search path and every argument one argv
// entry of its own (no shell), with the standard input, output and error it is given and
// no other descriptor of ours.
//
// Every preprocessor of a run is started by the run's keeper (preprocessor_keeper.hpp), a
// small process started once, at the first preprocessor, as a fresh copy of this program.
// The run cleanup kills the keeper's process group, where every preprocessor and the
// compiler proper it starts run, should kestrel end early by a signal or a fatal failure;
// on Linux the keeper is told when kestrel ends, even by SIGKILL, and then kills the group
// itself: no preprocessor outlives kestrel.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrel {

struct preprocessor_process {
    std::uint32_t job = 0; // the keeper's number for it; 0 once it has been waited for
    pid_t pid = -1;        // its process id, once the keeper has said it started
    bool start_known = false;
};

// The argument by which the program is asked to be a keeper (argv[1], with the starting
// process's id as argv[2] and its end of the channel as argv[3]); no user writes it.
#define KEEPER_MARK "--kestrel-internal-preprocessor-keeper"

// Runs as a keeper when the arguments ask for it, and then never returns; false otherwise.
bool run_keeper_if_asked(int argc, char** argv);

// Starts `arguments` (the program's name first). False with errno set when it could not
// be started (also when it is not found). Without `wait_for_start` it returns as soon as
// the keeper has the request, and confirm_start tells later whether the program itself
// could be started.
bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process, bool wait_for_start = true);

// False with errno set when the program could not be started (the job has then ended).
bool confirm_start(preprocessor_process& process);

// Waits for the preprocessor to end; its wait status, as waitpid gives it (0 when there is
// none to wait for).
int wait_for_preprocessor(preprocessor_process& process);

// Kills the preprocessor (not waited for).
void kill_preprocessor(preprocessor_process& process);

} // namespace kestrel
