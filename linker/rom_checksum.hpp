// The checksum of a cartridge's internal header, as the console's software computes it.
#pragma once

#include "common/rom_mapping.hpp"

#include <cstdint>
#include <span>

namespace kestrel::linker {

// The 16-bit sum of every byte of `rom` (the image without a copier header). An image
// whose size is not a power of two is summed as the console sees it: its last part
// mirrored up to the next power of two (a 3 MiB image counts its last 1 MiB twice).
std::uint16_t rom_checksum(std::span<const std::uint8_t> rom);

// Sets the checksum and its complement in the header of the first bank under `mapping`;
// false when the image is too small to hold that header.
bool set_rom_checksum(std::span<std::uint8_t> rom, const rom_mapping& mapping);

} // namespace kestrel::linker
