#include "assembler/driver/preprocess.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/preprocessor_process.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/object/object.hpp"
#include "common/temporary_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrel {

namespace {

constexpr std::size_t OUTPUT_CHUNK = 1 << 16;
constexpr int PIPE_SIZE = 1 << 20;

constexpr const char* CREATE_FAILED = "Error: Unable to create a temp file";
constexpr const char* WRITE_FAILED = "Error: Unable to write a temp file";
constexpr const char* READ_FAILED = "Error: Unable to read a temp file";

void report_reason(assembler_context& ctx, const char* subject, int error)
{
    errno = error;
    report_system_error(ctx.diag, severity::error, subject);
}

bool write_all(std::FILE* destination, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), destination) == text.size();
}

// Makes a temporary file; null (reported) when none can be made.
std::FILE* temporary_or_report(assembler_context& ctx)
{
    std::FILE* file = open_temporary_file();
    if (!file)
        report_system_error(ctx.diag, severity::error, CREATE_FAILED);
    return file;
}

// Pushes a temporary file's writes out and goes back to its start; false (reported) when
// either fails, so that nothing reads a text cut short.
bool rewind_checked(assembler_context& ctx, std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) == 0 && !std::ferror(file) && std::fseek(file, 0, SEEK_SET) == 0)
        return true;
    report_reason(ctx, WRITE_FAILED, errno != 0 ? errno : EIO);
    return false;
}

// The prelude, then the outbound form of every line of `input`, written in large blocks
// and rewound. False (reported) when the input could not be read or the file not written.
bool write_preprocessor_input(assembler_context& ctx, const source_input& input, std::FILE* destination)
{
    std::string out = source_prelude(ctx);
    out.reserve(OUTPUT_CHUNK + 2 * LINE_BUFFER_SIZE);
    piece_reader reader = make_piece_reader(input.stream);
    char* piece = nullptr;
    while (const std::size_t length = next_piece(reader, piece)) {
        transform_outbound(std::string_view(piece, length), out);
        if (out.size() >= OUTPUT_CHUNK) {
            if (!write_all(destination, out)) {
                report_system_error(ctx.diag, severity::error, WRITE_FAILED);
                return false;
            }
            out.clear();
        }
    }
    if (reader.error != 0) {
        report_reason(ctx, input.name.c_str(), reader.error);
        return false;
    }
    if (!write_all(destination, out)) {
        report_system_error(ctx.diag, severity::error, WRITE_FAILED);
        return false;
    }
    return rewind_checked(ctx, destination);
}

} // namespace

std::FILE* preprocessor_input(assembler_context& ctx, const source_input& input)
{
    std::FILE* source = temporary_or_report(ctx);
    if (source && !write_preprocessor_input(ctx, input, source)) {
        std::fclose(source);
        return nullptr;
    }
    return source;
}

