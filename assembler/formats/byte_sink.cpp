#include "assembler/formats/byte_sink.hpp"

#include <algorithm>
#include <array>

namespace kestrel {

// The program writes its streams from one thread only, so the stream's lock is not taken
// for every byte or name: a large object's tables are written one byte at a time, and its
// names one at a time. (Once a second thread has run, the library locks every call.)
void put_byte(std::FILE* out, std::uint8_t value)
{
    putc_unlocked(value, out);
}

void put_bytes(std::FILE* out, std::span<const std::uint8_t> bytes)
{
    if (!bytes.empty())
        fwrite_unlocked(bytes.data(), 1, bytes.size(), out);
}

void put_text(std::FILE* out, std::string_view text)
{
    if (!text.empty())
        fwrite_unlocked(text.data(), 1, text.size(), out);
}

void put_little_endian(std::FILE* out, std::uint64_t value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i)
        put_byte(out, static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_big_endian(std::FILE* out, std::uint64_t value, unsigned width)
{
    for (unsigned i = width; i > 0; --i)
        put_byte(out, static_cast<std::uint8_t>(value >> (8 * (i - 1))));
}

void put_repeated(std::FILE* out, std::uint8_t value, std::uint64_t count)
{
    if (count == 0)
        return;
    std::array<std::uint8_t, 65536> block;
    std::fill_n(block.begin(), std::min<std::uint64_t>(count, block.size()), value);
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, block.size()));
        std::fwrite(block.data(), 1, piece, out);
        count -= piece;
    }
}

} // namespace kestrel
