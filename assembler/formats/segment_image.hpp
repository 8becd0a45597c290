// Writes a segment's stored bytes as one flat image, from its lowest stored address up
// to (not including) a limit, with the gaps between runs written as zeros. The image is
// streamed run by run, so a sparse segment never has its gaps built in memory.
#pragma once

#include "assembler/object/byte_store.hpp"

#include <cstdint>
#include <cstdio>

namespace kestrel {

// The number of bytes of the flat image: end_address minus lowest_address (up to 2^32).
std::uint64_t image_length(const byte_store& store);

// Writes the first `length` bytes of the flat image (all of it when `length` is at
// least image_length).
void write_image(const byte_store& store, std::FILE* out, std::uint64_t length);

} // namespace kestrel
