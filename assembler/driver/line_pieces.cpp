#include "assembler/driver/line_pieces.hpp"

#include <cstring>

namespace kestrel {

namespace {

constexpr std::size_t MOST_PER_PIECE = LINE_BUFFER_SIZE - 1;
constexpr std::size_t BLOCK_SIZE = 1 << 18;

// Moves the bytes not handed out yet to the front and reads until the block is full or
// the stream ends.
void refill(piece_reader& reader)
{
    std::vector<char>& block = reader.block;
    const std::size_t kept = reader.end - reader.begin;
    if (reader.begin > 0 && kept > 0)
        std::memmove(block.data(), block.data() + reader.begin, kept);
    reader.begin = 0;
    reader.end = kept;
    if (reader.drained)
        return;
    const std::size_t wanted = block.size() - reader.end;
    const std::size_t got = std::fread(block.data() + reader.end, 1, wanted, reader.stream);
    reader.end += got;
    // fread returns less than asked only at the end of the stream or on an error.
    if (got < wanted)
        reader.drained = true;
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
