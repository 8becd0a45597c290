#include "assembler/formats/byte_sink.hpp"

#include <algorithm>
#include <array>

namespace kestrel {

void put_byte(std::FILE* out, std::uint8_t value)
{
    std::fputc(value, out);
}

void put_bytes(std::FILE* out, std::span<const std::uint8_t> bytes)
{
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void put_text(std::FILE* out, std::string_view text)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), out);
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
    std::array<std::uint8_t, 65536> block;
    block.fill(value);
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, block.size()));
        std::fwrite(block.data(), 1, piece, out);
        count -= piece;
    }
}

} // namespace kestrel
