/*
 * Feeds a running preprocessor through a pipe without deadlock. When the pipe is full, write_text
 * waits in wait_for, which also drains the preprocessor's text and messages, so it cannot stall on
 * its own output. The running total in ends.fed lets read_from_pipe work out how much has been
 * consumed.
 */
#include "assembler/driver/feed_writer.hpp"

#include "assembler/driver/line_pieces.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kestrel {

feed_writer make_feed_writer(preprocessor_ends& ends, held_messages& early, held_messages& messages)
{
    return feed_writer{ends, early, messages, ends.text_fd, ends.messages_fd};
}

bool wait_for(feed_writer& writer, int fd, short events, int timeout_ms)
{
    // poll ignores negative descriptors and leaves their revents 0, so a pipe already marked -1 is
    // skipped.
    std::array<pollfd, 3> fds{{{fd, events, 0}, {writer.text_fd, POLLIN, 0}, {writer.messages_fd, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), timeout_ms) < 0)
        return false;
    if (fds[1].revents != 0)
        take_available(writer.text_fd, writer.early);
    if (fds[2].revents != 0)
        take_available(writer.messages_fd, writer.messages);
    // An error or hang-up also counts as ready, and the next write then reports it.
    return fds[0].revents != 0;
}

bool write_text(feed_writer& writer, const char* text, std::size_t size, bool lend)
{
    bool lent = false;
    std::size_t sent = 0;
    while (!writer.refused && sent < size) {
        const bool lending = lend && writer.may_lend;
        ssize_t n = 0;
        if (lending) {
            iovec rest{const_cast<char*>(text + sent), size - sent};
            n = vmsplice(writer.ends.input_fd, &rest, 1, SPLICE_F_NONBLOCK);
        } else {
            n = write(writer.ends.input_fd, text + sent, size - sent);
        }
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            writer.ends.fed += static_cast<std::size_t>(n);
            lent = lent || lending;
        } else if (n < 0 && errno == EAGAIN) {
            wait_for(writer, writer.ends.input_fd, POLLOUT);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && lending && errno != EPIPE) {
            // Nothing was sent, so the loop retries the same bytes with write.
            writer.may_lend = false; // copied from now on
        } else if (n < 0) {
            writer.pipe_signal = writer.pipe_signal || errno == EPIPE;
            writer.refused = true;
        }
    }
    // Stays true even if later bytes were copied, because earlier pages were still lent.
    return lent;
}

std::size_t read_from_pipe(const feed_writer& writer)
{
    const std::size_t unread = waiting_bytes(writer.ends.input_fd);
    // With 5000 bytes fed and 1200 still in the pipe, 3800 have been read.
    return unread <= writer.ends.fed ? writer.ends.fed - unread : 0;
}

void close_input(preprocessor_ends& ends)
{
    if (ends.input_fd >= 0)
        close(ends.input_fd);
    ends.input_fd = -1;
}

} // namespace kestrel
