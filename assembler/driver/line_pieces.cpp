#include "assembler/driver/line_pieces.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kestrel {

namespace {

constexpr std::size_t MOST_PER_PIECE = LINE_BUFFER_SIZE - 1;
constexpr std::size_t BLOCK_SIZE = 1 << 18;

// Reads what the source has, at most `wanted` bytes: a stream reads until the count is
// met or it ends; a descriptor (a pipe) returns what has arrived so far.
std::size_t read_some(piece_reader& reader, char* into, std::size_t wanted)
{
    if (reader.fd < 0) {
        const std::size_t got = std::fread(into, 1, wanted, reader.stream);
        // fread returns less than asked only at the end of the stream or on an error.
        if (got < wanted)
            reader.drained = true;
        return got;
    }
    for (;;) {
        const ssize_t got = ::read(reader.fd, into, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            reader.drained = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
}

// Moves the bytes not handed out yet to the front and reads until a whole piece is
// there (or the source ends), so a piece is always cut from the same text.
void refill(piece_reader& reader)
{
    std::vector<char>& block = reader.block;
    const std::size_t kept = reader.end - reader.begin;
    if (reader.begin > 0 && kept > 0)
        std::memmove(block.data(), block.data() + reader.begin, kept);
    reader.begin = 0;
    reader.end = kept;
    while (!reader.drained && reader.end < MOST_PER_PIECE)
        reader.end += read_some(reader, block.data() + reader.end, block.size() - reader.end);
}

} // namespace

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
    reader.block.resize(BLOCK_SIZE);
    reader.drained = fd < 0;
    return reader;
}

piece_reader make_piece_reader(std::FILE* stream)
{
    piece_reader reader;
    reader.stream = stream;
    reader.block.resize(BLOCK_SIZE);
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
    char* start = reader.block.data() + reader.begin;
    const std::size_t window = available < MOST_PER_PIECE ? available : MOST_PER_PIECE;
    const void* line_feed = std::memchr(start, '\n', window);
    const std::size_t length = line_feed ? static_cast<const char*>(line_feed) - start + 1 : window;
    reader.begin += length;
    piece = start;
    return length;
}

std::size_t next_block(piece_reader& reader, char*& data)
{
    if (reader.begin == reader.end && !reader.drained)
        refill(reader);
    const std::size_t length = reader.end - reader.begin;
    data = reader.block.data() + reader.begin;
    reader.begin = reader.end;
    return length;
}

} // namespace kestrel
