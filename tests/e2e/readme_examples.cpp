// What the README shows users is what the programs do: every code block of its
// source-language section assembles, to the bytes its comments give, and its Makefile
// never takes the object of a failed run for an up-to-date one.
#include "compare.hpp"
#include "process.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kestrel::e2e {
namespace {

// The lines of the README from the heading `title` up to the next heading of its level.
std::vector<std::string> readme_section(const std::string& title)
{
    std::istringstream in(read_file(KESTREL_README));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            if (inside)
                break;
            inside = line == "## " + title;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

struct code_block {
    std::string info; // the word after the opening fence ("make"); empty for none
    std::string text;
};

std::vector<code_block> code_blocks(const std::vector<std::string>& lines)
{
    std::vector<code_block> blocks;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind("```", 0) == 0) {
            if (!inside)
                blocks.push_back({line.substr(3), ""});
            inside = !inside;
        } else if (inside) {
            blocks.back().text += line + "\n";
        }
    }
    return blocks;
}

bool is_hex_pair(const std::string& word)
{
    auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    return word.size() == 2 && digit(word[0]) && digit(word[1]);
}

// The bytes a block states: a line's comment made of hex pairs only ("; A9 01 00").
std::string stated_bytes(const std::string& block)
{
    std::string bytes;
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);) {
        const std::size_t semicolon = line.rfind(';');
        if (semicolon == std::string::npos)
            continue;
        std::istringstream words(line.substr(semicolon + 1));
        std::string pairs;
        std::string word;
        while (words >> word && is_hex_pair(word))
            pairs += static_cast<char>(std::stoi(word, nullptr, 16));
        if (!words) // every word was a pair
            bytes += pairs;
    }
    return bytes;
}

run_result run_in(const fs::path& dir, const std::string& executable, const std::vector<std::string>& argv)
{
    run_request request;
    request.executable = executable;
    request.argv = argv;
    request.work_dir = dir.string();
    request.stdin_path = "/dev/null";
    request.stdout_path = (dir / "stdout").string();
    request.stderr_path = (dir / "stderr").string();
    return run_program(request);
}

std::string program(const char* name)
{
    return (fs::path(KESTREL_PROGRAM_DIR) / name).string();
}

// A program found through PATH, as make is; empty when there is none.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0)
            return (fs::path(dir) / name).string();
    return {};
}

TEST(readme, source_language_examples_assemble_to_their_bytes)
{
    const std::vector<code_block> blocks = code_blocks(readme_section("Source language"));
    ASSERT_FALSE(blocks.empty()) << "no code blocks found in the README's source-language section";
    scratch_dir scratch("kestrel-readme");
    ASSERT_FALSE(scratch.root.empty());
    for (const code_block& block : blocks) {
        write_file(scratch.root / "example.s", block.text);
        fs::remove(scratch.root / "example.bin");
        const run_result result =
            run_in(scratch.root, program("kestrel"), {"kestrel", "-f", "raw", "-o", "example.bin", "example.s"});
        ASSERT_TRUE(result.started) << result.error;
        const std::string messages = read_file(scratch.root / "stderr");
        EXPECT_TRUE(result.exited && result.status == 0 && messages.find("Error") == std::string::npos)
            << "the example does not assemble:\n" << block.text << "messages:\n" << messages;
        const std::string bytes = stated_bytes(block.text);
        if (!bytes.empty()) {
            const std::string difference = diff_bytes(bytes, read_file(scratch.root / "example.bin"));
            EXPECT_TRUE(difference.empty()) << "the example:\n" << block.text << difference;
        }
    }
}

// Sets every file of `dir` back in time, so that what make writes next is newer.
void age_files(const fs::path& dir)
{
    const auto past = fs::file_time_type::clock::now() - std::chrono::seconds(10);
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        fs::last_write_time(entry.path(), past);
}

// The README's Makefile on the example program with its header in include/: it builds,
// writing the dependency file the README shows, and after an assembly error the broken
// object is gone, so the next make fails again instead of linking it.
TEST(readme, makefile_builds_and_keeps_no_broken_object)
{
    const std::string make = on_path("make");
    if (make.empty())
        GTEST_SKIP() << "make is not installed";
    const std::vector<code_block> blocks = code_blocks(readme_section("Using kestrel with make"));
    ASSERT_FALSE(blocks.empty() || blocks.front().info != "make") << "no Makefile in the README";
    scratch_dir scratch("kestrel-readme");
    ASSERT_FALSE(scratch.root.empty());
    const fs::path build = scratch.root / "game";
    const fs::path examples = fs::path(KESTREL_EXAMPLES_DIR) / "linked";
    fs::create_directories(build / "include");
    for (const char* source : {"main.s", "text.s", "font.s", "boot_patch.s"})
        fs::copy_file(examples / source, build / source);
    fs::copy_file(examples / "hardware.inc", build / "include" / "hardware.inc");
    write_file(build / "Makefile", blocks.front().text);
    const std::vector<std::string> make_argv{"make", "KESTREL=" + program("kestrel"),
                                             "KESTREL_LINK=" + program("kestrel-link")};

    run_result result = run_in(build, make, make_argv);
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_TRUE(result.exited && result.status == 0) << read_file(build / "stderr");
    ASSERT_TRUE(fs::exists(build / "game.ips"));
    if (blocks.size() > 1) { // the dependency file the README shows
        const std::string difference = diff_bytes(blocks[1].text, read_file(build / "main.d"));
        EXPECT_TRUE(difference.empty()) << "main.d: " << difference;
    }

    age_files(build);
    std::ofstream(build / "text.s", std::ios::app) << "        lda (\n";
    for (int run = 0; run < 2; ++run) {
        result = run_in(build, make, make_argv);
        EXPECT_TRUE(result.exited && result.status != 0) << "make run " << run << " should fail";
        EXPECT_FALSE(fs::exists(build / "text.o65")) << "make run " << run << " left the broken object";
    }
}

} // namespace
} // namespace kestrel::e2e
