#include "assembler/driver/preprocessor_process.hpp"

#include "common/run_cleanup.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrel {

namespace {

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
    unblock_signals();
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            _exit(127);
    }
    end_like(status);
}

} // namespace

bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process)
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
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    const pid_t keeper = fork();
    if (keeper == 0)
        keep(parent, argv.data(), input_fd, output_fd, messages_fd, report[1]);
    const int fork_error = errno;
    if (keeper > 0) {
        setpgid(keeper, keeper); // also here, so the group exists before it is remembered
        remember_process_group(keeper);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    if (keeper < 0) {
        close(report[0]);
        errno = fork_error;
        return false;
    }
    process.keeper = keeper;
    int error = 0;
    ssize_t got = 0;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        wait_for_preprocessor(process);
        errno = error;
        return false;
    }
    return true;
}

int wait_for_preprocessor(preprocessor_process& process)
{
    int status = 0;
    if (process.keeper <= 0)
        return status;
    while (waitpid(process.keeper, &status, 0) < 0 && errno == EINTR) {
    }
    forget_process_group(process.keeper);
    process.keeper = -1;
    return status;
}

} // namespace kestrel
