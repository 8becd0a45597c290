// Reading text in pieces of at most one line: a line longer than the buffer comes in
// several pieces, each handled as a line of its own. Bytes are passed as they are,
// NUL bytes included.
#pragma once

#include <cstddef>
#include <cstdio>

namespace kestrel {

// The line buffer: at most 16383 characters and a terminating zero.
inline constexpr std::size_t LINE_BUFFER_SIZE = 16384;

// Reads up to `capacity` - 1 characters, stopping after a line feed; the buffer is
// zero-terminated. Returns the number of characters read, 0 at the end of the stream.
std::size_t read_piece(std::FILE* stream, char* buffer, std::size_t capacity);

} // namespace kestrel
