#include "assembler/driver/preprocess.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/outbound_feed.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/preprocessor_process.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "common/temporary_file.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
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

// A running preprocessor: the run's ends of its pipes, and its messages.
struct round_trip {
    preprocessor_ends ends;
    preprocessor_process process;
    held_messages theirs;
    held_messages early; // its text written while its input was still being fed
};

// The three pipes of a preprocessor: [0] is read, [1] written.
struct pipe_pairs {
    std::array<std::array<int, 2>, 3> ends{{{-1, -1}, {-1, -1}, {-1, -1}}};
    ~pipe_pairs()
    {
        for (auto& pair : ends)
            for (int fd : pair)
                if (fd >= 0)
                    close(fd);
    }
};

constexpr std::size_t INPUT_PIPE = 0;
constexpr std::size_t TEXT_PIPE = 1;
constexpr std::size_t MESSAGES_PIPE = 2;

// Starts the preprocessor on three new pipes; false with errno set when it could not be
// started. Whether the program itself started is asked once its text has been read.
bool start_round_trip(assembler_context& ctx, round_trip& trip)
{
    const std::vector<std::string> arguments = preprocessor_arguments(ctx);
    pipe_pairs pipes;
    for (auto& pair : pipes.ends)
        if (pipe2(pair.data(), O_CLOEXEC) != 0)
            return false;
    // Larger pipes let each side run ahead of the other.
    fcntl(pipes.ends[INPUT_PIPE][1], F_SETPIPE_SZ, PIPE_SIZE);
    fcntl(pipes.ends[TEXT_PIPE][1], F_SETPIPE_SZ, PIPE_SIZE);
    fcntl(pipes.ends[INPUT_PIPE][1], F_SETFL, O_NONBLOCK);
    flush_diagnostics(ctx.diag);
    if (!start_preprocessor(arguments, pipes.ends[INPUT_PIPE][0], pipes.ends[TEXT_PIPE][1],
                            pipes.ends[MESSAGES_PIPE][1], trip.process, false))
        return false;
    trip.ends.input_fd = std::exchange(pipes.ends[INPUT_PIPE][1], -1);
    trip.ends.text_fd = std::exchange(pipes.ends[TEXT_PIPE][0], -1);
    trip.ends.messages_fd = std::exchange(pipes.ends[MESSAGES_PIPE][0], -1);
    return true;
}

// Reads an input to its end and drops it; 0, or the reason it could not be read.
int read_through(const source_input& input)
{
    piece_reader reader = make_piece_reader(input.stream);
    char* block = nullptr;
    while (next_block(reader, block) > 0) {
    }
    return reader.error;
}

// Ends a preprocessor whose input could not be read: nothing it wrote is used.
void abandon_round_trip(round_trip& trip)
{
    kill_preprocessor(trip.process);
    wait_for_preprocessor(trip.process);
    close(trip.ends.text_fd);
    close(trip.ends.messages_fd);
}

enum class trip_start { running, not_started, unreadable };

// Starts the preprocessor and feeds it the whole input. Reported here: an input that
// could not be read (which then contributes nothing; the preprocessor is ended), and a
// preprocessor that could not even be started when the input itself could be read.
trip_start begin_round_trip(assembler_context& ctx, const source_input& input, round_trip& trip)
{
    if (!start_round_trip(ctx, trip)) {
        const int start_error = errno;
        if (const int error = read_through(input)) {
            report_reason(ctx, input.name.c_str(), error);
            return trip_start::unreadable;
        }
        report_reason(ctx, "_spawnlp", start_error);
        return trip_start::not_started;
    }
    if (const int error = feed_preprocessor(ctx, input, trip.ends, trip.early, trip.theirs)) {
        abandon_round_trip(trip);
        report_reason(ctx, input.name.c_str(), error);
        return trip_start::unreadable;
    }
    return trip_start::running;
}

// A reader of the preprocessor's output that keeps its messages flowing meanwhile.
piece_reader text_reader(round_trip& trip)
{
    piece_reader reader = make_piece_reader_from_descriptor(trip.ends.text_fd);
    reader.side_fd = trip.ends.messages_fd;
    reader.side_sink = [&trip](const char* data, std::size_t size) { hold(trip.theirs, data, size); };
    return reader;
}

