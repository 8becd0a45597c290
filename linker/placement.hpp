// Placing every relocatable module of a link into free space.
#pragma once

#include "linker/free_space_map.hpp"
#include "linker/o65_linker.hpp"

namespace kestrel::linker {

// The free space of a fresh run: all 64 pages, minus the lower half of page $00, minus
// the one byte at file offset $454F46, where a record would end any IPS patch.
void fill_initial_free_space(free_space_map& map);

// Page-bound modules first, then groups, then the rest; then fixes every placed module.
// The ranges of fixed modules are taken out of the free space first, so nothing is
// placed over their bytes. A module that could not be placed gets no address.
void place_modules(free_space_map& map, o65_linker& linker);

} // namespace kestrel::linker
