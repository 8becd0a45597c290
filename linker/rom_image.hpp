// The linked program as a cartridge image: a base ROM (or a blank image of the fill
// byte) with every placed module's bytes at the file offset of its address, and the
// free space that such an image leaves to relocatable modules.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/free_space_map.hpp"
#include "linker/o65_linker.hpp"
#include "linker/rom_options.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::linker {

// A size of 512 past a multiple of 32 KiB marks a copier's header in front of the ROM.
inline constexpr std::size_t copier_header_size = 512;
inline constexpr std::size_t copier_header_unit = 0x8000;
inline constexpr std::uint32_t smallest_image = 0x8000;

// What the image starts as: a copy of the base ROM, with its copier header apart, or a
// blank ROM of the fill byte. Its size is known before placement when a base or
// --image-size gives it; otherwise the link decides it.
struct starting_image {
    std::vector<std::uint8_t> copier_header;
    std::vector<std::uint8_t> rom;
    bool sized = false;
};

// Reads the base ROM and brings the image to the size of --image-size (a base is only
// made longer, with the fill byte); false (reported) when the base cannot be read, holds
// no ROM bytes or is longer than the size given.
bool prepare_starting_image(const rom_settings& settings, starting_image& image, diagnostics& diag);

// Fills the free space: the ranges of --free and, with --free-from-base, the runs of the
// fill byte in the starting image, or else the default; then takes out the --reserve
// ranges, with an image its header area unless --free-header, and whatever lies past the
// end of an image whose size is known.
void fill_free_space(free_space_map& map, const rom_settings& settings, const starting_image& image);

// The image file: the copier header, then the ROM with the linked blocks (the bytes the
// patch holds) written in module order and, with --checksum, the header's checksum. An
// image of no known size is the smallest power of two, at least 32 KiB, that holds every
// block. A block that would reach past the end is reported and left out.
std::vector<std::uint8_t> rom_image_bytes(const o65_linker& linker, const rom_settings& settings,
                                          starting_image image, diagnostics& diag);

} // namespace kestrel::linker
