// Placing every relocatable module of a link into free space.
#pragma once

#include "linker/free_space_map.hpp"
#include "linker/o65_linker.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrel::linker {

// The free space of a fresh run: every bank of the map's mapping, minus the bytes at the
// start that it reserves (in HiROM the lower half of page $00). (No record can start at
// $454F46, whose bytes spell "EOF": that offset lies beyond the 4 MiB image.)
void fill_initial_free_space(free_space_map& map);

// Makes [offset, offset + length) of the image free, or takes it out of the free space,
// bank by bank; bytes past the 4 MiB image are left alone.
void add_file_range(free_space_map& map, std::uint32_t offset, std::uint32_t length);
void take_file_range(free_space_map& map, std::uint32_t offset, std::uint32_t length);

// The CPU address of every module, by module index, from its size, its link request
// and, for a fixed module, its address. The ranges of fixed modules are taken out of the
// free space first, so nothing is placed over their bytes; then page-bound modules are
// placed, then groups, then the rest. A module that could not be placed gets nullopt.
std::vector<std::optional<std::uint32_t>> plan_placement(free_space_map& map, const std::vector<std::uint32_t>& sizes,
                                                         const std::vector<link_request>& requests,
                                                         const std::vector<std::uint32_t>& addresses);

// Plans the placement of the linker's modules and fixes every placed one at its address.
inline void place_modules(free_space_map& map, o65_linker& linker)
{
    set_module_addresses(linker,
                         plan_placement(map, module_sizes(linker), link_requests(linker), module_addresses(linker)));
}

} // namespace kestrel::linker
