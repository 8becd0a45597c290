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

// The ROM the image starts as: the whole file, and how much of it is a copier header.
struct base_rom {
    std::vector<std::uint8_t> file;
    std::size_t header = 0;
};

// Reads the base ROM; false (reported) when it cannot be read or holds no ROM bytes.
bool read_base_rom(const std::string& name, base_rom& base, diagnostics& diag);

// The image size known before placement (the base's size, or --image-size); nullopt
// when it follows from what is written.
std::optional<std::uint32_t> known_image_size(const rom_settings& settings, const base_rom& base);

// Fills the free space: the ranges of --free and, with --free-from-base, the runs of the
// fill byte in the base, or else the default; then takes out the --reserve ranges, with
// an image its header area unless --free-header, and whatever lies past `image_size`.
void fill_free_space(free_space_map& map, const rom_settings& settings, const base_rom& base,
                     std::optional<std::uint32_t> image_size);

// The image file: the base's copier header, then the ROM with the linked blocks (the
// bytes the patch holds) written in module order and, with --checksum, the header's
// checksum. A block that would reach past the end of the image is reported and left out.
std::vector<std::uint8_t> rom_image_bytes(const o65_linker& linker, const rom_settings& settings,
                                          const base_rom& base, diagnostics& diag);

} // namespace kestrel::linker
