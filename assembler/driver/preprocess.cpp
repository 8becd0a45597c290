#include "assembler/driver/preprocess.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/object/object.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kestrel {

namespace {

constexpr std::size_t OUTPUT_CHUNK = 1 << 16;
constexpr int PIPE_SIZE = 1 << 20;

// The prelude, then the outbound form of every line of `input`, written in large blocks.
void write_preprocessor_input(const assembler_context& ctx, std::FILE* input, std::FILE* destination)
{
    std::string out = source_prelude(ctx);
    out.reserve(OUTPUT_CHUNK + 2 * LINE_BUFFER_SIZE);
    piece_reader reader = make_piece_reader(input);
    char* piece = nullptr;
    while (const std::size_t length = next_piece(reader, piece)) {
        transform_outbound(std::string_view(piece, length), out);
        if (out.size() >= OUTPUT_CHUNK) {
            std::fwrite(out.data(), 1, out.size(), destination);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), destination);
}

// The inbound transform works byte by byte, so the text is copied block by block.
void copy_back(std::FILE* preprocessed, std::FILE* destination)
{
    piece_reader reader = make_piece_reader(preprocessed);
    char* block = nullptr;
    while (const std::size_t length = next_block(reader, block)) {
        transform_inbound(block, length);
        std::fwrite(block, 1, length, destination);
    }
}

enum class spawn_result { ran, not_started };

// Starts "gcc -E -" reading `source_fd` as its standard input and writing its output to
// `output_fd`; its messages go to `messages_fd`, or to our own standard error when that
// is -1. The child's descriptors are arranged by the spawn itself, so our own standard
// input and output are never touched.
spawn_result start_preprocessor(assembler_context& ctx, int source_fd, int output_fd, int messages_fd, pid_t& pid)
{
    flush_diagnostics(ctx.diag);
    std::fflush(stdout);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, source_fd, 0);
    posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    if (messages_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, messages_fd, 2);

    std::vector<std::string> words = preprocessor_arguments(ctx);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return spawn_result::not_started;
    }
    return spawn_result::ran;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs the preprocessor from `source` into `target` and waits for it. Closes `source`.
spawn_result run_preprocessor(assembler_context& ctx, std::FILE* source, std::FILE* target, int& status)
{
    std::fflush(target);
    pid_t pid = 0;
    const spawn_result result = start_preprocessor(ctx, fileno(source), fileno(target), -1, pid);
    std::fclose(source);
    if (result == spawn_result::ran)
        status = wait_for(pid);
    return result;
}

// A preprocessor that failed has said why on standard error; the run still counts it as an
// error. One that was killed said nothing, so that case gets a line of its own.
void check_preprocessor_status(assembler_context& ctx, int status)
{
    if (WIFSIGNALED(status))
        report_error(ctx.diag, "Error: The preprocessor was ended by signal %d\n", WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        report_text(ctx.diag, severity::error, "");
}

// Runs `input` through the preprocessor; returns its output rewound, or null when
// there is none (the reason has been reported).
std::FILE* preprocessed_text(assembler_context& ctx, std::FILE* input)
{
    std::FILE* source = std::tmpfile();
    if (!source) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        return nullptr;
    }
    write_preprocessor_input(ctx, input, source);
    std::rewind(source);

    std::FILE* preprocessed = std::tmpfile();
    if (!preprocessed) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        std::fclose(source);
        return nullptr;
    }
    int status = 0;
    if (run_preprocessor(ctx, source, preprocessed, status) == spawn_result::not_started) {
        report_system_error(ctx.diag, severity::error, "_spawnlp");
        std::fclose(preprocessed);
        return nullptr;
    }
    check_preprocessor_status(ctx, status);
    std::rewind(preprocessed);
    return preprocessed;
}

// Text written to a stream in memory, handed out when the stream is closed.
struct held_text {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
};

// Writes out what was held; its messages were counted when they were reported.
void replay(held_text& held, assembler_context& ctx, severity level)
{
    std::fclose(held.stream);
    report_text(ctx.diag, level, std::string(held.data, held.size));
    std::free(held.data);
}

// Everything written to a temporary file so far.
std::string stream_text(std::FILE* stream)
{
    std::string text;
    std::rewind(stream);
    char block[4096];
    while (const std::size_t n = std::fread(block, 1, sizeof block, stream))
        text.append(block, n);
    return text;
}

// Assembles the preprocessor's output while the preprocessor is still writing it, so that
// both run at once. The preprocessor's messages and ours are held back and written when
// it has ended, in the order a run that waited for it would give: its messages first.
// False when the pipe or the holding streams cannot be made (nothing has happened then).
bool assemble_while_preprocessing(std::FILE*& source, object& obj)
{
    assembler_context& ctx = obj.ctx;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    std::FILE* theirs = std::tmpfile();
    held_text ours;
    if (!theirs || !ours.stream) {
        if (theirs)
            std::fclose(theirs);
        if (ours.stream) {
            std::fclose(ours.stream);
            std::free(ours.data);
        }
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    // A larger pipe lets the preprocessor run ahead while a block is being assembled.
    fcntl(ends[1], F_SETPIPE_SZ, PIPE_SIZE);
    pid_t pid = 0;
    const spawn_result started = start_preprocessor(ctx, fileno(source), ends[1], fileno(theirs), pid);
    close(ends[1]);
    std::fclose(source);
    source = nullptr;
    int status = 0;
    int reader = ends[0];
    if (started == spawn_result::not_started) {
        report_system_error(ctx.diag, severity::error, "_spawnlp");
        close(reader);
        reader = -1;
    }
    std::FILE* own_stream = ctx.diag.stream;
    ctx.diag.stream = ours.stream;
    read_preprocessed_descriptor(reader, obj);
    if (reader >= 0) {
        close(reader);
        status = wait_for(pid);
    }
    ctx.diag.stream = own_stream;
    report_text(ctx.diag, severity::info, stream_text(theirs));
    std::fclose(theirs);
    check_preprocessor_status(ctx, status);
    replay(ours, ctx, severity::info);
    return true;
}

} // namespace

void preprocess_source(assembler_context& ctx, std::FILE* input, std::FILE* destination)
{
    if (std::FILE* preprocessed = preprocessed_text(ctx, input)) {
        copy_back(preprocessed, destination);
        std::fclose(preprocessed);
    }
}

// The preprocessor's output is read once, turned back and cut into statements on the
// way; a source whose preprocessor could not start is read as an empty text.
void assemble_source(std::FILE* input, object& obj)
{
    assembler_context& ctx = obj.ctx;
    std::FILE* source = std::tmpfile();
    if (!source) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        return;
    }
    write_preprocessor_input(ctx, input, source);
    std::rewind(source);
    if (assemble_while_preprocessing(source, obj))
        return;

    // Without a pipe the text makes the round trip through a second temporary file.
    std::FILE* preprocessed = std::tmpfile();
    if (!preprocessed) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        std::fclose(source);
        return;
    }
    int status = 0;
    if (run_preprocessor(ctx, source, preprocessed, status) == spawn_result::not_started) {
        report_system_error(ctx.diag, severity::error, "_spawnlp");
        std::fclose(preprocessed);
        read_preprocessed(nullptr, obj);
        return;
    }
    check_preprocessor_status(ctx, status);
    std::rewind(preprocessed);
    read_preprocessed(preprocessed, obj);
    std::fclose(preprocessed);
}

} // namespace kestrel
