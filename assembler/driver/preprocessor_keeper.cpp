#include "assembler/driver/preprocessor_keeper.hpp"

#include "assembler/driver/keeper_channel.hpp"
#include "assembler/driver/preprocessor_process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kestrel {

namespace {

// Where the keeper holds its end of the channel once it has set itself up.
constexpr int CHANNEL_FD = 3;

// Tells the keeper that the run has ended.
constexpr int PARENT_ENDED_SIGNAL = SIGHUP;

[[noreturn]] void kill_own_group()
{
    kill(0, SIGKILL);
    _exit(127);
}

void on_parent_end(int)
{
    kill(0, SIGKILL);
}

// Only wakes the wait for the channel.
void on_child_end(int) {}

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

// The channel at CHANNEL_FD, /dev/null as the standard descriptors and nothing else: the
// keeper holds no descriptor of the run, so every pipe ends when its preprocessor does.
void own_descriptors_only(int channel)
{
    if (channel != CHANNEL_FD) {
        if (dup2(channel, CHANNEL_FD) < 0)
            kill_own_group();
        close(channel);
    }
    fcntl(CHANNEL_FD, F_SETFD, FD_CLOEXEC);
    close_range(CHANNEL_FD + 1, ~0U, 0);
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd)
        if (null_fd >= 0 && null_fd != fd)
            dup2(null_fd, fd);
    if (null_fd > 2)
        close(null_fd);
}

void tell(keeper_event_kind kind, std::uint32_t job, std::int32_t value)
{
    const keeper_event event{kind, job, value};
    // A run that no longer listens has ended: nothing it started may go on.
    if (!send_on_channel(CHANNEL_FD, &event, sizeof event))
        kill_own_group();
}

void close_all(const std::array<int, REQUEST_DESCRIPTORS>& fds)
{
    for (const int fd : fds)
        if (fd >= 0)
            close(fd);
}

// Starts the program of `words` (NUL-ended, one after another) with `fds` as its standard
// input, output and error, its signals unblocked and SIGPIPE at its default action (a
// preprocessor writing to a pipe nobody reads any more must end). posix_spawnp shares the
// keeper's memory until the program runs, so nothing is copied. The child's id, or -1
// with errno set.
pid_t spawn_preprocessor(std::vector<char>& words, const std::array<int, REQUEST_DESCRIPTORS>& fds)
{
    std::vector<char*> argv;
    for (std::size_t at = 0; at < words.size(); at += std::strlen(words.data() + at) + 1)
        argv.push_back(words.data() + at);
    if (argv.empty() || fds[0] < 0 || fds[1] < 0 || fds[2] < 0) {
        errno = EINVAL;
        return -1;
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    rc = posix_spawnattr_init(&attributes);
    if (rc != 0) {
        posix_spawn_file_actions_destroy(&actions);
        errno = rc;
        return -1;
    }
    sigset_t none, to_default;
    sigemptyset(&none);
    sigemptyset(&to_default);
    sigaddset(&to_default, SIGPIPE);
    sigaddset(&to_default, SIGCHLD);
    sigaddset(&to_default, PARENT_ENDED_SIGNAL);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &to_default);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    for (std::size_t fd = 0; fd < fds.size() && rc == 0; ++fd)
        rc = posix_spawn_file_actions_adddup2(&actions, fds[fd], static_cast<int>(fd));
    pid_t child = -1;
    if (rc == 0)
        rc = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return child;
}

// Takes one request and answers it; false once the run has closed the channel.
bool serve_request(std::map<pid_t, std::uint32_t>& running)
{
    keeper_request request;
    std::array<int, REQUEST_DESCRIPTORS> fds{-1, -1, -1};
    if (!receive_on_channel(CHANNEL_FD, &request, sizeof request, fds.data())) {
        close_all(fds);
        return false;
    }
    if (request.size == 0 || request.size > MAX_REQUEST_ARGUMENTS) {
        close_all(fds);
        return false;
    }
    std::vector<char> words(request.size);
    if (!receive_on_channel(CHANNEL_FD, words.data(), words.size())) {
        close_all(fds);
        return false;
    }
    words.back() = '\0';
    const pid_t child = spawn_preprocessor(words, fds);
    const int error = errno;
    close_all(fds);
    if (child < 0) {
        tell(keeper_event_kind::failed, request.job, error);
        return true;
    }
    running[child] = request.job;
    tell(keeper_event_kind::started, request.job, child);
    return true;
}

// Tells the run of every child that has ended.
void reap(std::map<pid_t, std::uint32_t>& running)
{
    int status = 0;
    pid_t child = 0;
    while ((child = waitpid(-1, &status, WNOHANG)) > 0) {
        const auto found = running.find(child);
        if (found == running.end())
            continue;
        tell(keeper_event_kind::ended, found->second, status);
        running.erase(found);
    }
}

} // namespace

void keep_preprocessors(pid_t parent, int channel)
{
    default_handlers();
    setpgid(0, 0);
    struct sigaction parent_end {};
    parent_end.sa_handler = on_parent_end;
    sigaction(PARENT_ENDED_SIGNAL, &parent_end, nullptr);
    struct sigaction child_end {};
    child_end.sa_handler = on_child_end;
    child_end.sa_flags = SA_NOCLDSTOP;
    sigaction(SIGCHLD, &child_end, nullptr);
    prctl(PR_SET_PDEATHSIG, PARENT_ENDED_SIGNAL);
    if (getppid() != parent)
        kill_own_group();
    own_descriptors_only(channel);
    tell(keeper_event_kind::ready, 0, 0);

    // Signals stay blocked but while waiting, so an ending child is never missed: its
    // SIGCHLD waits for the next wait, which it then ends at once.
    sigset_t while_waiting;
    sigemptyset(&while_waiting);
    std::map<pid_t, std::uint32_t> running;
    for (;;) {
        reap(running);
        pollfd wanted{CHANNEL_FD, POLLIN, 0};
        const int ready = ppoll(&wanted, 1, nullptr, &while_waiting);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            kill_own_group();
        }
        if (wanted.revents != 0 && !serve_request(running)) {
            // The run has closed the channel: it has ended, and what it left running goes too.
            reap(running);
            if (running.empty())
                _exit(0);
            kill_own_group();
        }
    }
}

bool run_keeper_if_asked(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[1], KEEPER_MARK) != 0)
        return false;
    const auto parent = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
    const int channel = static_cast<int>(std::strtol(argv[3], nullptr, 10));
    keep_preprocessors(parent, channel);
}

} // namespace kestrel
