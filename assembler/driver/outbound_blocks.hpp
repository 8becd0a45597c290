// The outbound text in blocks, each made from the pieces the input's reader holds at once;
// for a large input, made by a thread of its own while the run writes them.
#pragma once

#include "assembler/driver/feed_writer.hpp"
#include "assembler/driver/line_pieces.hpp"

#include <cstddef>
#include <memory>
#include <string_view>

namespace kestrel {

// Writes `prefix`, then the outbound form of `pieces` (a run of whole pieces), to `block`,
// which has room for OUTBOUND_GROWTH times as much; returns the length written.
std::size_t make_block(std::string_view prefix, std::string_view pieces, char* block);

// A buffer for blocks made one at a time, as large as the largest has needed.
struct block_buffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
};

// Room for `size` bytes in `buffer`; what it held is not kept.
char* room_for(block_buffer& buffer, std::size_t size);

// Reads the rest of the input and drops it.
void read_rest(piece_reader& reader);

// Writes `prelude` and the outbound form of `first`, the run the reader handed out first,
// then the outbound text of the rest of the input, made by a second thread meanwhile,
// until the input has been read to its end; then closes the preprocessor's input. False,
// with nothing done, when the thread or what it needs cannot be had.
bool feed_in_parallel(piece_reader& reader, std::string_view prelude, std::string_view first, feed_writer& writer);

} // namespace kestrel
