// Running a program without a shell, with its standard streams redirected to files.
#pragma once

#include <string>
#include <vector>

namespace kestrel::e2e {

struct run_request {
    std::string executable;             // path of the program
    std::vector<std::string> argv;      // argv[0] included
    std::vector<std::string> env_overrides; // NAME=VALUE added to (or replacing in) the environment
    std::string work_dir;
    std::string stdin_path;
    std::string stdout_path;
    std::string stderr_path;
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

} // namespace kestrel::e2e
