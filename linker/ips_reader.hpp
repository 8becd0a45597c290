// Reading an IPS patch as fixed-address modules: one module per data record, carrying
// the global and extern symbol records that fall inside it.
#pragma once

#include "linker/o65_linker.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::linker {

// `file` holds the whole patch, starting with "PATCH". A truncated patch gives the
// records read so far; symbol records too short for their fields are dropped.
void read_ips(o65_linker& linker, const std::vector<std::uint8_t>& file, const std::string& input_name);

} // namespace kestrel::linker
