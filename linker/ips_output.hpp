// Writing the linked result: one IPS patch with every placed module's TEXT bytes at the
// file offset of its address, in module order.
#pragma once

#include "common/rom_mapping.hpp"
#include "linker/o65_linker.hpp"

#include <cstdint>
#include <vector>

namespace kestrel::linker {

// The patch as bytes, every module at the file offset of its CPU address under
// `mapping`. Modules without an address and modules without bytes get no record; a
// module longer than one record is cut into several.
std::vector<std::uint8_t> linked_patch(const o65_linker& linker, const rom_mapping& mapping);

} // namespace kestrel::linker
