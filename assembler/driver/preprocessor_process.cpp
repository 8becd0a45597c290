#include "assembler/driver/preprocessor_process.hpp"

#include "common/run_cleanup.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrel {

namespace {

// The first byte a keeper writes to the report pipe.
constexpr char KEEPER_TOKEN = 'K';

// Whether keepers can be started as a fresh copy of this program: not tried yet (0), yes
// (1), no (-1). Found out once, at the first start, for the rest of the run.
int fresh_keepers = 0;

// Tells the keeper that kestrel has ended.
constexpr int PARENT_ENDED_SIGNAL = SIGHUP;

void report_errno(int report_fd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t n = write(report_fd, &error, sizeof error);
}

void kill_own_group(int)
{
    kill(0, SIGKILL);
}

// Every caught signal back to its default action; ignored ones stay ignored.
void default_handlers()
{
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &current) != 0)
            continue;
        if (current.sa_handler != SIG_IGN)
            signal(sig, SIG_DFL);
    }
}

void unblock_signals()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void become_preprocessor(char* const* argv, int input_fd, int output_fd, int messages_fd, int report_fd)
{
    // A start that succeeds closes the report pipe, which the starter reads as success.
    fcntl(report_fd, F_SETFD, FD_CLOEXEC);
    default_handlers();
    // A preprocessor writing to a pipe that nobody reads any more must end.
    signal(SIGPIPE, SIG_DFL);
    unblock_signals();
    if (dup2(input_fd, 0) < 0 || dup2(output_fd, 1) < 0 || dup2(messages_fd, 2) < 0) {
        report_errno(report_fd);
        _exit(127);
    }
    execvp(argv[0], argv);
    report_errno(report_fd);
    _exit(127);
}

// Ends the keeper the way the preprocessor ended, so kestrel sees the same wait status.
[[noreturn]] void end_like(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The keeper: leads the new process group, starts the preprocessor in it and waits.
// Signals are blocked on entry (the run's handlers must never run in this copy).
[[noreturn]] void keep(pid_t parent, char* const* argv, int input_fd, int output_fd, int messages_fd, int report_fd)
{
    // First of all the keeper says that it is one: a program that is not (the copy of this
    // program cannot be run, say, and something else answers) never says so.
    [[maybe_unused]] const ssize_t said = write(report_fd, &KEEPER_TOKEN, sizeof KEEPER_TOKEN);
    default_handlers();
    setpgid(0, 0);
    struct sigaction on_parent_end {};
    on_parent_end.sa_handler = kill_own_group;
    sigaction(PARENT_ENDED_SIGNAL, &on_parent_end, nullptr);
    prctl(PR_SET_PDEATHSIG, PARENT_ENDED_SIGNAL);
    if (getppid() != parent)
        kill(0, SIGKILL);

    const pid_t child = fork();
    if (child == 0)
        become_preprocessor(argv, input_fd, output_fd, messages_fd, report_fd);
    if (child < 0) {
        report_errno(report_fd);
        _exit(127);
    }
    // The keeper holds no descriptor of the run: the pipes end when the preprocessor does.
    close_range(3, ~0U, 0);
    if (input_fd <= 2 || output_fd <= 2 || messages_fd <= 2) {
        // Started as a program of its own, the keeper has them as its standard descriptors.
        const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd = 0; fd <= 2; ++fd)
            if (null_fd >= 0)
                dup2(null_fd, fd);
        if (null_fd > 2)
            close(null_fd);
    }
    unblock_signals();
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            _exit(127);
    }
    end_like(status);
}

// The descriptors a keeper started as a program of its own finds the run's ends at.
constexpr int KEEPER_INPUT_FD = 0;
constexpr int KEEPER_OUTPUT_FD = 1;
constexpr int KEEPER_MESSAGES_FD = 2;
constexpr int KEEPER_REPORT_FD = 3;

// Starts the keeper as a fresh copy of this program rather than a fork of this process:
// a fork would share every page of the run with the keeper for as long as the
// preprocessor runs, and each page the run then writes would be copied. -1 when that is
// not possible here (no /proc, say); the caller then forks.
pid_t spawn_keeper(pid_t parent, char* const* program_argv, int input_fd, int output_fd, int messages_fd, int report_fd,
                   const sigset_t& all)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // Copies above the four places first, so that no move lands on a descriptor that
    // another move still has to read.
    const std::array<int, 4> from{input_fd, output_fd, messages_fd, report_fd};
    const std::array<int, 4> to{KEEPER_INPUT_FD, KEEPER_OUTPUT_FD, KEEPER_MESSAGES_FD, KEEPER_REPORT_FD};
    std::array<int, 4> copies{-1, -1, -1, -1};
    bool copied = true;
    for (std::size_t i = 0; i < from.size() && copied; ++i) {
        copies[i] = fcntl(from[i], F_DUPFD_CLOEXEC, KEEPER_REPORT_FD + 1);
        copied = copies[i] >= 0 && posix_spawn_file_actions_adddup2(&actions, copies[i], to[i]) == 0;
    }
    posix_spawnattr_setsigmask(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char program[] = "/proc/self/exe";
    char mark[] = KEEPER_MARK;
    std::string parent_text = std::to_string(parent);
    std::vector<char*> argv{program, mark, parent_text.data()};
    for (char* const* word = program_argv; *word; ++word)
        argv.push_back(*word);
    argv.push_back(nullptr);
    pid_t keeper = -1;
    const int rc = copied ? posix_spawn(&keeper, program, &actions, &attributes, argv.data(), environ) : -1;
    for (const int copy : copies)
        if (copy >= 0)
            close(copy);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? keeper : -1;
}

} // namespace

