#include "assembler/driver/round_trip.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kestrel {

namespace {

constexpr int PIPE_SIZE = 1 << 20;

// A preprocessor given a small text writes all of its output in a moment at its end, and
// the pipe holds all of it: it is awaited until it has ended, and looked at only every
// SMALL_TEXT_PATIENCE_MS in case its text grows long (headers it includes can make it
// so), rarely enough to cost nothing, often enough that a long text keeps it waiting on
// a full pipe for no more than that. A longer text is taken as it comes, a few
// milliseconds' worth at a time rather than at every write.
constexpr std::size_t SMALL_TEXT = 1 << 16;
constexpr int SMALL_TEXT_PATIENCE_MS = 20;
constexpr int LONG_TEXT_PATIENCE_MS = 2;
// Text found filling more than this share of the pipe while a small one is awaited makes
// it a long one.
constexpr int LONG_TEXT_SHARE = 4;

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

} // namespace

void report_reason(assembler_context& ctx, const char* subject, int error)
{
    errno = error;
    report_system_error(ctx.diag, severity::error, subject);
}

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

piece_reader text_reader(round_trip& trip)
{
    piece_reader reader = make_piece_reader_from_descriptor(trip.ends.text_fd);
    // A text that has ended is simply read: its messages have been written too, and are
    // read once it has been.
    if (trip.text_ended)
        return reader;
    reader.side_fd = trip.ends.messages_fd;
    reader.side_sink = [&trip](const char* data, std::size_t size) { hold(trip.theirs, data, size); };
    const bool small = trip.ends.fed <= SMALL_TEXT && !trip.long_text;
    reader.patience_ms = small ? SMALL_TEXT_PATIENCE_MS : LONG_TEXT_PATIENCE_MS;
    return reader;
}

namespace {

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

// Assembles what the preprocessor wrote. Normally its text is read from the pipe as it
// comes; a preprocessor that wrote while its input was still being fed (gcc never does,
// it reads all of it first) has its whole text held and read from there.
int assemble_text(round_trip& trip, object& obj)
{
    piece_reader reader = text_reader(trip);
    if (trip.early.memory.empty() && !trip.early.spill) {
        // While the preprocessor is behind, the labels so far are put in name order.
        if (!trip.text_ended)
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

bool wait_for_whole_text(round_trip& trip)
{
    if (trip.ends.fed > SMALL_TEXT || !trip.early.memory.empty() || trip.early.spill)
        return false;
    const int capacity = fcntl(trip.ends.text_fd, F_GETPIPE_SZ);
    if (capacity <= 0)
        return false;
    const std::size_t long_text_waiting = static_cast<std::size_t>(capacity / LONG_TEXT_SHARE);
    int messages_fd = trip.ends.messages_fd;
    for (;;) {
        // Only the text pipe's hang-up ends the wait, not every write into it.
        std::array<pollfd, 2> fds{{{trip.ends.text_fd, 0, 0}, {messages_fd, POLLIN, 0}}};
        const int ready = poll(fds.data(), messages_fd < 0 ? 1 : 2, SMALL_TEXT_PATIENCE_MS);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && fds[0].revents != 0) {
            trip.text_ended = true;
            return true;
        }
        if (ready > 0 && fds[1].revents != 0)
            take_available(messages_fd, trip.theirs);
        if (waiting_bytes(trip.ends.text_fd) > long_text_waiting) {
            trip.long_text = true;
            return false;
        }
    }
}

void assemble_round_trip(round_trip& trip, object& obj)
{
    assembler_context& ctx = obj.ctx;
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
