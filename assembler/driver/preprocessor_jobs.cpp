#include "assembler/driver/preprocessor_jobs.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/input_files.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/preprocess.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/preprocessor_process.hpp"
#include "assembler/object/object.hpp"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace kestrel {

namespace {

// One input's round trip started ahead of its turn.
struct ahead_job {
    bool skipped = false;     // the input contributes nothing (it could not be opened or read)
    bool started = false;     // the preprocessor runs; otherwise the input reads as empty
    std::FILE* text = nullptr;     // the preprocessor's standard output
    std::FILE* messages = nullptr; // its standard error
    preprocessor_process process;
    held_messages ours; // what the preparation reported

    ahead_job() = default;
    ahead_job(const ahead_job&) = delete;
    ahead_job& operator=(const ahead_job&) = delete;
    ~ahead_job()
    {
        // A job left behind (the run is ending early) must not leave its preprocessor running.
        wait_for_preprocessor(process);
        if (text)
            std::fclose(text);
        if (messages)
            std::fclose(messages);
    }
};

// The steps a one-job run takes for an input before its preprocessor's output is read, with
// everything they report held.
void prepare(input_files& inputs, std::size_t index, ahead_job& job)
{
    assembler_context& ctx = inputs.ctx;
    // The input's name decides the preprocessor's arguments and the prelude's marker.
    const std::string current_name = ctx.sources.input_name;
    ctx.sources.input_name = inputs.names[index];
    std::FILE* holding = open_holding_stream(job.ours);
    std::FILE* own_stream = ctx.diag.stream;
    if (holding)
        ctx.diag.stream = holding;
    source_input input;
    std::FILE* source = nullptr;
    if (open_input(inputs, index, input)) {
        source = preprocessor_input(ctx, input);
        close_input(inputs, index, input);
    }
    job.skipped = source == nullptr;
    if (source) {
        job.text = temporary_or_report(ctx);
        job.messages = job.text ? temporary_or_report(ctx) : nullptr;
        flush_diagnostics(ctx.diag);
        // Whether the program itself started is asked at the input's turn, so that
        // starting jobs never waits for one.
        job.started = job.messages && start_preprocessor(preprocessor_arguments(ctx), fileno(source),
                                                         fileno(job.text), fileno(job.messages), job.process, false);
        if (job.messages && !job.started)
            report_system_error(ctx.diag, severity::error, "_spawnlp");
        std::fclose(source);
    }
    if (holding) {
        std::fclose(holding);
        ctx.diag.stream = own_stream;
    }
    ctx.sources.input_name = current_name;
}

// The input's turn: what was held, then the preprocessor's messages and its end, then the
// assembly of its text, as a one-job run writes them.
void finish(const std::string& name, ahead_job& job, object& obj)
{
    assembler_context& ctx = obj.ctx;
    ctx.sources.input_name = name;
    replay(job.ours, ctx.diag);
    if (job.skipped)
        return;
    if (job.started && !confirm_start(job.process)) {
        report_system_error(ctx.diag, severity::error, "_spawnlp");
        job.started = false;
    }
    if (!job.started) {
        read_preprocessed(nullptr, obj);
        return;
    }
    const int status = wait_for_preprocessor(job.process);
    held_messages theirs;
    theirs.spill = job.messages; // replayed from the start of the file
    job.messages = nullptr;
    replay(theirs, ctx.diag);
    check_preprocessor_status(ctx, status);
    if (std::fseek(job.text, 0, SEEK_SET) != 0) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to read a temp file");
        read_preprocessed(nullptr, obj);
        return;
    }
    read_preprocessed(job.text, obj);
}

// Descriptors a job started ahead holds until its turn: its text, its messages, and the
// temporary file its held messages may move to, with one to spare.
constexpr std::size_t DESCRIPTORS_PER_JOB = 4;
// Kept free for the rest of the run: the input being prepared with its outbound text, the
// pipes of a preprocessor being started, the channel to the keeper, the turn's reading
// and the files written at the end.
constexpr std::size_t DESCRIPTORS_KEPT_FREE = 16;

// The descriptors this process has open, counted in /proc/self/fd (less the one that
// reads it), or else by asking each number below `limit`.
std::size_t open_descriptors(rlim_t limit)
{
    if (DIR* listing = opendir("/proc/self/fd")) {
        std::size_t count = 0;
        while (const dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(listing);
        return count > 0 ? count - 1 : 0;
    }
    std::size_t count = 0;
    for (rlim_t fd = 0; fd < limit; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
            ++count;
    return count;
}

// At most the jobs that fit in the descriptors the limit leaves, so that starting jobs
// ahead never fails where one job at a time succeeds; 1 (one job at a time) when fewer
// than two fit.
std::size_t jobs_within_descriptor_limit(std::size_t jobs)
{
    rlimit limit{};
    if (jobs <= 1 || getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return jobs;
    const std::size_t open = open_descriptors(limit.rlim_cur);
    const std::size_t left = limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur) - open : 0;
    const std::size_t fitting = left > DESCRIPTORS_KEPT_FREE ? (left - DESCRIPTORS_KEPT_FREE) / DESCRIPTORS_PER_JOB : 0;
    if (fitting < 2)
        return 1;
    return fitting < jobs ? fitting : jobs;
}

std::size_t jobs_from_environment(std::size_t jobs)
{
    const char* text = std::getenv("KESTREL_JOBS");
    if (!text || !*text)
        return jobs;
    char* end = nullptr;
    errno = 0;
    const unsigned long wanted = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || wanted == 0 || text[0] == '-')
        return jobs;
    return wanted < jobs ? static_cast<std::size_t>(wanted) : jobs;
}

} // namespace

std::size_t preprocessor_job_count()
{
    std::size_t processors = 1;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        processors = static_cast<std::size_t>(CPU_COUNT(&allowed));
    if (processors > max_preprocessor_jobs)
        processors = max_preprocessor_jobs;
    return jobs_within_descriptor_limit(jobs_from_environment(processors));
}

bool preprocess_ahead(const assembler_context& ctx, std::size_t inputs, std::size_t jobs)
{
    // The dependency list of --make-deps is one file for the preprocessor that runs.
    return jobs > 1 && inputs > 1 && ctx.settings.features.make_deps_name.empty();
}

void assemble_inputs(input_files& inputs, object& obj, std::size_t jobs)
{
    const std::size_t count = inputs.names.size();
    std::deque<std::unique_ptr<ahead_job>> in_flight; // for inputs next_turn, next_turn+1, ...
    std::size_t prepared = 0;
    for (std::size_t turn = 0; turn < count; ++turn) {
        while (prepared < count && prepared < turn + jobs) {
            in_flight.push_back(std::make_unique<ahead_job>());
            prepare(inputs, prepared++, *in_flight.back());
        }
        finish(inputs.names[turn], *in_flight.front(), obj);
        in_flight.pop_front();
    }
}

} // namespace kestrel
