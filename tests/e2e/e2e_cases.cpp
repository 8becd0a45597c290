// Runs every case file under the cases folder as one test: the program is started in a
// fresh temporary directory, and its exit status, standard output, standard error and
// output file are compared with the expectations the case's ";!" lines state.
#include "case_file.hpp"
#include "compare.hpp"
#include "process.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kestrel::e2e {
namespace {

// A folder that cannot be opened gives an empty list, because the error code ends the loop.
// Directory order is unspecified, so the sort keeps the order of the tests stable.
std::vector<std::string> find_cases()
{
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(KESTREL_CASES_DIR, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".s")
            found.push_back(fs::relative(it->path(), KESTREL_CASES_DIR).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

// Drops the two characters of ".s", which find_cases guarantees, and replaces what GoogleTest does
// not allow in a name: "link/a-b.s" becomes "link_a_b".
std::string test_name(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.size() - 2);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Reports a non-empty difference as a failure of `what`.
void expect_same(const std::string& what, const std::string& difference)
{
    if (!difference.empty())
        ADD_FAILURE() << what << ": " << difference;
}

void check_output_file(const case_plan& plan, const fs::path& out)
{
    std::error_code ec;
    const bool exists = fs::exists(out, ec);
    if (plan.out_absent) {
        EXPECT_FALSE(exists) << "the output file should not exist";
        return;
    }
    // A case that states nothing about the output file passes whether or not the file exists.
    const bool wanted = plan.out_empty || plan.out_bytes || plan.out_size || !plan.out_at.empty() || plan.out_text;
    if (!wanted)
        return;
    // A failed ASSERT leaves only this function, so the caller still goes on to the other text
    // outputs.
    ASSERT_TRUE(exists) << "the output file was not written";
    const std::string bytes = read_file(out);
    if (plan.out_empty) {
        expect_same("the output file should be empty", diff_bytes("", bytes));
    }
    if (plan.out_bytes) {
        expect_same("output file", diff_bytes(*plan.out_bytes, bytes));
    }
    if (plan.out_text) {
        expect_same("output file", diff_lines(plan.out_lines, bytes));
    }
    if (plan.out_size) {
        EXPECT_EQ(bytes.size(), *plan.out_size) << "size of the output file";
    }
    for (const auto& check : plan.out_at) {
        // substr throws for an offset beyond the end, hence the guard. A file that ends early
        // gives fewer bytes, which diff_bytes then reports as a size difference.
        const std::string got = check.offset < bytes.size() ? bytes.substr(check.offset, check.bytes.size()) : "";
        expect_same("output file at offset " + std::to_string(check.offset), diff_bytes(check.bytes, got));
    }
}

void check_stream(const char* name, const std::vector<std::string>& lines, bool any, const std::string& got)
{
    if (!any) {
        expect_same(name, diff_lines(lines, got));
    }
}

// The program under test: the one built beside the runner, or the one a developer names
// with KESTREL_E2E_PROGRAM_DIR (to see a case fail on an older build).
fs::path program_dir()
{
    const char* dir = std::getenv("KESTREL_E2E_PROGRAM_DIR");
    // A variable that is set but empty counts as unset.
    return dir && *dir ? fs::path(dir) : fs::path(KESTREL_PROGRAM_DIR);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// The auxiliary files, links and executables a case asks for, in the run directory.
void prepare_run_dir(const case_plan& plan, const fs::path& run_dir)
{
    // The files come first because permissions can only be changed on a file that exists. Link
    // targets are not checked, so a case may ask for a dangling link.
    for (const auto& [name, bytes] : plan.files)
        write_file(run_dir / name, bytes);
    for (const auto& name : plan.executables)
        fs::permissions(run_dir / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    for (const auto& [name, target] : plan.symlinks)
        fs::create_symlink(target, run_dir / name);
}

// A missing file gives an empty list, and reading stops at the first word that is not a number.
// Values up to 1 are skipped: 1 is the init process, and zero or less names no single process.
std::vector<pid_t> listed_processes(const fs::path& file)
{
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (long pid = 0; in >> pid;)
        if (pid > 1)
            pids.push_back(static_cast<pid_t>(pid));
    return pids;
}

// Must run after the request has its default stdout_path, since a "stdout-to" path replaces it
// here.
void arrange_faults(const case_plan& plan, const fs::path& run_dir, run_request& request)
{
    if (plan.stdout_to == "broken-pipe")
        request.stdout_broken_pipe = true;
    else if (!plan.stdout_to.empty())
        request.stdout_path = plan.stdout_to;
    request.closed_fds = plan.closed_fds;
    request.ignored_signals = plan.ignored_signals;
    request.file_size_limit = plan.file_size_limit;
    request.memory_limit = plan.memory_limit;
    request.open_files_limit = plan.open_files_limit;
    for (const auto& [name, text] : plan.fifos)
        request.fifos.push_back({(run_dir / name).string(), text});
    request.send_signal = plan.send_signal;
    // Joining an empty name would still give the run directory's path, so the path is set only
    // when a signal is to be sent.
    if (plan.send_signal)
        request.signal_when = (run_dir / plan.signal_when).string();
    request.timeout_seconds = plan.timeout_seconds;
}

// The parameter is a case file's path relative to the cases folder.
class e2e : public testing::TestWithParam<std::string> {};

TEST_P(e2e, run)
{
    const fs::path source = fs::path(KESTREL_CASES_DIR) / GetParam();
    scratch_dir scratch;
    ASSERT_FALSE(scratch.root.empty()) << "cannot create a temporary directory";
    // The program works in a subfolder, so the captured streams beside it do not appear among the
    // case's own files.
    const fs::path run_dir = scratch.root / "run";
    fs::create_directory(run_dir);

    const case_plan plan = parse_case(read_file(source), {source.string(), run_dir.string()});
    // ADD_FAILURE does not stop the test: every bad directive is listed and the program still
    // runs.
    for (const auto& problem : plan.problems)
        ADD_FAILURE() << GetParam() << ": " << problem;
    if (plan.memory_limit && sanitized)
        GTEST_SKIP() << "a memory limit leaves no room for the sanitizers' shadow memory";
    prepare_run_dir(plan, run_dir);
    write_file(scratch.root / "stdin", plan.stdin_text);

    for (const case_step& step : plan.steps) {
        run_request prepare;
        // Steps come from the built program folder even when the environment variable names
        // another one, so that setting changes only the checked run.
        prepare.executable = (fs::path(KESTREL_PROGRAM_DIR) / step.program).string();
        prepare.argv.push_back(step.program);
        prepare.argv.insert(prepare.argv.end(), step.args.begin(), step.args.end());
        prepare.work_dir = run_dir.string();
        prepare.stdin_path = "/dev/null";
        prepare.stdout_path = (scratch.root / "step-stdout").string();
        prepare.stderr_path = (scratch.root / "step-stderr").string();
        const run_result prepared = run_program(prepare);
        // The checked run depends on what the steps leave behind, so the first failed step ends
        // the test. Its standard error must be read now, as the next step uses the same path.
        ASSERT_TRUE(prepared.started && prepared.exited && prepared.status == 0)
            << "the step " << step.program << " failed; stderr:\n" << read_file(prepare.stderr_path);
    }

    run_request request;
    request.executable = (program_dir() / plan.program).string();
    request.argv.push_back(plan.program);
    request.argv.insert(request.argv.end(), plan.args.begin(), plan.args.end());
    request.env_overrides = plan.env;
    request.work_dir = run_dir.string();
    request.stdin_path = (scratch.root / "stdin").string();
    request.stdout_path = (scratch.root / "stdout").string();
    request.stderr_path = (scratch.root / "stderr").string();
    arrange_faults(plan, run_dir, request);

    const run_result result = run_program(request);
    // Comes before the assertions that can leave the test, so leftover processes are looked for
    // even after a timeout.
    if (!plan.no_survivors.empty()) {
        EXPECT_TRUE(processes_ended(listed_processes(run_dir / plan.no_survivors), 5))
            << "processes the program started are still running";
    }
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_FALSE(result.timed_out) << "the program did not finish in time";
    // Standard output sent elsewhere (a device such as /dev/full) is not read back.
    const std::string out = plan.stdout_to.empty() ? read_file(request.stdout_path) : std::string();
    const std::string err = read_file(request.stderr_path);
    // The status holds a signal number when the program did not exit by itself, and an exit status
    // otherwise. A case with "killed-by" compares only that signal and the output file; its
    // streams and exit status are not compared.
    if (plan.killed_by) {
        EXPECT_FALSE(result.exited) << "the program should have been ended by signal " << plan.killed_by;
        EXPECT_EQ(result.status, plan.killed_by) << "signal that ended the program";
        check_output_file(plan, run_dir / plan.out_file); // what a killed run leaves behind
        return;
    }
    ASSERT_TRUE(result.exited) << "the program was killed by signal " << result.status << "\nstderr:\n" << err;

    EXPECT_EQ(result.status, plan.exit_status) << "exit status; stderr:\n" << err;
    // An expected line count takes the place of the line-by-line comparison, just as "stderr-any"
    // does. With neither, and no lines listed, standard error must be empty.
    check_stream("standard error", plan.stderr_lines, plan.stderr_any || plan.stderr_line_count, err);
    if (plan.stderr_line_count) {
        // Counts line feeds, so an unfinished last line is not included.
        EXPECT_EQ(static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n')), *plan.stderr_line_count)
            << "lines on standard error";
    }
    // Expected bytes take precedence, and any "stdout" lines in the same case are then not
    // compared.
    if (plan.stdout_bytes) {
        expect_same("standard output", diff_bytes(*plan.stdout_bytes, out));
    } else {
        check_stream("standard output", plan.stdout_lines, plan.stdout_any, out);
    }
    check_output_file(plan, run_dir / plan.out_file);
    for (const auto& [name, lines] : plan.text_files) {
        const fs::path path = run_dir / name;
        std::error_code ec;
        // A missing file is reported and skipped, so the remaining text outputs are still
        // compared.
        if (!fs::exists(path, ec)) {
            ADD_FAILURE() << name << " was not written";
            continue;
        }
        expect_same(name, diff_lines(lines, read_file(path)));
    }
}

// Without this GoogleTest adds a failing test when the suite gets no instances, as happens if no
// case file is found.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(e2e);
// The folder is searched when the test program starts, so a new ".s" file there becomes a test
// without recompiling.
INSTANTIATE_TEST_SUITE_P(cases, e2e, testing::ValuesIn(find_cases()), test_name);

} // namespace
} // namespace kestrel::e2e
