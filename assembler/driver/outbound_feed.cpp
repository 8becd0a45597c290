/*
 * Pushes the prelude and the transformed input through a non-blocking pipe, holding only a limited
 * amount of unsent text. One loop fills the buffer, then writes it. When the pipe is full, it
 * polls and drains both outputs, since a preprocessor stuck on its own output would stop reading
 * and neither side could go on.
 */
#include "assembler/driver/outbound_feed.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/source_transforms.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace kestrel {

namespace {

// How much outbound text is made ahead of what the pipe has taken.
constexpr std::size_t FEED_CHUNK = 1 << 16;

} // namespace

void take_available(int& fd, held_messages& held)
{
    std::array<char, 1 << 16> block;
    const ssize_t got = read(fd, block.data(), block.size());
    // errno counts only after a negative result; EINTR and EAGAIN keep the descriptor for a later
    // try.
    if (got > 0)
        hold(held, block.data(), static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        fd = -1;
}

namespace {

// Waits until the preprocessor's input can take more, taking its output meanwhile.
void wait_to_write(int input_fd, int& text_fd, int& messages_fd, held_messages& early, held_messages& messages)
{
    // poll skips negative descriptors and leaves their revents 0, so an output that has ended
    // drops out.
    std::array<pollfd, 3> fds{{{input_fd, POLLOUT, 0}, {text_fd, POLLIN, 0}, {messages_fd, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0)
        return;
    // Tests for any event, not just POLLIN: a hang-up must reach read, whose 0 sets the descriptor
    // to -1, or poll would keep returning at once.
    if (fds[1].revents != 0)
        take_available(text_fd, early);
    if (fds[2].revents != 0)
        take_available(messages_fd, messages);
}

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
            // Has to come before the old mask is restored, which would deliver the pending signal;
            // the zero timeout keeps this from waiting.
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

} // namespace

int feed_preprocessor(assembler_context& ctx, const source_input& input, preprocessor_ends& ends,
                      held_messages& early, held_messages& messages)
{
    pipe_signal_blocked blocked;
    std::string out = source_prelude(ctx);
    std::size_t sent = 0;
    bool input_done = false;
    bool refused = false; // the preprocessor reads no more
    // Copies, so an end seen here sets only these to -1 and leaves the descriptors in `ends`
    // unchanged.
    int text_fd = ends.text_fd;
    int messages_fd = ends.messages_fd;
    piece_reader reader = make_piece_reader(input.stream);
    char* piece = nullptr;
    for (;;) {
        while (!input_done && out.size() - sent < FEED_CHUNK) {
            const std::size_t length = next_piece(reader, piece);
            if (length == 0)
                input_done = true;
            else if (!refused)
                transform_outbound(std::string_view(piece, length), out);
        }
        // Without a refusal, nothing unsent means the input is done, as the loop above otherwise
        // leaves at least FEED_CHUNK bytes. After one, the text is dropped and reading goes on.
        if (refused || sent == out.size()) {
            out.clear();
            sent = 0;
            if (input_done)
                break;
            continue;
        }
        const ssize_t n = write(ends.input_fd, out.data() + sent, out.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            ends.fed += static_cast<std::size_t>(n);
            // Short writes only advance `sent`, which saves moving the tail each time. With 70000
            // bytes buffered and 65536 sent, the erase leaves 4464.
            if (sent >= FEED_CHUNK) {
                out.erase(0, sent);
                sent = 0;
            }
        } else if (n < 0 && errno == EAGAIN) {
            wait_to_write(ends.input_fd, text_fd, messages_fd, early, messages);
        } else if (n < 0 && errno != EINTR) {
            blocked.raised = blocked.raised || errno == EPIPE;
            refused = true;
        }
    }
    // Closing the pipe is what tells the preprocessor its input has ended.
    close(ends.input_fd);
    ends.input_fd = -1;
    return reader.error;
}

} // namespace kestrel
