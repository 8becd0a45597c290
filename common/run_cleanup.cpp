/*
 * Keeps two fixed tables, files to unlink and process groups to kill, which ordinary code fills
 * and which a signal handler or end_run_now empties. Their flags are volatile sig_atomic_t, so the
 * handler can read them wherever it interrupts the program. Entries are cleared once handled, so a
 * second clean-up finds nothing left to do.
 */
#include "common/run_cleanup.hpp"

#include <array>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace kestrel {

namespace {

struct removal_slot {
    volatile sig_atomic_t in_use = 0;
    char path[PATH_MAX] = {};
};

std::array<removal_slot, 8> removals;
std::array<volatile sig_atomic_t, 4> groups{};

constexpr std::array<int, 12> ending_signals{SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                             SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void on_ending_signal(int sig)
{
    clean_up_now();
    // Blocked while the handler runs, the signal ends the process with its default action
    // as soon as the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void clean_up_on_signals()
{
    for (int sig : ending_signals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        // With the other signals blocked during the handler, a second ending signal cannot
        // interrupt a clean-up under way.
        sigfillset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

int remember_removal(const char* path)
{
    const std::size_t length = std::strlen(path);
    for (std::size_t i = 0; i < removals.size(); ++i) {
        removal_slot& slot = removals[i];
        if (slot.in_use || length >= sizeof slot.path)
            continue;
        // The path goes in before the flag, so that a signal between the two finds the slot still
        // free, not a half-copied name.
        std::memcpy(slot.path, path, length + 1);
        slot.in_use = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void forget_removal(int slot)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < removals.size())
        removals[static_cast<std::size_t>(slot)].in_use = 0;
}

void remember_process_group(pid_t group)
{
    for (auto& entry : groups) {
        if (entry == 0) {
            entry = group;
            return;
        }
    }
}

void forget_process_group(pid_t group)
{
    for (auto& entry : groups)
        if (entry == group)
            entry = 0;
}

void clean_up_now()
{
    for (auto& entry : groups) {
        // A negative pid makes kill reach the whole group; 0 marks a free entry and must be
        // skipped, since kill with 0 would hit the caller's own group.
        if (entry > 0)
            kill(-static_cast<pid_t>(entry), SIGKILL);
        entry = 0;
    }
    for (removal_slot& slot : removals) {
        if (slot.in_use)
            unlink(slot.path);
        slot.in_use = 0;
    }
}

void end_run_now(int status)
{
    clean_up_now();
    // _exit runs no atexit handlers and flushes no stdio buffers, so it may also be called from a
    // signal handler.
    _exit(status);
}

} // namespace kestrel
