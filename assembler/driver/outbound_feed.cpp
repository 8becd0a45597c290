#include "assembler/driver/outbound_feed.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/feed_writer.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/outbound_blocks.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/source_transforms.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kestrel {

void take_available(int& fd, held_messages& held)
{
    std::array<char, 1 << 16> block;
    const ssize_t got = read(fd, block.data(), block.size());
    if (got > 0)
        hold(held, block.data(), static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        fd = -1;
}

namespace {

// SIGPIPE is held back while the preprocessor's input is written: a preprocessor that has
// stopped reading is told by EPIPE, and its signal must not end the run.
class pipe_signal_blocked {
public:
    pipe_signal_blocked()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigprocmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~pipe_signal_blocked()
    {
        // Only the signal our own write raised is taken back.
        if (raised && !was_pending_) {
            const timespec no_wait{};
            sigtimedwait(&pipe_, nullptr, &no_wait);
        }
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    pipe_signal_blocked(const pipe_signal_blocked&) = delete;
    pipe_signal_blocked& operator=(const pipe_signal_blocked&) = delete;

    bool raised = false;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool was_pending_ = false;
};

// Writes `prelude` and the outbound form of `first`, the run the reader handed out
// first, then makes and writes the rest of the outbound text block after block, in this
// thread.
void feed_in_turn(piece_reader& reader, std::string_view prelude, std::string_view first, feed_writer& writer)
{
    block_buffer buffer;
    char* block = room_for(buffer, prelude.size() + OUTBOUND_GROWTH * first.size());
    std::size_t length = make_block(prelude, first, block);
    while (length > 0) {
        write_text(writer, block, length, false);
        if (writer.refused) {
            read_rest(reader);
            break;
        }
        char* pieces = nullptr;
        const std::size_t size = next_pieces(reader, pieces);
        block = room_for(buffer, OUTBOUND_GROWTH * size);
        length = make_block({}, std::string_view(pieces, size), block);
    }
    close_input(writer.ends);
}

} // namespace

int feed_preprocessor(assembler_context& ctx, const source_input& input, preprocessor_ends& ends,
                      held_messages& early, held_messages& messages)
{
    pipe_signal_blocked blocked;
    feed_writer writer = make_feed_writer(ends, early, messages);
    piece_reader reader = make_piece_reader(input.stream);
    const std::string prelude = source_prelude(ctx);
    char* pieces = nullptr;
    const std::size_t size = next_pieces(reader, pieces);
    const std::string_view first(pieces, size);
    // An input that the first run holds whole needs no second thread.
    if (reader.drained || !feed_in_parallel(reader, prelude, first, writer))
        feed_in_turn(reader, prelude, first, writer);
    blocked.raised = writer.pipe_signal;
    return reader.error;
}

} // namespace kestrel
