// Writing the linked result: one IPS patch with every placed module's TEXT bytes, and its
// DATA bytes right after them, at the file offset of its address, in module order.
#pragma once

#include "common/rom_mapping.hpp"
#include "linker/o65_linker.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrel::linker {

// Bytes of the linked program at a file offset of the image.
struct linked_block {
    std::uint32_t file_offset = 0;
    std::span<const std::uint8_t> bytes; // in the module's object
};

// What the link writes, in module order: the bytes (TEXT, then DATA) of every module that
// has an address and any bytes, at the file offset of that address under `mapping`. The
// patch and the ROM image are both made of these.
std::vector<linked_block> linked_blocks(const o65_linker& linker, const rom_mapping& mapping);

// The patch as bytes, every module at the file offset of its CPU address under
// `mapping`. Modules without an address and modules without bytes get no record; a
// module longer than one record is cut into several.
std::vector<std::uint8_t> linked_patch(const o65_linker& linker, const rom_mapping& mapping);

} // namespace kestrel::linker
