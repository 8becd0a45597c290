// Reading an O65 relocatable object file into an o65_object.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kestrel::linker {

// Reads the whole file from its start. A truncated or foreign file is read as far as it
// goes: lengths and counts never reach past what the file holds. Unsupported relocation
// entries are reported and dropped.
void read_o65(o65_object& obj, std::FILE* file, diagnostics& diag);

// The same for bytes already in memory.
void read_o65(o65_object& obj, const std::vector<std::uint8_t>& file, diagnostics& diag);

} // namespace kestrel::linker
