// The output file: nothing reaches its path before it is complete, a failure removes only
// what the run created, and every failed write is reported.
#include "common/output_file.hpp"
#include "common/whole_output.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kestrel {
namespace {

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch directory and a sink whose messages can be read back.
class output_file_test : public testing::Test {
protected:
    fs::path dir;
    diagnostics diag;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kestrel-output-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        diag.stream = std::tmpfile();
    }
    void TearDown() override
    {
        std::fclose(diag.stream);
        fs::remove_all(dir);
    }
    std::string messages()
    {
        std::fflush(diag.stream);
        std::rewind(diag.stream);
        std::string text;
        for (int c; (c = std::fgetc(diag.stream)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(output_file_test, ExistingFileKeepsItsTextUntilTheOutputIsComplete)
{
    write_all(dir / "out", "old");
    fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    output_file out;
    ASSERT_TRUE(open_output(out, path("out").c_str(), diag));
    std::fputs("new text", out.stream);
    std::fflush(out.stream);
    EXPECT_EQ(read_all(dir / "out"), "old");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out"}) << "the temporary file is anonymous";
    ASSERT_TRUE(finish_output(out, diag));
    EXPECT_EQ(read_all(dir / "out"), "new text");
    EXPECT_EQ(fs::status(dir / "out").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out"});
    EXPECT_EQ(messages(), "");
}

// What a failed run leaves: the file as it was, or no file where there was none.
TEST_F(output_file_test, FailureLeavesWhatWasThere)
{
    for (const bool existed : {true, false}) {
        for (void (*let_go)(output_file&) : {discard_output, abandon_output}) {
            fs::remove(dir / "out");
            if (existed)
                write_all(dir / "out", "old");
            output_file out;
            ASSERT_TRUE(open_output(out, path("out").c_str(), diag));
            EXPECT_EQ(fs::exists(dir / "out"), existed) << "a new name is not created at open";
            std::fputs("partial", out.stream);
            std::fflush(out.stream);
            let_go(out);
            EXPECT_EQ(fs::exists(dir / "out"), existed);
            if (existed) {
                EXPECT_EQ(read_all(dir / "out"), "old");
            }
            EXPECT_LE(entries(dir).size(), 1u) << "no temporary file left";
        }
    }
}

// A run killed while it writes (SIGKILL: nothing can clean up) leaves no file under a new
// name, and an existing file as it was.
TEST_F(output_file_test, KilledRunLeavesNoHalfMadeFile)
{
    write_all(dir / "old", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        output_file fresh;
        output_file existing;
        if (!open_output(fresh, path("new").c_str(), diag) || !open_output(existing, path("old").c_str(), diag))
            _exit(1);
        std::fputs("partial", fresh.stream);
        std::fputs("partial", existing.stream);
        std::fflush(fresh.stream);
        std::fflush(existing.stream);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"old"});
    EXPECT_EQ(read_all(dir / "old"), "old");
}

TEST_F(output_file_test, LaterNameLetsGoOfTheEarlierFile)
{
    output_file out;
    ASSERT_TRUE(open_output(out, path("a").c_str(), diag));
    ASSERT_TRUE(open_output(out, "-", diag));
    ASSERT_TRUE(open_output(out, path("b").c_str(), diag));
    std::fputs("text", out.stream);
    ASSERT_TRUE(finish_output(out, diag));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(read_all(dir / "b"), "text");
}

// A new file gets the permissions the umask leaves, as if it had been created directly.
TEST_F(output_file_test, NewFileHasTheUsualPermissions)
{
    const mode_t mask = umask(027);
    output_file out;
    const bool opened = open_output(out, path("new").c_str(), diag);
    if (opened) {
        std::fputs("text", out.stream);
        EXPECT_TRUE(finish_output(out, diag));
    }
    umask(mask);
    ASSERT_TRUE(opened);
    EXPECT_EQ(fs::status(dir / "new").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read_all(dir / "new"), "text");
}

TEST_F(output_file_test, LinkStaysAndItsTargetIsReplaced)
{
    write_all(dir / "target", "old");
    fs::create_symlink("target", dir / "link");
    output_file out;
    ASSERT_TRUE(open_output(out, path("link").c_str(), diag));
    std::fputs("new", out.stream);
    ASSERT_TRUE(finish_output(out, diag));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_all(dir / "target"), "new");

    ASSERT_TRUE(open_output(out, path("link").c_str(), diag));
    discard_output(out);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_all(dir / "target"), "new");

    // A link to a file that does not exist yet: the file appears, complete, where it points.
    fs::create_symlink("sub/made", dir / "dangling");
    fs::create_directory(dir / "sub");
    ASSERT_TRUE(open_output(out, path("dangling").c_str(), diag));
    std::fputs("made", out.stream);
    EXPECT_FALSE(fs::exists(dir / "sub" / "made"));
    ASSERT_TRUE(finish_output(out, diag));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(read_all(dir / "sub" / "made"), "made");
}

TEST_F(output_file_test, FifoIsWrittenDirectlyAndNeverRemoved)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const int reader = open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    output_file out;
    ASSERT_TRUE(open_output(out, path("fifo").c_str(), diag));
    std::fputs("through", out.stream);
    std::fflush(out.stream);
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    discard_output(out);
    close(reader);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST_F(output_file_test, FailedWritesAndOpensAreReported)
{
    output_file out;
    ASSERT_TRUE(open_output(out, "/dev/full", diag));
    std::fputs("text", out.stream);
    EXPECT_FALSE(finish_output(out, diag));
    EXPECT_EQ(messages(), "/dev/full: No space left on device\n");
    EXPECT_EQ(diag.error_count, 1u);

    const std::string missing = path("no/such/dir/out");
    EXPECT_FALSE(open_output(out, missing.c_str(), diag));
    EXPECT_NE(messages().find(missing + ": No such file or directory\n"), std::string::npos);
}

// A side file whose writer finds it cannot finish (records it was made from are lost)
// is dropped like one whose write failed: an old file keeps its text, a new name is not
// made, and no temporary file is left behind.
TEST_F(output_file_test, NamedOutputWhoseWriterGivesUpIsDropped)
{
    write_all(dir / "old", "old");
    const auto gives_up = [](std::FILE* out) {
        std::fputs("part of it", out);
        return false;
    };
    EXPECT_FALSE(write_named_output(path("old"), gives_up, diag));
    EXPECT_FALSE(write_named_output(path("new"), gives_up, diag));
    EXPECT_EQ(read_all(dir / "old"), "old");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"old"});
    EXPECT_EQ(messages(), "");
}

// Room reserved for an expected size, more or less than the output takes: the file holds
// exactly what was written and keeps on disk no room past its end.
TEST_F(output_file_test, ReservedRoomIsGivenBackOrOutgrown)
{
    const std::string text(300000, 'x');
    for (const std::uint64_t expected : {std::uint64_t{8} << 20, std::uint64_t{1} << 18}) {
        write_all(dir / "out", "old");
        output_file out;
        ASSERT_TRUE(open_output(out, path("out").c_str(), diag));
        expect_output_size(out, expected);
        std::fwrite(text.data(), 1, text.size(), out.stream);
        ASSERT_TRUE(finish_output(out, diag));
        EXPECT_EQ(read_all(dir / "out"), text);
        struct stat info;
        ASSERT_EQ(stat(path("out").c_str(), &info), 0);
        EXPECT_LT(static_cast<std::uint64_t>(info.st_blocks) * 512, text.size() + (1 << 16)) << expected;
    }
    // A text written whole reserves its own size.
    ASSERT_TRUE(write_named_output(path("named"), text, diag));
    EXPECT_EQ(read_all(dir / "named"), text);
    EXPECT_EQ(messages(), "");
}

} // namespace
} // namespace kestrel
