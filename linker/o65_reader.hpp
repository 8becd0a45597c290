// Reading an O65 relocatable object file into an o65_object.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::linker {

// Reads the whole file from its start. Relocation offsets count from -1 in an object
// whose assembler-name option names kestrel, and from the segment's base - 1 in any other
// (the rule of the format, as other tools write it).
//
// A damaged file is read as far as it goes, orderly: lengths and counts never reach past
// what the file holds, and TEXT and DATA keep only the bytes that are there. Entries whose
// bytes lie outside their segment, external entries whose index names nothing, a file
// that ends early and bytes after the end of the object show damage: they are summed up
// in one error naming the input, and the result is false (the object is not to be used).
// Unsupported relocation entries are reported and dropped; they leave the object usable.
// A name listed twice among the undefined names keeps its first index.
bool read_o65(o65_object& obj, const std::vector<std::uint8_t>& file, diagnostics& diag,
              const std::string& input_name);

} // namespace kestrel::linker
