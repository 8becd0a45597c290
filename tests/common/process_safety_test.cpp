// The pieces that guard a run against its surroundings: missing standard descriptors,
// temporary files, and the cleanup of a run that ends early.
#include "common/program_entry.hpp"
#include "common/run_cleanup.hpp"
#include "common/standard_descriptors.hpp"
#include "common/temporary_file.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kestrel {
namespace {

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull)
{
    EXPECT_EXIT(
        {
            close(2);
            guard_standard_descriptors();
            const int next = open("/dev/null", O_RDONLY);
            const bool ok = fcntl(2, F_GETFD) != -1 && next > 2 && standard_descriptor_was_closed(2)
                && !standard_descriptor_was_closed(0);
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Both programs start through run_program: the process is set up before the entry runs,
// and a command line without an invocation name gets the program's own.
TEST(ProgramEntry, SetsTheProcessUpBeforeTheEntryRuns)
{
    EXPECT_EXIT(
        {
            close(2);
            const int status = run_program(0, nullptr, "kestrel", [](int argc, char** argv, std::FILE* messages) {
                struct sigaction term {};
                sigaction(SIGTERM, nullptr, &term);
                const bool set_up = fcntl(2, F_GETFD) != -1 && term.sa_handler != SIG_DFL && std::get_new_handler();
                const bool named = argc == 1 && std::string(argv[0]) == "kestrel" && !argv[1];
                return set_up && named && messages == stderr ? 7 : 1;
            });
            _exit(status);
        },
        testing::ExitedWithCode(7), "");
}

// Temporary files go where TMPDIR says, leave no name there and do not reach a child.
TEST(TemporaryFile, HonoursTmpdirAndStaysAnonymous)
{
    std::string pattern = (fs::temp_directory_path() / "kestrel-tmpdir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", pattern.c_str(), 1);
    std::FILE* file = open_temporary_file();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(fs::is_empty(pattern));
    const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fileno(file)));
    EXPECT_EQ(target.string().rfind(pattern, 0), 0u) << target;
    EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(std::fputs("text", file) >= 0, true);
    std::fclose(file);

    setenv("TMPDIR", (pattern + "/missing").c_str(), 1);
    EXPECT_EQ(open_temporary_file(), nullptr);
    EXPECT_EQ(errno, ENOENT);
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    fs::remove_all(pattern);
}

TEST(RunCleanup, RemovesOnlyWhatIsStillRemembered)
{
    std::string pattern = (fs::temp_directory_path() / "kestrel-cleanup-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path kept = fs::path(pattern) / "kept";
    const fs::path removed = fs::path(pattern) / "removed";
    std::FILE* a = std::fopen(kept.c_str(), "w");
    std::FILE* b = std::fopen(removed.c_str(), "w");
    std::fclose(a);
    std::fclose(b);
    forget_removal(remember_removal(kept.c_str()));
    const int slot = remember_removal(removed.c_str());
    EXPECT_GE(slot, 0);
    clean_up_now();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(removed));
    fs::remove_all(pattern);
}

} // namespace
} // namespace kestrel
