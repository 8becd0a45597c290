// Reading text in pieces of at most one line: a line longer than the buffer comes in
// several pieces, each handled as a line of its own. Bytes are passed as they are,
// NUL bytes included.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace kestrel {

// The line buffer: at most 16383 characters and a terminating zero.
inline constexpr std::size_t LINE_BUFFER_SIZE = 16384;

// Reads up to `capacity` - 1 characters, stopping after a line feed; the buffer is
// zero-terminated. Returns the number of characters read, 0 at the end of the stream.
std::size_t read_piece(std::FILE* stream, char* buffer, std::size_t capacity);

// Hands out the same pieces as read_piece with a buffer of LINE_BUFFER_SIZE, but reads
// the stream in large blocks and finds line ends with memchr.
struct piece_reader {
    std::FILE* stream = nullptr;
    int fd = -1; // read with read(2) instead of the stream when not -1
    // Left uninitialised: a reader is made for every input, and only what is read is used.
    std::unique_ptr<char[]> block;
    std::size_t block_size = 0;
    std::size_t begin = 0; // first byte not handed out yet
    std::size_t end = 0;   // one past the last byte read
    bool drained = false;  // the stream has reported its end (or an error)
    int error = 0;         // the reason of a read error that ended it; 0 at a true end
    // A second descriptor drained whenever the reader waits for `fd` (the preprocessor's
    // messages, so that it never blocks on them); its bytes go to `side_sink`. Set to -1
    // when it reaches its end.
    int side_fd = -1;
    std::function<void(const char*, std::size_t)> side_sink;
    // Work done while `fd` has nothing to read yet, one step a call; false when there is
    // none left worth doing.
    std::function<bool()> idle;
    // When not 0, a wait for `fd` does not wake at every write: it sleeps until the writer
    // has closed it (or `side_fd` has something, or this many milliseconds have passed) and
    // then takes what has arrived, so that a writer that writes a little at a time costs
    // one wake-up, not one a write. Once such a wait has found text still flowing, the
    // waits that follow are short, so that the writer never waits long on a full pipe.
    int patience_ms = 0;
};

piece_reader make_piece_reader(std::FILE* stream);
// A reader of a descriptor such as a pipe: each read takes what has arrived.
piece_reader make_piece_reader_from_descriptor(int fd);

// How many bytes the pipe `fd` holds, waiting to be read; SIZE_MAX when that cannot be
// asked, so that the caller reads it.
std::size_t waiting_bytes(int fd);

// Points `piece` at the next piece and returns its length, 0 at the end of the stream.
// The piece may be changed in place and stays valid until the next call.
std::size_t next_piece(piece_reader& reader, char*& piece);

// Every byte the reader has not handed out yet, refilled block by block: points `data`
// at the next block and returns its length, 0 at the end of the stream.
std::size_t next_block(piece_reader& reader, char*& data);

} // namespace kestrel
