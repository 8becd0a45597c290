// The relocation table of one O65 segment: entries keyed by address, and their encoding
// with offsets counted from address -1.
#pragma once

#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"
#include "assembler/formats/undefined_list.hpp"
#include "assembler/object/object.hpp"

#include <cstdint>
#include <cstdio>
#include <map>

namespace kestrel {

struct relocation_entry {
    std::uint8_t type = 0;         // class bits OR target segment number (0 for a name)
    bool external = false;         // followed by a two-byte undefined-name index
    std::uint16_t index = 0;
    std::uint8_t kept_width = 0;   // 1 for high, 2 for seg, else 0
    std::uint16_t kept_low = 0;
};

using relocation_table = std::map<std::uint32_t, relocation_entry>;

// Fixups of every class, then externals of every class (low, word, long, high, seg
// each time); a later entry for an address replaces an earlier one. Externals whose
// index does not fit two bytes are left out.
relocation_table build_relocation_table(const segment& seg, const undefined_list& names);

// Writes the entries in ascending address order and the closing 0.
void write_relocation_table(diagnostics& diag, const relocation_table& table, std::FILE* out);

// The offset bytes for a distance (at least 1): 255 for each 254 while above 254, then the rest.
void write_relocation_offset(std::FILE* out, std::uint64_t distance);

} // namespace kestrel