bool run_keeper_if_asked(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[1], KEEPER_MARK) != 0)
        return false;
    const auto parent = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
    keep(parent, argv + 3, KEEPER_INPUT_FD, KEEPER_OUTPUT_FD, KEEPER_MESSAGES_FD, KEEPER_REPORT_FD);
}

namespace {

bool read_fully(int fd, void* data, std::size_t size)
{
    ssize_t got = 0;
    do
        got = read(fd, data, size);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(size);
}

// Starts a keeper, as a fresh copy of this program or as a fork of this process, with the
// read end of its report pipe in `report_fd`; -1 with errno set when none could be started.
pid_t launch_keeper(bool fresh, char* const* argv, int input_fd, int output_fd, int messages_fd, int& report_fd)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    pid_t keeper = -1;
    if (fresh) {
        keeper = spawn_keeper(parent, argv, input_fd, output_fd, messages_fd, report[1], all);
    } else {
        keeper = fork();
        if (keeper == 0)
            keep(parent, argv, input_fd, output_fd, messages_fd, report[1]);
    }
    const int error = errno;
    if (keeper > 0) {
        setpgid(keeper, keeper); // also here, so the group exists before it is remembered
        remember_process_group(keeper);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    if (keeper < 0) {
        close(report[0]);
        errno = error;
        return -1;
    }
    report_fd = report[0];
    return keeper;
}

// Ends a process that was started as a keeper and turned out not to be one.
void discard_keeper(pid_t keeper, int report_fd)
{
    close(report_fd);
    kill(-keeper, SIGKILL);
    kill(keeper, SIGKILL);
    int status = 0;
    while (waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
    }
    forget_process_group(keeper);
}

} // namespace

bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process, bool wait_for_start)
{
    if (arguments.empty()) {
        errno = EINVAL;
        return false;
    }
    // Made before the fork, so that the copies that start the program allocate nothing.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& word : arguments)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int report_fd = -1;
    pid_t keeper = -1;
    bool token_read = false;
    // A fresh copy rather than a fork, waited for or not: a fork shares every page of the
    // run for as long as gcc runs, and every page the run writes meanwhile is copied.
    if (fresh_keepers >= 0) {
        keeper = launch_keeper(true, argv.data(), input_fd, output_fd, messages_fd, report_fd);
        if (keeper > 0 && fresh_keepers == 0) {
            char token = 0;
            token_read = read_fully(report_fd, &token, sizeof token) && token == KEEPER_TOKEN;
            fresh_keepers = token_read ? 1 : -1;
            if (!token_read) {
                discard_keeper(keeper, report_fd);
                keeper = -1;
            }
        } else if (keeper < 0) {
            fresh_keepers = -1;
        }
    }
    if (keeper < 0)
        keeper = launch_keeper(false, argv.data(), input_fd, output_fd, messages_fd, report_fd);
    if (keeper < 0)
        return false;
    process.keeper = keeper;
    process.report_fd = report_fd;
    process.token_read = token_read;
    return wait_for_start ? confirm_start(process) : true;
}

bool confirm_start(preprocessor_process& process)
{
    if (process.report_fd < 0)
        return process.keeper > 0;
    char token = 0;
    int error = 0;
    // A keeper that ended before it could say anything started nothing.
    const bool keeper_ran = process.token_read || (read_fully(process.report_fd, &token, sizeof token) &&
                                                   token == KEEPER_TOKEN);
    const bool failed = !keeper_ran || read_fully(process.report_fd, &error, sizeof error);
    close(process.report_fd);
    process.report_fd = -1;
    if (failed) {
        wait_for_preprocessor(process);
        errno = keeper_ran ? error : ECHILD;
        return false;
    }
    return true;
}

int wait_for_preprocessor(preprocessor_process& process)
{
    int status = 0;
    if (process.report_fd >= 0) {
        close(process.report_fd);
        process.report_fd = -1;
    }
    if (process.keeper <= 0)
        return status;
    while (waitpid(process.keeper, &status, 0) < 0 && errno == EINTR) {
    }
    forget_process_group(process.keeper);
    process.keeper = -1;
    return status;
}

} // namespace kestrel
