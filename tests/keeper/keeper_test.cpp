// The preprocessor keeper, run in a test program that can itself be started as a keeper,
// as kestrel can.
#include "assembler/driver/preprocessor_process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kestrel {
namespace {

// A shell script run as a preprocessor, its standard output read back through a pipe.
struct script_job {
    preprocessor_process process;
    int output = -1;
};

bool start_script(const std::string& script, script_job& job, bool wait_for_start = false)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    const bool started = start_preprocessor({"sh", "-c", script}, null_fd, out[1], null_fd, job.process,
                                            wait_for_start);
    close(null_fd);
    close(out[1]);
    job.output = out[0];
    return started;
}

std::string read_all(int fd)
{
    std::string text;
    char block[256];
    ssize_t got = 0;
    while ((got = read(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// Ended, or a zombie nobody has reaped yet.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close_paren = line.rfind(')');
    return close_paren != std::string::npos && close_paren + 2 < line.size() && line[close_paren + 2] == 'Z';
}

bool ended_within_seconds(pid_t pid, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(PreprocessorKeeper, OneKeeperStartsEveryJobAndEachStatusReachesItsOwnJob)
{
    script_job jobs[3];
    const int codes[3] = {3, 0, 5};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(start_script("echo $PPID; exit " + std::to_string(codes[i]), jobs[i]));
    std::string parents[3];
    for (int i = 2; i >= 0; --i) {
        parents[i] = read_all(jobs[i].output);
        const int status = wait_for_preprocessor(jobs[i].process);
        ASSERT_TRUE(WIFEXITED(status)) << "job " << i;
        EXPECT_EQ(WEXITSTATUS(status), codes[i]) << "job " << i;
    }
    EXPECT_EQ(parents[0], parents[1]);
    EXPECT_EQ(parents[1], parents[2]);
    EXPECT_NE(parents[0], std::to_string(getpid()) + "\n");
    // Waited for once, a job has nothing more to wait for.
    EXPECT_EQ(wait_for_preprocessor(jobs[0].process), 0);
}

TEST(PreprocessorKeeper, AProgramThatCannotBeStartedIsToldWithItsReason)
{
    preprocessor_process later;
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(start_preprocessor({"kestrel-test-no-such-program"}, null_fd, null_fd, null_fd, later, false));
    errno = 0;
    EXPECT_FALSE(confirm_start(later));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(wait_for_preprocessor(later), 0);

    preprocessor_process at_once;
    errno = 0;
    EXPECT_FALSE(start_preprocessor({"kestrel-test-no-such-program"}, null_fd, null_fd, null_fd, at_once));
    EXPECT_EQ(errno, ENOENT);
    close(null_fd);
}

TEST(PreprocessorKeeper, AKilledJobEndsBySigkill)
{
    script_job job;
    ASSERT_TRUE(start_script("exec sleep 30", job, true));
    kill_preprocessor(job.process);
    const int status = wait_for_preprocessor(job.process);
    close(job.output);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Runs `script` as a job of a forked copy of this process (a run of its own), which
// passes on the first line the job writes and ends, having waited for the job or not. The
// line, or "" when the copy failed.
std::string first_line_from_a_fork(const std::string& script, bool wait_for_job)
{
    int report[2];
    if (pipe(report) != 0)
        return "";
    const pid_t copy = fork();
    if (copy < 0)
        return "";
    if (copy == 0) {
        close(report[0]);
        script_job job;
        if (!start_script(script, job))
            _exit(1);
        std::string line;
        char c = 0;
        while (read(job.output, &c, 1) == 1 && c != '\n')
            line += c;
        const bool ok = (!wait_for_job || wait_for_preprocessor(job.process) == 0) &&
                        write(report[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        _exit(ok ? 0 : 1);
    }
    close(report[1]);
    const std::string said = read_all(report[0]);
    int status = 0;
    if (waitpid(copy, &status, 0) != copy || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return said;
}

// A run that ends with a job still running takes the job and its keeper with it.
TEST(PreprocessorKeeper, TheKeeperAndItsJobsEndWithTheRun)
{
    const std::string said = first_line_from_a_fork("echo $PPID $$; exec sleep 30", false);
    pid_t keeper = 0, job = 0;
    ASSERT_EQ(std::sscanf(said.c_str(), "%d %d", &keeper, &job), 2) << said;
    EXPECT_TRUE(ended_within_seconds(job, 5)) << "the job outlived its run";
    EXPECT_TRUE(ended_within_seconds(keeper, 5)) << "the keeper outlived its run";
    kill(job, SIGKILL);
    kill(keeper, SIGKILL);
}

// A fork of a run that has a keeper starts one of its own; the run's keeper serves on.
TEST(PreprocessorKeeper, AForkOfTheRunHasAKeeperOfItsOwn)
{
    script_job first;
    ASSERT_TRUE(start_script("echo $PPID", first));
    const std::string run_keeper = read_all(first.output);
    ASSERT_EQ(wait_for_preprocessor(first.process), 0);

    const std::string copy_keeper = first_line_from_a_fork("echo $PPID", true);
    EXPECT_FALSE(copy_keeper.empty());
    EXPECT_NE(copy_keeper + "\n", run_keeper);

    script_job after;
    ASSERT_TRUE(start_script("echo $PPID", after));
    EXPECT_EQ(read_all(after.output), run_keeper);
    EXPECT_EQ(wait_for_preprocessor(after.process), 0);
}

} // namespace
} // namespace kestrel

int main(int argc, char** argv)
{
    kestrel::run_keeper_if_asked(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
