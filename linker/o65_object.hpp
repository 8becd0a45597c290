// The linker's form of one relocatable object: four segments with bytes, globals and
// relocation entries, the constants, and the table of undefined names. IPS data blocks
// use the same type. Moving a segment and giving an undefined name its value are the
// whole of the linker's relocation work.
//
// An object is kept compact, since a link holds one per module: a handful of flat
// tables instead of containers per segment. Every name (globals and undefined names) is
// stored once, NUL-terminated, in `names`; the tables refer to it by offset. An object
// with no bytes and no symbols allocates nothing.
#pragma once

#include "common/o65_format.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::linker {

enum class reloc_class : std::uint8_t { word, low, high, seg, long_ };
inline constexpr std::size_t reloc_class_count = 5;

struct header_option {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;
};

// The extent of a segment. TEXT and DATA hold `length` bytes in the object's byte store;
// BSS and ZERO have none in the file and keep only the length of the header.
struct o65_segment {
    std::uint32_t base = 0;
    std::uint32_t length = 0;
};

// One relocation entry: the bytes at `position` (an address in the space of the `home`
// segment, so the byte index is position - base) depend on the address of the segment
// numbered `ref` (a segment entry) or on the undefined name of index `ref` (external).
struct o65_reloc {
    std::uint32_t position = 0;
    std::uint32_t ref = 0;
    std::uint16_t extra = 0; // the kept low byte (high) or low 16 bits (seg)
    segment_id home = segment_id::text;
    reloc_class cls : 7 = reloc_class::word;
    bool external : 1 = false;
};
static_assert(sizeof(o65_reloc) == 12, "a link holds many entries: keep them small");

// An entry from all its fields (the packed ones cannot be brace-initialised from values).
inline o65_reloc make_reloc(std::uint32_t position, std::uint32_t ref, std::uint16_t extra, segment_id home,
                            reloc_class cls, bool external)
{
    o65_reloc entry{position, ref, extra, home};
    entry.cls = cls;
    entry.external = external;
    return entry;
}

// A global defined in a segment, with its address in that segment's space; or a
// constant (segment_id::absolute) with its value.
struct o65_symbol {
    std::uint32_t name = 0; // offset of the name in the object's `names`
    std::uint32_t value = 0;
    segment_id segment = segment_id::text;
};

// An undefined name; its index is its position in the table.
struct undefined_symbol {
    std::uint32_t name = 0; // offset of the name in the object's `names`
    std::uint32_t value = 0;
    bool pending = true; // no value yet
};

struct o65_object {
    std::vector<header_option> options;
    std::array<o65_segment, 4> segments; // TEXT, DATA, ZERO, BSS
    std::vector<std::uint8_t> bytes;     // TEXT's bytes, then DATA's
    std::vector<char> names;             // every name, each followed by a NUL
    // Ordered by segment (TEXT, DATA, ZERO, BSS, then the constants of segment_id::absolute,
    // which keep their value wherever the segments go), then by name byte-wise; a name
    // occurs once per segment.
    std::vector<o65_symbol> symbols;
    std::vector<undefined_symbol> undefined;
    // Ordered by home segment (TEXT, DATA, ZERO, BSS), then class, then as read.
    std::vector<o65_reloc> relocs;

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

// The bytes of a segment (none for BSS, ZERO and numbers that name no segment).
std::span<std::uint8_t> segment_bytes(o65_object& obj, segment_id id);
std::span<const std::uint8_t> segment_bytes(const o65_object& obj, segment_id id);

// The bytes the object puts into an image from TEXT's address on: TEXT's, then DATA's.
std::span<const std::uint8_t> image_bytes(const o65_object& obj);

// Replaces the bytes of TEXT or DATA (and so their length); other segments hold none.
void set_segment_bytes(o65_object& obj, segment_id id, std::vector<std::uint8_t> bytes);

// The NUL-terminated name at `offset` of the object's names.
std::string_view name_at(const o65_object& obj, std::uint32_t offset);
// Appends a name to the object's names; gives its offset.
std::uint32_t store_name(o65_object& obj, std::string_view name);

// The globals of one segment (or the constants, for segment_id::absolute), in name order.
std::span<const o65_symbol> segment_symbols(const o65_object& obj, segment_id id);

// Adds a global without putting the table in order; finish_tables must follow before
// the object is used. For readers that add many.
void append_symbol(o65_object& obj, segment_id id, std::string_view name, std::uint32_t address);
// Adds an entry without putting the table in order (see append_symbol).
void append_reloc(o65_object& obj, const o65_reloc& entry);
// Puts the symbol and relocation tables in their order. Of a name given twice in one
// segment the one added last is kept.
void finish_tables(o65_object& obj);

// Sets the global (creating or overwriting), keeping the table in order. A global of
// segment_id::absolute is a constant.
void define_symbol(o65_object& obj, segment_id id, std::string_view name, std::uint32_t address);

// Moves segment `id` to `new_base`, patching every byte that depends on its address.
void relocate_segment(o65_object& obj, segment_id id, std::uint32_t new_base);

// Gives the undefined name its value, patching every byte that refers to it. A name
// that is not in the undefined table, or already has its value, changes nothing.
void define_external(o65_object& obj, std::string_view name, std::uint32_t value);

// The same for several names at once (undefined index, value; in ascending index
// order), in one walk over the relocation entries. Indexes that name nothing or already
// have a value are skipped.
void define_externals(o65_object& obj, std::span<const std::pair<std::uint32_t, std::uint32_t>> value_of_index);

// The name's value in that segment's globals (or the constants), 0 when it has none.
std::uint32_t find_symbol(const o65_object& obj, segment_id id, std::string_view name);
// Whether that segment's globals (or the constants) hold the name.
bool has_symbol(const o65_object& obj, segment_id id, std::string_view name);

// The names of the indexes that have no value yet, in ascending index order.
std::vector<std::string> undefined_names(const o65_object& obj);

// The index of the undefined name, entering it (next index, pending) when it is new.
// Looks through the table: readers that enter many names keep their own index.
std::uint32_t add_undefined_name(o65_object& obj, std::string_view name);
// Enters a name that is known to be new; gives its index.
std::uint32_t append_undefined_name(o65_object& obj, std::string_view name);

// Records that the `width` (1 low, 2 word, 3 long) bytes at `address` of the segment
// depend on `name`. Other widths record nothing.
void add_external_reloc(o65_object& obj, segment_id id, unsigned width, std::string_view name,
                        std::uint32_t address);
// The class of an extern of that width (1 low, 2 word, 3 long); false for other widths.
bool class_of_width(unsigned width, reloc_class& cls);

// The number of bytes an entry of the class patches: 2 word, 3 long, 1 for the others.
unsigned reloc_width(reloc_class cls);

// Whether all bytes an entry of the class patches at `position` lie inside the segment's
// bytes (the byte index is position - base, modulo 2^32).
bool reloc_fits(const o65_object& obj, segment_id home, reloc_class cls, std::uint32_t position);

// Adds `amount` to the bytes the entry patches, as its class says. An entry whose bytes
// do not all lie inside its segment's bytes changes nothing; gives whether it was applied.
bool apply_relocation(o65_object& obj, const o65_reloc& entry, std::uint32_t amount);

} // namespace kestrel::linker
