#include "linker/rom_checksum.hpp"

#include <bit>

namespace kestrel::linker {

namespace {

std::uint32_t plain_sum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return sum;
}

// The sum of `bytes` repeated up to the next power of two of its size: the largest
// power-of-two part as it is, the rest (itself mirrored the same way) as often as it
// fits into that part's size.
std::uint32_t mirrored_sum(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return 0;
    const std::size_t whole = std::bit_floor(bytes.size());
    const std::uint32_t sum = plain_sum(bytes.first(whole));
    if (whole == bytes.size())
        return sum;
    const std::span<const std::uint8_t> rest = bytes.subspan(whole);
    const auto repeats = static_cast<std::uint32_t>(whole / std::bit_ceil(rest.size()));
    return sum + mirrored_sum(rest) * repeats;
}

void put_word(std::span<std::uint8_t> rom, std::size_t at, std::uint16_t value)
{
    rom[at] = static_cast<std::uint8_t>(value);
    rom[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::uint16_t rom_checksum(std::span<const std::uint8_t> rom)
{
    return static_cast<std::uint16_t>(mirrored_sum(rom));
}

bool set_rom_checksum(std::span<std::uint8_t> rom, const rom_mapping& mapping)
{
    const std::size_t header = mapping.header_offset;
    if (rom.size() < header + ROM_HEADER_AREA_SIZE)
        return false;
    // Summed with the usual placeholder pair, whose bytes add up as any checksum and
    // complement do, so writing the real pair leaves the sum as it is.
    put_word(rom, header + ROM_CHECKSUM_COMPLEMENT_AT, 0xFFFF);
    put_word(rom, header + ROM_CHECKSUM_AT, 0x0000);
    const std::uint16_t sum = rom_checksum(rom);
    put_word(rom, header + ROM_CHECKSUM_COMPLEMENT_AT, static_cast<std::uint16_t>(sum ^ 0xFFFF));
    put_word(rom, header + ROM_CHECKSUM_AT, sum);
    return true;
}

} // namespace kestrel::linker
