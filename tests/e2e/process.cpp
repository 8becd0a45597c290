/*
 * Runs a program in a forked child and reports how it started and ended. FIFO writers are forked
 * first, then a close-on-exec pipe is made and the child sets up its descriptors, signals and
 * limits before exec. The pipe tells the parent whether exec was reached, after which a polling
 * loop reaps the child, sends the requested signal and enforces the timeout. A separate poll over
 * /proc watches processes by number.
 */
#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kestrel::e2e {

namespace {

// An override replaces every entry of the same name, and a later override of one name wins over an
// earlier one.
std::vector<std::string> merged_environment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& item : overrides) {
        // The '=' stays in the name, so overriding PATH=/x matches "PATH=" and leaves an entry
        // such as PATHEXT=y alone.
        const std::string name = item.substr(0, item.find('=') + 1);
        std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        env.push_back(item);
    }
    return env;
}

// The result points into the strings' own buffers, so `strings` must outlive it and stay
// unmodified. The final null is the end mark execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

bool move_to(int fd, int target)
{
    if (fd < 0)
        return false;
    // open returns the lowest free number, so it can already be the target when that descriptor
    // was closed; closing it below would undo the redirection.
    if (fd == target)
        return true;
    const bool moved = dup2(fd, target) == target;
    close(fd);
    return moved;
}

// In the child between fork and exec: everything the request arranges, then the program.
// Only calls that are safe after fork; a failure ends the child with status 127 after
// writing its errno to `report`.
[[noreturn]] void fail_child(int report)
{
    // Saved first, because write may change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t n = write(report, &error, sizeof error);
    // Unlike exit, _exit runs no atexit handlers and flushes no stdio buffers copied from the
    // parent.
    _exit(127);
}

[[noreturn]] void become_program(const run_request& request, char** argv, char** envp, int report)
{
    auto fail = [report]() { fail_child(report); };
    // Comes first, so that relative paths in the request, the executable's included, resolve
    // against work_dir.
    if (chdir(request.work_dir.c_str()) != 0)
        fail();
    if (!move_to(open(request.stdin_path.c_str(), O_RDONLY), 0))
        fail();
    if (request.stdout_broken_pipe) {
        int ends[2];
        if (pipe(ends) != 0)
            fail();
        // With its only reader closed, writing to the pipe raises SIGPIPE, or fails with EPIPE if
        // that signal is ignored.
        close(ends[0]);
        if (!move_to(ends[1], 1))
            fail();
    } else if (!move_to(open(request.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1)) {
        fail();
    }
    if (!move_to(open(request.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2))
        fail();
    // Done after the redirections: a standard descriptor closed earlier would be filled again by
    // the next open.
    for (int fd : request.closed_fds)
        close(fd);
    // Ignored signals stay ignored across exec, whereas handlers would be reset.
    for (int sig : request.ignored_signals)
        signal(sig, SIG_IGN);
    if (request.file_size_limit) {
        const rlimit limit{request.file_size_limit, request.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            fail();
    }
    if (request.memory_limit) {
        const rlimit limit{request.memory_limit, request.memory_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            fail();
    }
    if (request.open_files_limit) {
        const rlimit limit{request.open_files_limit, request.open_files_limit};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            fail();
    }
    execve(request.executable.c_str(), argv, envp);
    fail_child(report);
}

// A writer that feeds one FIFO: its open waits for the program to open the FIFO for reading.
pid_t start_fifo_writer(const fifo_feed& feed)
{
    // Made before the fork, so the path exists before the program starts. Failure here or in fork
    // gives -1 with errno set for the caller.
    if (mkfifo(feed.path.c_str(), 0644) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A reader that closes early then makes write fail, which ends the loop.
    signal(SIGPIPE, SIG_IGN);
    const int fd = open(feed.path.c_str(), O_WRONLY);
    std::size_t done = 0;
    while (fd >= 0 && done < feed.text.size()) {
        // A pipe write may take only part of the text, so each round continues from `done`.
        const ssize_t n = write(fd, feed.text.data() + done, feed.text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    _exit(0);
}

// An empty file does not count, so a trigger file takes effect only once something has been
// written to it.
bool exists(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// Waits for the child, killing it when it runs past the timeout; sends the requested
// signal once its trigger file has appeared.
void wait_for(pid_t pid, const run_request& request, run_result& result)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeout_seconds);
    bool signal_sent = request.send_signal == 0;
    int status = 0;
    for (;;) {
        // Does not block, so the loop can also watch the trigger file and the deadline.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR) {
            result.error = std::string("waitpid: ") + std::strerror(errno);
            return;
        }
        if (!signal_sent && exists(request.signal_when)) {
            kill(pid, request.send_signal);
            signal_sent = true;
        }
        // The flag limits this to one kill; the loop then goes on until waitpid has reaped the
        // child.
        if (std::chrono::steady_clock::now() > deadline && !result.timed_out) {
            result.timed_out = true;
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.exited = WIFEXITED(status) && !result.timed_out;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Alive, and not merely a zombie waiting for its parent.
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    // The command name stands in parentheses and may itself contain ')' or spaces, so the last ')'
    // is sought: in "12 (a) b) S 1" the state is two characters after it.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z'
        && text[close + 2] != 'X';
}

} // namespace

run_result run_program(const run_request& request)
{
    run_result result;
    std::vector<std::string> args = request.argv;
    std::vector<std::string> env = merged_environment(request.env_overrides);
    // Built before the fork, since allocating memory in the child is not safe there.
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    std::vector<pid_t> writers;
    for (const fifo_feed& feed : request.fifos) {
        const pid_t writer = start_fifo_writer(feed);
        if (writer < 0) {
            result.error = "cannot make the FIFO " + feed.path + ": " + std::strerror(errno);
            return result;
        }
        writers.push_back(writer);
    }

    int report[2];
    // A successful exec closes the write end, so the read below returns 0; a failed setup delivers
    // a whole int instead.
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0)
        become_program(request, argv.data(), envp.data(), report[1]);
    // While the parent held this end open, the read would never see end of file.
    close(report[1]);
    int error = 0;
    const bool failed = pid < 0 || read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (failed) {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        result.error = "cannot start " + request.executable + ": " + std::strerror(pid < 0 ? errno : error);
    } else {
        result.started = true;
        wait_for(pid, request, result);
    }
    // A writer whose FIFO was never opened (or opened again) would wait for ever.
    for (pid_t writer : writers) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    return result;
}

// Reads /proc rather than calling waitpid, so the processes need not be children of the caller. An
// empty list gives true at once.
bool processes_ended(const std::vector<pid_t>& pids, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool any = false;
        for (pid_t pid : pids)
            any = any || running(pid);
        if (!any)
            return true;
        if (std::chrono::steady_clock::now() > deadline) {
            for (pid_t pid : pids)
                if (running(pid))
                    kill(pid, SIGKILL);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace kestrel::e2e
