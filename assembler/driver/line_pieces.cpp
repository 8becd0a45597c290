#include "assembler/driver/line_pieces.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrel {

namespace {

constexpr std::size_t MOST_PER_PIECE = LINE_BUFFER_SIZE - 1;
constexpr std::size_t BLOCK_SIZE = 1 << 18;

// Passes on what has arrived on the side descriptor; false when it hit its end or an error.
bool drain_side(piece_reader& reader)
{
    std::array<char, 1 << 16> block;
    const ssize_t got = ::read(reader.side_fd, block.data(), block.size());
    if (got > 0) {
        reader.side_sink(block.data(), static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Whether `fd` has text to read, or has ended: asked of the pipe without the lock that
// asking how much it holds takes, which waits while the writer copies into it. An error
// counts as something, so that reading finds it.
bool has_something(int fd)
{
    pollfd text{fd, POLLIN, 0};
    const int ready = poll(&text, 1, 0);
    return ready != 0 && !(ready < 0 && errno == EINTR);
}

// The patience of a wait once text has been found flowing: short, so that a long text is
// taken well before the pipe fills and little of it is left once the writer has ended.
constexpr int FLOWING_PATIENCE_MS = 2;

// Waits until `fd` has something to read, draining the side descriptor meanwhile; false
// when the wait should simply be repeated.
bool wait_for_text(piece_reader& reader)
{
    if (reader.idle) {
        pollfd text{reader.fd, POLLIN, 0};
        while (poll(&text, 1, 0) == 0 && reader.idle()) {
        }
    }
    if (reader.side_fd < 0 && reader.patience_ms == 0)
        return true;
    // A patient wait asks for no input on `fd`: only its hang-up, the side descriptor or
    // the time-out end it.
    const bool patient = reader.patience_ms > 0 && !has_something(reader.fd);
    std::array<pollfd, 2> fds{{{reader.fd, static_cast<short>(patient ? 0 : POLLIN), 0},
                               {reader.side_fd, POLLIN, 0}}};
    const int ready = poll(fds.data(), reader.side_fd < 0 ? 1 : 2, patient ? reader.patience_ms : -1);
    if (ready < 0)
        return errno != EINTR;
    if (reader.side_fd >= 0 && fds[1].revents != 0 && !drain_side(reader))
        reader.side_fd = -1;
    if (ready > 0)
        return fds[0].revents != 0;
    if (!has_something(reader.fd))
        return false;
    reader.patience_ms = std::min(reader.patience_ms, FLOWING_PATIENCE_MS);
    return true;
}

// Reads what the source has, at most `wanted` bytes: a stream reads until the count is
// met or it ends; a descriptor (a pipe) returns what has arrived so far.
std::size_t read_some(piece_reader& reader, char* into, std::size_t wanted)
{
    if (reader.fd < 0) {
        errno = 0;
        const std::size_t got = std::fread(into, 1, wanted, reader.stream);
        // fread returns less than asked only at the end of the stream or on an error.
        if (got < wanted) {
            reader.drained = true;
            if (std::ferror(reader.stream))
                reader.error = errno != 0 ? errno : EIO;
        }
        return got;
    }
    for (;;) {
        if (!wait_for_text(reader))
            continue;
        const ssize_t got = ::read(reader.fd, into, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            reader.drained = true;
            if (got < 0)
                reader.error = errno;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
}

// Moves the bytes not handed out yet to the front and reads until a whole piece is
// there (or the source ends), so a piece is always cut from the same text.
void refill(piece_reader& reader)
{
    char* const block = reader.block.get();
    const std::size_t kept = reader.end - reader.begin;
    if (reader.begin > 0 && kept > 0)
        std::memmove(block, block + reader.begin, kept);
    reader.begin = 0;
    reader.end = kept;
    while (!reader.drained && reader.end < MOST_PER_PIECE)
        reader.end += read_some(reader, block + reader.end, reader.block_size - reader.end);
}

} // namespace

std::size_t waiting_bytes(int fd)
{
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0)
        return SIZE_MAX;
    return static_cast<std::size_t>(waiting);
}

std::size_t read_piece(std::FILE* stream, char* buffer, std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    std::size_t length = 0;
    while (length + 1 < capacity) {
        const int c = getc_unlocked(stream);
        if (c == EOF)
            break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[length] = '\0';
    return length;
}

piece_reader make_piece_reader_from_descriptor(int fd)
{
    piece_reader reader;
    reader.fd = fd;
    reader.block.reset(new char[BLOCK_SIZE]);
    reader.block_size = BLOCK_SIZE;
    reader.drained = fd < 0;
    return reader;
}

piece_reader make_piece_reader(std::FILE* stream)
{
    piece_reader reader;
    reader.stream = stream;
    reader.block.reset(new char[BLOCK_SIZE]);
    reader.block_size = BLOCK_SIZE;
    reader.drained = stream == nullptr;
    return reader;
}

std::size_t next_piece(piece_reader& reader, char*& piece)
{
    if (reader.end - reader.begin < MOST_PER_PIECE && !reader.drained)
        refill(reader);
    const std::size_t available = reader.end - reader.begin;
    if (available == 0)
        return 0;
    char* start = reader.block.get() + reader.begin;
    const std::size_t window = available < MOST_PER_PIECE ? available : MOST_PER_PIECE;
    const void* line_feed = std::memchr(start, '\n', window);
    const std::size_t length = line_feed ? static_cast<const char*>(line_feed) - start + 1 : window;
    reader.begin += length;
    piece = start;
    return length;
}

std::size_t next_pieces(piece_reader& reader, char*& data)
{
    if (reader.end - reader.begin < MOST_PER_PIECE && !reader.drained)
        refill(reader);
    char* start = reader.block.get() + reader.begin;
    std::size_t length = reader.end - reader.begin;
    // A piece ends after every line feed, and a line goes on in pieces of MOST_PER_PIECE
    // characters: after the last line feed, every whole one of those ends a piece too.
    // What is left is less than a piece.
    if (!reader.drained) {
        const void* line_feed = memrchr(start, '\n', length);
        const std::size_t line = line_feed ? static_cast<const char*>(line_feed) - start + 1 : 0;
        length = line + (length - line) / MOST_PER_PIECE * MOST_PER_PIECE;
    }
    reader.begin += length;
    data = start;
    return length;
}

std::size_t next_block(piece_reader& reader, char*& data)
{
    if (reader.begin == reader.end && !reader.drained)
        refill(reader);
    const std::size_t length = reader.end - reader.begin;
    data = reader.block.get() + reader.begin;
    reader.begin = reader.end;
    return length;
}

} // namespace kestrel
