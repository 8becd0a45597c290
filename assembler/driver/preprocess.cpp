#include "assembler/driver/preprocess.hpp"

#include "assembler/driver/assembler_context.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/object/object.hpp"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kestrel {

namespace {

constexpr std::size_t OUTPUT_CHUNK = 1 << 16;

// The prelude, then the outbound form of every line of `input`, written in large blocks.
void write_preprocessor_input(std::FILE* input, std::FILE* destination)
{
    std::string out(prelude);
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

// Puts a descriptor saved with dup back in place; one that was closed is closed again.
void restore_descriptor(int saved, int fd)
{
    if (saved < 0) {
        close(fd);
        return;
    }
    dup2(saved, fd);
    close(saved);
}

enum class spawn_result { ran, not_started };

// Starts the preprocessor with `source` as its standard input and `target` as its
// standard output, and waits for it. Our own descriptors 0 and 1 are pointed at the two
// files only while the child starts, then restored. Closes `source`.
spawn_result run_preprocessor(assembler_context& ctx, std::FILE* source, std::FILE* target, int& status)
{
    flush_diagnostics(ctx.diag);
    std::fflush(stdout);
    std::fflush(target);
    const int saved_in = dup(0);
    const int saved_out = dup(1);
    dup2(fileno(source), 0);
    dup2(fileno(target), 1);
    std::fclose(source);

    char program[] = "gcc";
    char only_preprocess[] = "-E";
    char from_stdin[] = "-";
    char* argv[] = {program, only_preprocess, from_stdin, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);

    restore_descriptor(saved_in, 0);
    restore_descriptor(saved_out, 1);
    if (rc != 0) {
        errno = rc;
        return spawn_result::not_started;
    }
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return spawn_result::ran;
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
    write_preprocessor_input(input, source);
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

} // namespace

void preprocess_source(assembler_context& ctx, std::FILE* input, std::FILE* destination)
{
    if (std::FILE* preprocessed = preprocessed_text(ctx, input)) {
        copy_back(preprocessed, destination);
        std::fclose(preprocessed);
    }
}

// The preprocessor's output is read once, turned back and cut into statements on the
// way; a source whose preprocessing failed is read as an empty text.
void assemble_source(std::FILE* input, object& obj)
{
    std::FILE* preprocessed = preprocessed_text(obj.ctx, input);
    read_preprocessed(preprocessed, obj);
    if (preprocessed)
        std::fclose(preprocessed);
}

} // namespace kestrel