// Once its output has been read: the rest of its messages, then its end.
int end_round_trip(round_trip& trip)
{
    close(trip.ends.text_fd);
    char block[1 << 16];
    for (;;) {
        const ssize_t got = read(trip.ends.messages_fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        hold(trip.theirs, block, static_cast<std::size_t>(got));
    }
    close(trip.ends.messages_fd);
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

// Copies every block `reader` has to `destination`; false (reported) when it could not
// take them all.
bool copy_blocks(assembler_context& ctx, piece_reader& reader, std::FILE* destination)
{
    char* block = nullptr;
    bool written = true;
    while (const std::size_t length = next_block(reader, block))
        written = written && std::fwrite(block, 1, length, destination) == length;
    if (!written)
        report_system_error(ctx.diag, severity::error, WRITE_FAILED);
    return written;
}

// Copies everything `held` holds to `destination`; false (reported) when it could not.
bool copy_held(assembler_context& ctx, held_messages& held, std::FILE* destination)
{
    errno = 0;
    std::FILE* text = open_held_text(held);
    if (!text) {
        if (errno == 0)
            return true;
        report_system_error(ctx.diag, severity::error, READ_FAILED);
        return false;
    }
    piece_reader reader = make_piece_reader(text);
    const bool written = copy_blocks(ctx, reader, destination);
    std::fclose(text);
    return written;
}

// Reads the preprocessor's whole output (what came while its input was fed first) into
// `preprocessed`; false (reported) when the file could not take it.
bool collect_output(assembler_context& ctx, round_trip& trip, std::FILE* preprocessed)
{
    if (!copy_held(ctx, trip.early, preprocessed))
        return false;
    piece_reader reader = text_reader(trip);
    return copy_blocks(ctx, reader, preprocessed);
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

// Once its text has been read: whether the program started (its messages and its status
// are reported if so, the failed start if not), then its end.
void finish_round_trip(assembler_context& ctx, round_trip& trip)
{
    const bool started = confirm_start(trip.process);
    const int start_error = errno;
    const int status = end_round_trip(trip);
    replay(trip.theirs, ctx.diag);
    if (started)
        check_preprocessor_status(ctx, status);
    else
        report_reason(ctx, "_spawnlp", start_error);
}

// Assembles what the preprocessor wrote. Normally its text is read from the pipe as it
// comes; a preprocessor that wrote while its input was still being fed (gcc never does,
// it reads all of it first) has its whole text held and read from there.
int assemble_text(round_trip& trip, object& obj)
{
    piece_reader reader = text_reader(trip);
    if (trip.early.memory.empty() && !trip.early.spill) {
        // While the preprocessor is behind, the labels so far are put in name order.
        reader.idle = [&obj] { return sort_labels_ahead(obj); };
        read_preprocessed_pieces(reader, obj);
        return reader.error;
    }
    char* block = nullptr;
    while (const std::size_t length = next_block(reader, block))
        hold(trip.early, block, length);
    errno = 0;
    std::FILE* text = open_held_text(trip.early);
    const int error = reader.error != 0 ? reader.error : trip.early.error != 0 ? trip.early.error : text ? 0 : errno;
    read_preprocessed(text, obj);
    if (text)
        std::fclose(text);
    return error;
}

} // namespace

// The input is fed to the preprocessor while it is read; the preprocessor's output is
// collected in a temporary file while its messages are held. Once it has ended, its
// messages come first, then its text, turned back.
void preprocess_source(assembler_context& ctx, const source_input& input, std::FILE* destination)
{
    std::FILE* preprocessed = temporary_or_report(ctx);
    if (!preprocessed)
        return;
    round_trip trip;
    if (begin_round_trip(ctx, input, trip) != trip_start::running) {
        std::fclose(preprocessed);
        return;
    }
    const bool collected = collect_output(ctx, trip, preprocessed);
    finish_round_trip(ctx, trip);
    if (collected && rewind_checked(ctx, preprocessed))
        copy_back(ctx, preprocessed, destination);
    std::fclose(preprocessed);
}

// The preprocessor starts at once and is fed the input as it is read; its output is
// assembled while it is still writing it, so that all of it runs at once. Its messages
// and ours are held back and written when it has ended, in the order a run that waited
// for it would give: its messages first. A source whose preprocessor could not start is
// read as an empty text; one that could not be read contributes nothing.
void assemble_source(const source_input& input, object& obj)
{
    assembler_context& ctx = obj.ctx;
    round_trip trip;
    switch (begin_round_trip(ctx, input, trip)) {
    case trip_start::unreadable: return;
    case trip_start::not_started: read_preprocessed(nullptr, obj); return;
    case trip_start::running: break;
    }
    held_messages ours;
    std::FILE* holding = open_holding_stream(ours);
    std::FILE* own_stream = ctx.diag.stream;
    if (holding)
        ctx.diag.stream = holding;
    const int read_error = assemble_text(trip, obj);
    if (holding) {
        std::fclose(holding);
        ctx.diag.stream = own_stream;
    }
    finish_round_trip(ctx, trip);
    replay(ours, ctx.diag);
    if (read_error != 0)
        report_reason(ctx, "Error: Unable to read the preprocessor's output", read_error);
}

} // namespace kestrel
