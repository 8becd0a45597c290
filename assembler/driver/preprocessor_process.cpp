#include "assembler/driver/preprocessor_process.hpp"

#include "assembler/driver/keeper_channel.hpp"
#include "assembler/driver/preprocessor_keeper.hpp"
#include "common/run_cleanup.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kestrel {

namespace {

// The run's keeper and what it has said that nobody has asked for yet.
struct keeper_link {
    pid_t owner = -1; // the process that started it: a fork of the run starts its own
    pid_t keeper = -1;
    int channel = -1;
    bool fresh_impossible = false;  // a fresh copy of this program cannot be run here
    std::uint32_t last_job = 0;
    std::uint32_t first_job = 1;    // the first job the keeper now running was asked for
    std::vector<keeper_event> unheard;
};

keeper_link run_keeper;

// The wait status of a preprocessor whose keeper has gone: it took the group with it.
constexpr int KILLED_STATUS = SIGKILL;

// The descriptor the keeper finds its end of the channel at.
constexpr int KEEPER_CHANNEL_FD = 3;

// Forgets the keeper; what it was still to say is lost, and its jobs count as killed.
void lose_keeper()
{
    if (run_keeper.channel >= 0)
        close(run_keeper.channel);
    if (run_keeper.keeper > 0 && run_keeper.owner == getpid()) {
        kill(-run_keeper.keeper, SIGKILL);
        int status = 0;
        while (waitpid(run_keeper.keeper, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (run_keeper.keeper > 0)
        forget_process_group(run_keeper.keeper);
    run_keeper.channel = -1;
    run_keeper.keeper = -1;
    run_keeper.first_job = run_keeper.last_job + 1;
    run_keeper.unheard.clear();
}

// Starts the keeper as a fresh copy of this program rather than a fork of this process: a
// fork would share every page the run has with it for the rest of the run. -1 when that
// is not possible.
pid_t spawn_fresh_keeper(pid_t parent, int channel, const sigset_t& all)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    const int copy = fcntl(channel, F_DUPFD_CLOEXEC, KEEPER_CHANNEL_FD + 1);
    bool ready = copy >= 0 && posix_spawn_file_actions_adddup2(&actions, copy, KEEPER_CHANNEL_FD) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, 0, 1) == 0 &&
                 posix_spawn_file_actions_adddup2(&actions, 0, 2) == 0;
    posix_spawnattr_setsigmask(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char program[] = "/proc/self/exe";
    char mark[] = KEEPER_MARK;
    std::string parent_text = std::to_string(parent);
    std::string channel_text = std::to_string(KEEPER_CHANNEL_FD);
    char* argv[] = {program, mark, parent_text.data(), channel_text.data(), nullptr};
    pid_t keeper = -1;
    ready = ready && posix_spawn(&keeper, program, &actions, &attributes, argv, environ) == 0;
    if (copy >= 0)
        close(copy);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return ready ? keeper : -1;
}

// Whether the keeper at the other end of `channel` says it is one.
bool keeper_answers(int channel)
{
    keeper_event event;
    return receive_on_channel(channel, &event, sizeof event) && event.kind == keeper_event_kind::ready;
}

// Starts a keeper, as a fresh copy of this program or else as a fork of this process; -1
// with errno set when neither runs.
bool start_keeper()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    sigset_t all, previous;
    sigfillset(&all);
    // The run's handlers must never run in a keeper: it starts with every signal blocked.
    sigprocmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    pid_t keeper = run_keeper.fresh_impossible ? -1 : spawn_fresh_keeper(parent, ends[1], all);
    bool fresh = keeper > 0;
    if (!fresh) {
        keeper = fork();
        if (keeper == 0) {
            close(ends[0]);
            keep_preprocessors(parent, ends[1]);
        }
    }
    const int error = errno;
    if (keeper > 0) {
        setpgid(keeper, keeper); // also here, so the group exists before it is remembered
        remember_process_group(keeper);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(ends[1]);
    if (keeper < 0) {
        close(ends[0]);
        errno = error;
        return false;
    }
    run_keeper = keeper_link{parent, keeper, ends[0], run_keeper.fresh_impossible, run_keeper.last_job, run_keeper.last_job + 1, {}};
    if (keeper_answers(ends[0]))
        return true;
    // Something else answered for the fresh copy (the program seen as this one is
    // another, say): from now on keepers are forks of the run.
    lose_keeper();
    if (!fresh) {
        errno = ECHILD;
        return false;
    }
    run_keeper.fresh_impossible = true;
    return start_keeper();
}

// A keeper of this process that runs, started if need be; false with errno set when none
// can be started.
bool have_keeper()
{
    if (run_keeper.owner != getpid() && run_keeper.channel >= 0) {
        // A copy of a run that had one: that keeper belongs to the run, not to this copy.
        close(run_keeper.channel);
        forget_process_group(run_keeper.keeper);
        run_keeper.channel = -1;
        run_keeper.keeper = -1;
        run_keeper.unheard.clear();
    }
    return run_keeper.channel >= 0 || start_keeper();
}

// Takes what the keeper has said about `job` that `wanted` accepts, waiting for it if need
// be; false when the keeper has gone first.
template <typename accept>
bool hear(std::uint32_t job, accept wanted, keeper_event& event)
{
    for (;;) {
        for (auto at = run_keeper.unheard.begin(); at != run_keeper.unheard.end(); ++at) {
            if (at->job == job && wanted(at->kind)) {
                event = *at;
                run_keeper.unheard.erase(at);
                return true;
            }
        }
        if (job < run_keeper.first_job || run_keeper.channel < 0 || run_keeper.owner != getpid())
            return false;
        keeper_event heard;
        if (!receive_on_channel(run_keeper.channel, &heard, sizeof heard)) {
            lose_keeper();
            return false;
        }
        run_keeper.unheard.push_back(heard);
    }
}

// The request for `arguments`: room for its header, then every word with its NUL.
std::vector<char> request_for(const std::vector<std::string>& arguments)
{
    std::vector<char> bytes(sizeof(keeper_request));
    for (const std::string& word : arguments)
        bytes.insert(bytes.end(), word.c_str(), word.c_str() + word.size() + 1);
    return bytes;
}

} // namespace

bool start_preprocessor(const std::vector<std::string>& arguments, int input_fd, int output_fd, int messages_fd,
                        preprocessor_process& process, bool wait_for_start)
{
    process = preprocessor_process{};
    std::vector<char> request = request_for(arguments);
    if (arguments.empty() || request.size() - sizeof(keeper_request) > MAX_REQUEST_ARGUMENTS) {
        errno = arguments.empty() ? EINVAL : E2BIG;
        return false;
    }
    const std::array<int, REQUEST_DESCRIPTORS> fds{input_fd, output_fd, messages_fd};
    // A keeper that has gone since the last request is replaced once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!have_keeper())
            return false;
        const std::uint32_t job = ++run_keeper.last_job;
        const keeper_request header{job, static_cast<std::uint32_t>(request.size() - sizeof header)};
        std::copy_n(reinterpret_cast<const char*>(&header), sizeof header, request.begin());
        if (send_on_channel(run_keeper.channel, request.data(), request.size(), fds.data())) {
            process.job = job;
            return wait_for_start ? confirm_start(process) : true;
        }
        const int error = errno;
        lose_keeper();
        errno = error;
    }
    return false;
}

bool confirm_start(preprocessor_process& process)
{
    if (process.start_known)
        return process.pid > 0;
    if (process.job == 0) {
        errno = ECHILD;
        return false;
    }
    process.start_known = true;
    keeper_event event;
    const bool heard = hear(
        process.job, [](keeper_event_kind kind) {
            return kind == keeper_event_kind::started || kind == keeper_event_kind::failed;
        },
        event);
    if (heard && event.kind == keeper_event_kind::started) {
        process.pid = event.value;
        return true;
    }
    process.job = 0;
    errno = heard ? event.value : ECHILD;
    return false;
}

int wait_for_preprocessor(preprocessor_process& process)
{
    if (process.job == 0 || !confirm_start(process))
        return 0;
    keeper_event event;
    const bool heard = hear(
        process.job, [](keeper_event_kind kind) { return kind == keeper_event_kind::ended; }, event);
    process.job = 0;
    process.pid = -1;
    return heard ? event.value : KILLED_STATUS;
}

void kill_preprocessor(preprocessor_process& process)
{
    if (process.job != 0 && confirm_start(process))
        kill(process.pid, SIGKILL);
}

} // namespace kestrel
