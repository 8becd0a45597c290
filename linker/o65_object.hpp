// The linker's form of one relocatable object: four segments with bytes, globals and
// relocation entries, and the table of undefined names. IPS data blocks use the same
// type. Moving a segment and giving an undefined name its value are the whole of the
// linker's relocation work.
#pragma once

#include "common/o65_format.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::linker {

// Relocation classes; the index of the per-class lists of a segment.
enum class reloc_class : std::uint8_t { word, low, high, seg, long_ };
inline constexpr std::size_t reloc_class_count = 5;

struct header_option {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;
};

// Positions are addresses in the segment's own address space: the byte index of the
// first patched byte is position - base.
struct segment_reloc {
    segment_id target = segment_id::text;
    std::uint32_t position = 0;
    std::uint32_t extra = 0; // the kept low byte (high) or low 16 bits (seg)
};

struct external_reloc {
    std::uint32_t position = 0;
    std::uint32_t extra = 0;
    std::uint32_t index = 0; // into the undefined table
};

struct o65_segment {
    std::vector<std::uint8_t> bytes; // TEXT and DATA only; BSS and ZERO have none in the file
    std::uint32_t length = 0;        // from the header; equals bytes.size() for TEXT and DATA
    std::uint32_t base = 0;
    std::map<std::string, std::uint32_t> symbols;
    std::array<std::vector<segment_reloc>, reloc_class_count> segment_relocs;
    std::array<std::vector<external_reloc>, reloc_class_count> external_relocs;
};

struct undefined_table {
    std::map<std::string, std::uint32_t> index_of_name;
    std::map<std::uint32_t, std::string> name_of_index;
    std::set<std::uint32_t> pending;
    std::map<std::uint32_t, std::uint32_t> value_of_index;
};

struct o65_object {
    std::vector<header_option> options;
    undefined_table undefined;
    std::array<o65_segment, 4> segments; // TEXT, DATA, ZERO, BSS
    // Globals of segment number 1: constants, which keep their value wherever the
    // segments go.
    std::map<std::string, std::uint32_t> absolute_symbols;

    o65_object() = default;
    // A copy leaves the header options behind: a module keeps only what linking needs.
    o65_object(const o65_object& other);
    o65_object& operator=(const o65_object& other);
    o65_object(o65_object&&) = default;
    o65_object& operator=(o65_object&&) = default;
};

// The segment of that number, or nullptr for a number that names none.
o65_segment* segment_of(o65_object& obj, segment_id id);
const o65_segment* segment_of(const o65_object& obj, segment_id id);
o65_segment* segment_of(o65_object& obj, unsigned number);

// Moves segment `id` to `new_base`, patching every byte that depends on its address.
void relocate_segment(o65_object& obj, segment_id id, std::uint32_t new_base);

// Gives the undefined name its value, patching every byte that refers to it. A name
// that is not in the undefined table, or already has its value, changes nothing.
void define_external(o65_object& obj, const std::string& name, std::uint32_t value);

// The same for several names at once (undefined index -> value), in one walk over the
// relocation entries. Indexes that name nothing or already have a value are skipped.
void define_externals(o65_object& obj, const std::map<std::uint32_t, std::uint32_t>& value_of_index);

// The globals of a segment number, or the constants for segment_id::absolute; nullptr
// for a number that names neither.
std::map<std::string, std::uint32_t>* symbols_of(o65_object& obj, unsigned number);
const std::map<std::string, std::uint32_t>* symbols_of(const o65_object& obj, unsigned number);

// The name's value in that segment's globals (or the constants), 0 when it has none.
std::uint32_t find_symbol(const o65_object& obj, segment_id id, const std::string& name);

// The names of the indexes that have no value yet, in ascending index order.
std::vector<std::string> undefined_names(const o65_object& obj);

// Enters the name in the undefined table (a new name gets the next index, pending).
std::uint32_t add_undefined_name(o65_object& obj, const std::string& name);

// Records that the `width` (1 low, 2 word, 3 long) bytes at `address` of the segment
// depend on `name`. Other widths record nothing.
void add_external_reloc(o65_object& obj, segment_id id, unsigned width, const std::string& name,
                        std::uint32_t address);

void set_segment_bytes(o65_object& obj, segment_id id, std::vector<std::uint8_t> bytes);
// Sets a global of the segment (or a constant, for segment_id::absolute).
void define_symbol(o65_object& obj, segment_id id, const std::string& name, std::uint32_t address);

// The number of bytes an entry of the class patches: 2 word, 3 long, 1 for the others.
unsigned reloc_width(reloc_class cls);

// Whether all bytes an entry of the class patches at `position` lie inside the segment's
// bytes (the byte index is position - base, modulo 2^32).
bool reloc_fits(const o65_segment& seg, reloc_class cls, std::uint32_t position);

// Adds `amount` to the bytes at `position` of the segment as the class says. An entry
// whose bytes do not all lie inside the segment's bytes changes nothing; gives whether
// it was applied.
bool apply_relocation(o65_segment& seg, reloc_class cls, std::uint32_t position, std::uint32_t extra,
                      std::uint32_t amount);

} // namespace kestrel::linker
