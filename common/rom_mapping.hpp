// How the 4 MiB cartridge image appears in the 65816's address space. Both layouts cut
// the image into banks of equal size and give bank B of the file the CPU bank
// `first_cpu_bank + B`, its bytes starting at `cpu_window` within that bank:
//   HiROM: 64 banks of 64 KiB, file offset F at CPU $C00000 + F;
//   LoROM: 128 banks of 32 KiB, bank B at CPU ($80 + B):$8000-$FFFF.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrel {

struct rom_mapping {
    std::string_view name;       // as given on the command line
    std::uint32_t bank_size;     // bytes of the file in one CPU bank
    std::uint32_t bank_count;    // banks of the 4 MiB image; a power of two
    std::uint32_t first_cpu_bank; // the CPU bank of file bank 0
    std::uint32_t cpu_window;    // the in-bank CPU address of a bank's first byte
    std::uint32_t header_offset; // file offset of the internal header and vectors ($xFB0)
    // File bytes at the start that the default free space leaves out: in HiROM the first
    // half bank, which bank $00 does not show (it holds the system area there).
    std::uint32_t low_reserved;
};

inline constexpr rom_mapping HIROM_MAPPING{"hirom", 0x10000, 64, 0xC0, 0x0000, 0xFFB0, 0x8000};
inline constexpr rom_mapping LOROM_MAPPING{"lorom", 0x8000, 128, 0x80, 0x8000, 0x7FB0, 0};

// The header and vector area runs from header_offset to the end of the first bank; the
// checksum complement and the checksum are its words at $2C and $2E.
inline constexpr std::uint32_t ROM_HEADER_AREA_SIZE = 0x50;
inline constexpr std::uint32_t ROM_CHECKSUM_COMPLEMENT_AT = 0x2C;
inline constexpr std::uint32_t ROM_CHECKSUM_AT = 0x2E;

inline constexpr std::uint32_t rom_image_size(const rom_mapping& m)
{
    return m.bank_size * m.bank_count;
}

// A file offset folded onto the image, as the file offsets of IPS records are.
inline constexpr std::uint32_t fold_file_offset(const rom_mapping& m, std::uint32_t offset)
{
    return offset & (rom_image_size(m) - 1);
}

// The CPU address of file offset `offset` (below the image size).
inline constexpr std::uint32_t cpu_address_of(const rom_mapping& m, std::uint32_t offset)
{
    return ((m.first_cpu_bank + offset / m.bank_size) << 16) | (m.cpu_window + offset % m.bank_size);
}

// The file offset of CPU address `address`: its bank folded onto the image's banks, its
// in-bank address onto the bank's bytes (so HiROM keeps address AND $3FFFFF).
inline constexpr std::uint32_t file_offset_of(const rom_mapping& m, std::uint32_t address)
{
    return ((address >> 16) & (m.bank_count - 1)) * m.bank_size + (address & (m.bank_size - 1));
}

// How many bytes from CPU address `address` on keep consecutive file offsets up to where
// the bank's window starts (LoROM: from $xx:7FFF to $xx:8000 the offset jumps back);
// 0 when no such start lies ahead in the bank.
inline constexpr std::uint32_t bytes_before_window(const rom_mapping& m, std::uint32_t address)
{
    const std::uint32_t in_bank = address & 0xFFFF;
    return in_bank < m.cpu_window ? m.cpu_window - in_bank : 0;
}

// The mapping of a command-line name ("hirom", "lorom"); nullopt for any other.
inline std::optional<rom_mapping> rom_mapping_named(std::string_view name)
{
    for (const rom_mapping& m : {HIROM_MAPPING, LOROM_MAPPING})
        if (m.name == name)
            return m;
    return std::nullopt;
}

} // namespace kestrel
