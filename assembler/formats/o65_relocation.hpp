// The relocation table of one O65 segment: entries keyed by address, and their encoding
// with offsets counted from address -1.
#pragma once

#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"
#include "assembler/formats/undefined_list.hpp"
#include "assembler/object/object.hpp"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace kestrel {

struct relocation_entry {
    std::uint8_t type = 0;         // class bits OR target segment number (0 for a name)
    bool external = false;         // followed by a two-byte undefined-name index
    std::uint16_t index = 0;
    std::uint8_t kept_width = 0;   // 1 for high, 2 for seg, else 0
    std::uint16_t kept_low = 0;
};

// Entries in ascending address order, one per address.
class relocation_table {
public:
    using value_type = std::pair<std::uint32_t, relocation_entry>;

    // Room for `count` entries, so that adding them never moves the ones added before.
    void reserve(std::size_t count) { pending_.reserve(count); }
    // Adds entries in any order; a later entry for an address replaces an earlier one.
    void add(std::uint32_t address, const relocation_entry& entry) { pending_.push_back({address, entry}); }
    // Sorts what was added; call once after the last add.
    void seal();

    std::size_t size() const { return entries_.size(); }
    std::size_t count(std::uint32_t address) const;
    void erase(std::uint32_t address);
    std::vector<value_type>::const_iterator begin() const { return entries_.begin(); }
    std::vector<value_type>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<value_type> pending_;
    std::vector<value_type> entries_;
};

// Fixups of every class, then externals of every class (low, word, long, high, seg
// each time); a later entry for an address replaces an earlier one. Externals whose
// index does not fit two bytes are left out.
relocation_table build_relocation_table(const segment& seg, const undefined_list& names);

// Writes the entries in ascending address order and the closing 0.
void write_relocation_table(diagnostics& diag, const relocation_table& table, std::FILE* out);

// The offset bytes for a distance (at least 1): 255 for each 254 while above 254, then the rest.
void write_relocation_offset(std::FILE* out, std::uint64_t distance);

} // namespace kestrel
