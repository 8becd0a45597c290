/*
 * Turns sparse runs into a flat stream by visiting them in ascending address order and filling up
 * to each start with zeros.
 */
#include "assembler/formats/segment_image.hpp"

#include "assembler/formats/byte_sink.hpp"

#include <algorithm>

namespace kestrel {

std::uint64_t image_length(const byte_store& store)
{
    return end_address(store) - lowest_address(store);
}

void write_image(const byte_store& store, std::FILE* out, std::uint64_t length)
{
    const std::uint64_t low = lowest_address(store);
    const std::uint64_t limit = low + std::min(length, image_length(store));
    // With bytes at $10, $11 and $15 and a length of 4, limit is $14: two bytes go out, the loop
    // stops at $15, and two zeros follow.
    std::uint64_t written_to = low; // address of the next byte to write
    for (const auto& [start, bytes] : store.runs) {
        if (start >= limit)
            break;
        put_repeated(out, 0, start - written_to);
        const std::uint64_t count = std::min<std::uint64_t>(bytes.size(), limit - start);
        put_bytes(out, std::span(bytes.data(), static_cast<std::size_t>(count)));
        written_to = start + count;
    }
    put_repeated(out, 0, limit - written_to); // a gap that the limit cuts off
}

} // namespace kestrel
