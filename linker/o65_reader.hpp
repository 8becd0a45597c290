// Reading an O65 relocatable object file into an o65_object.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrel::linker {

// Reads the whole file from its start. A truncated or foreign file is read as far as it
// goes: lengths and counts never reach past what the file holds, and TEXT and DATA keep
// only the bytes that are there. Unsupported relocation entries are reported and dropped.
// Entries whose bytes lie outside their segment and external entries whose index names
// nothing are dropped too; those and a file that ends early are summed up in one warning.
// A name listed twice among the undefined names keeps its first index.
// The warning names the input.
void read_o65(o65_object& obj, const std::vector<std::uint8_t>& file, diagnostics& diag,
              const std::string& input_name);

// The same for an open file; false (errno says why) when it cannot be read.
bool read_o65(o65_object& obj, std::FILE* file, diagnostics& diag, const std::string& input_name);

} // namespace kestrel::linker