namespace {

// A running preprocessor: the read ends of its output and of its messages.
struct round_trip {
    int text_fd = -1;
    int messages_fd = -1;
    preprocessor_process process;
    held_messages theirs;
};

void close_pair(int ends[2])
{
    close(ends[0]);
    close(ends[1]);
}

// Starts the preprocessor on `source`, which is closed here; false when it could not be
// started (reported the way a failed spawn is).
bool start_round_trip(assembler_context& ctx, std::FILE* source, round_trip& trip)
{
    const std::vector<std::string> arguments = preprocessor_arguments(ctx);
    int text[2];
    int messages[2];
    bool started = false;
    if (pipe2(text, O_CLOEXEC) == 0) {
        if (pipe2(messages, O_CLOEXEC) == 0) {
            // A larger pipe lets the preprocessor run ahead while a block is being assembled.
            fcntl(text[1], F_SETPIPE_SZ, PIPE_SIZE);
            flush_diagnostics(ctx.diag);
            started = start_preprocessor(arguments, fileno(source), text[1], messages[1], trip.process);
            const int error = errno;
            close(text[1]);
            close(messages[1]);
            if (started) {
                trip.text_fd = text[0];
                trip.messages_fd = messages[0];
            } else {
                close(text[0]);
                close(messages[0]);
            }
            errno = error;
        } else {
            const int error = errno;
            close_pair(text);
            errno = error;
        }
    }
    std::fclose(source);
    if (!started)
        report_system_error(ctx.diag, severity::error, "_spawnlp");
    return started;
}

// A reader of the preprocessor's output that keeps its messages flowing meanwhile.
piece_reader text_reader(round_trip& trip)
{
    piece_reader reader = make_piece_reader_from_descriptor(trip.text_fd);
    reader.side_fd = trip.messages_fd;
    reader.side_sink = [&trip](const char* data, std::size_t size) { hold(trip.theirs, data, size); };
    return reader;
}

// Once its output has been read: the rest of its messages, then its end.
int end_round_trip(round_trip& trip)
{
    close(trip.text_fd);
    char block[1 << 16];
    for (;;) {
        const ssize_t got = read(trip.messages_fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        hold(trip.theirs, block, static_cast<std::size_t>(got));
    }
    close(trip.messages_fd);
    return wait_for_preprocessor(trip.process);
}

} // namespace

void check_preprocessor_status(assembler_context& ctx, int status)
{
    if (WIFSIGNALED(status)) {
        // Among many inputs the line has to say whose preprocessor it was.
        const std::string& name = ctx.sources.input_name;
        report_error(ctx.diag, "Error: The preprocessor was ended by signal %d while preprocessing %s\n",
                     WTERMSIG(status), name.empty() || name == "-" ? "<stdin>" : name.c_str());
    }
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        report_text(ctx.diag, severity::error, "");
}

namespace {

// Reads the preprocessor's whole output into `preprocessed`; false (reported) when the
// file could not take it.
bool collect_output(assembler_context& ctx, round_trip& trip, std::FILE* preprocessed)
{
    piece_reader reader = text_reader(trip);
    char* block = nullptr;
    bool written = true;
    while (const std::size_t length = next_block(reader, block))
        written = written && std::fwrite(block, 1, length, preprocessed) == length;
    if (!written)
        report_system_error(ctx.diag, severity::error, WRITE_FAILED);
    return written;
}

// The inbound transform works byte by byte, so the text is copied block by block.
void copy_back(assembler_context& ctx, std::FILE* preprocessed, std::FILE* destination)
{
    piece_reader reader = make_piece_reader(preprocessed);
    char* block = nullptr;
    while (const std::size_t length = next_block(reader, block)) {
        transform_inbound(block, length);
        std::fwrite(block, 1, length, destination);
    }
    if (reader.error != 0)
        report_reason(ctx, READ_FAILED, reader.error);
}

} // namespace

// The preprocessor's output is collected in a temporary file while its messages are held;
// once it has ended, its messages come first, then its text, turned back.
void preprocess_source(assembler_context& ctx, const source_input& input, std::FILE* destination)
{
    std::FILE* source = preprocessor_input(ctx, input);
    if (!source)
        return;
    std::FILE* preprocessed = temporary_or_report(ctx);
    if (!preprocessed) {
        std::fclose(source);
        return;
    }
    round_trip trip;
    if (!start_round_trip(ctx, source, trip)) {
        std::fclose(preprocessed);
        return;
    }
    const bool collected = collect_output(ctx, trip, preprocessed);
    const int status = end_round_trip(trip);
    replay(trip.theirs, ctx.diag);
    check_preprocessor_status(ctx, status);
    if (collected && rewind_checked(ctx, preprocessed))
        copy_back(ctx, preprocessed, destination);
    std::fclose(preprocessed);
}

// The preprocessor's output is assembled while the preprocessor is still writing it, so
// that both run at once. Its messages and ours are held back and written when it has
// ended, in the order a run that waited for it would give: its messages first. A source
// whose preprocessor could not start is read as an empty text.
void assemble_source(const source_input& input, object& obj)
{
    assembler_context& ctx = obj.ctx;
    std::FILE* source = preprocessor_input(ctx, input);
    if (!source)
        return;
    round_trip trip;
    if (!start_round_trip(ctx, source, trip)) {
        read_preprocessed(nullptr, obj);
        return;
    }
    held_messages ours;
    std::FILE* holding = open_holding_stream(ours);
    std::FILE* own_stream = ctx.diag.stream;
    if (holding)
        ctx.diag.stream = holding;
    piece_reader reader = text_reader(trip);
    read_preprocessed_pieces(reader, obj);
    const int read_error = reader.error;
    const int status = end_round_trip(trip);
    if (holding) {
        std::fclose(holding);
        ctx.diag.stream = own_stream;
    }
    replay(trip.theirs, ctx.diag);
    check_preprocessor_status(ctx, status);
    replay(ours, ctx.diag);
    if (read_error != 0)
        report_reason(ctx, "Error: Unable to read the preprocessor's output", read_error);
}

} // namespace kestrel
