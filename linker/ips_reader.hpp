// Reading an IPS patch as fixed-address modules: one module per data record, carrying
// the global and extern symbol records that fall inside it.
#pragma once

#include "linker/o65_linker.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::linker {

// `file` holds the whole patch, starting with "PATCH". A record of length 0 is a run:
// a 2-byte count and one byte, count copies of it. A patch that does not end with "EOF"
// (cut short inside a record, or without it after the last record), or whose records
// stand for more data than the input bound, is reported and adds nothing: the result is
// false. Symbol records too short for their fields are dropped.
bool read_ips(o65_linker& linker, const std::vector<std::uint8_t>& file, const std::string& input_name);

} // namespace kestrel::linker
