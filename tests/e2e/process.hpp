// Running a program without a shell, with its standard streams redirected to files and,
// where a case asks for it, a system fault arranged around it: a closed descriptor, a
// full device, a broken pipe, a resource limit, a FIFO fed by a writer, a signal.
#pragma once

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace kestrel::e2e {

struct fifo_feed {
    std::string path;
    std::string text; // written once, by a writer that opens the FIFO when a reader does
};

struct run_request {
    std::string executable;             // path of the program
    std::vector<std::string> argv;      // argv[0] included
    std::vector<std::string> env_overrides; // NAME=VALUE added to (or replacing in) the environment
    std::string work_dir;
    std::string stdin_path;
    std::string stdout_path;
    std::string stderr_path;
    bool stdout_broken_pipe = false;    // standard output is a pipe whose reader has gone
    std::vector<int> closed_fds;        // descriptors the program starts without
    std::vector<int> ignored_signals;   // signals the program starts with ignored
    rlim_t file_size_limit = 0;         // RLIMIT_FSIZE; 0: none
    rlim_t memory_limit = 0;            // RLIMIT_AS; 0: none
    rlim_t open_files_limit = 0;        // RLIMIT_NOFILE; 0: none
    std::vector<fifo_feed> fifos;
    int send_signal = 0;                // sent once `signal_when` exists (a path); 0: none
    std::string signal_when;
    int timeout_seconds = 60;
};

struct run_result {
    bool started = false;
    bool exited = false;   // false: killed by a signal or by the timeout
    int status = 0;        // exit status, or the signal number
    bool timed_out = false;
    std::string error;     // why it could not be started
};

run_result run_program(const run_request& request);

// True when no process of the list is alive any more (zombies count as ended); waits up to
// `seconds` for them to go. Kills those still alive before returning false.
bool processes_ended(const std::vector<pid_t>& pids, int seconds);

} // namespace kestrel::e2e
