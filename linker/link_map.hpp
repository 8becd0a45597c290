// The text map of a link: where every module went, every global's address, the names
// left unresolved, and the free space left in each of the 64 pages.
#pragma once

#include "linker/free_space_map.hpp"
#include "linker/o65_linker.hpp"

#include <string>

namespace kestrel::linker {

// `space` is the free space as placement left it.
std::string link_map_text(const o65_linker& linker, const free_space_map& space);

} // namespace kestrel::linker
