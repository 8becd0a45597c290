// The outbound text in blocks, each made from the pieces the input's reader holds at once;
// for a large input, made by a thread of its own while the run writes them.
#pragma once

#include "assembler/driver/feed_writer.hpp"
#include "assembler/driver/line_pieces.hpp"

#include <cstddef>

namespace kestrel {

// Room for the outbound form of all the pieces a reader can hold at once.
std::size_t block_capacity(const piece_reader& reader);

// Writes the outbound form of the reader's next pieces to `block`, which has the room of
// block_capacity; returns its length, 0 at the end of the input.
std::size_t make_block(piece_reader& reader, char* block);

// Reads the rest of the input and drops it.
void read_rest(piece_reader& reader);

// Writes `first` (`length` bytes), then the outbound text of the rest of the input, made
// by a second thread meanwhile, until the input has been read to its end; then closes the
// preprocessor's input. False, with nothing done, when the thread or what it needs cannot
// be had.
bool feed_in_parallel(piece_reader& reader, const char* first, std::size_t length, feed_writer& writer);

} // namespace kestrel
