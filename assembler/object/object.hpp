// The assembler's in-memory result: four segments with bytes, labels and references.
#pragma once

#include "assembler/object/byte_store.hpp"
#include "assembler/object/reference_index.hpp"
#include "assembler/object/symbol_table.hpp"
#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrel {

struct assembler_context;

// Segments in the object's member order, which is also the order of every walk over them.
inline constexpr std::array<segment_id, 4> member_order{segment_id::text, segment_id::data, segment_id::zero,
                                                        segment_id::bss};

const char* segment_name(segment_id id); // "TEXT", "DATA", "ZERO", "BSS"

// Reference type codes: '<' low, '>' high, '^' bank ("Segment-type"), '!' word, '@' long,
// and the two relative codes below.
using ref_type = char;
inline constexpr ref_type REF_SHORT_RELATIVE = 1;
inline constexpr ref_type REF_NEAR_RELATIVE = 2;

// Relocation classes; the index of the per-class tables of a segment.
enum class reloc_class : std::uint8_t { word, low, high, seg, long_ };
inline constexpr std::size_t reloc_class_count = 5;

// The kinds are the numbers the O65 link option carries.
enum class link_kind : std::uint8_t { none = o65::LINK_NONE, group = o65::LINK_GROUP, page = o65::LINK_PAGE };

// A large program makes hundreds of thousands of references and fixups: their words
// come first and their bytes last, so that no padding lies between them.
struct external {
    std::uint32_t address = 0; // first placeholder byte
    std::int32_t addend = 0;
    symbol_id name = NO_SYMBOL; // the label named, in the object's symbol table
    std::uint32_t level = 0;    // scope_level when the reference was made
    ref_type type = 0;
    // Set when a scope close turned it into a fixup; such entries stay in place until
    // the list is compacted (by a close that finds it mostly resolved, and by
    // finish_pass), so the list may hold them while a pass runs.
    bool resolved = false;
    bool fixed_reach = false; // see fixup::fixed_reach
};

struct fixup {
    std::uint32_t address = 0;
    std::int32_t addend = 0;
    std::uint32_t value = 0; // the label's value at resolution time
    ref_type type = 0;
    segment_id target = segment_id::text; // what the label's value counts from; absolute: a constant
    // A branch whose distance its own statement fixes (the jump over a .nop filler): it
    // always reaches, so it is never marked for lengthening.
    bool fixed_reach = false;
};
static_assert(sizeof(external) == 20 && sizeof(fixup) == 16);

// A reference whose value is an expression of labels rather than one label plus a
// constant (`end - start`, `len * 2`). The object keeps the tree without looking into
// it: the layer that built it settles it, through the object's `settle_expression`,
// at every scope close until all its labels are known.
struct expression_reference {
    std::uint32_t address = 0;
    ref_type type = 0;
    std::uint32_t level = 0; // scope_level when the reference was made
    boost::shared_ptr<const void> tree;
    std::string text; // the printed form, for a message when it is never settled
};

enum class settle_result : std::uint8_t {
    open,    // a label of it is not known yet
    settled, // `value`, counting from `base` (a segment, or absolute for a constant)
    refused, // known, but no relocation can carry it (reported)
};

struct settled_value {
    settle_result result = settle_result::open;
    segment_id base = segment_id::absolute;
    std::uint32_t value = 0;
};

struct object;
using expression_settler = settled_value (*)(object&, const expression_reference&);

// Classified references, filled by finish_pass for the writers. `kept_low` is the low
// byte of the full value (high class) or its low 16 bits (seg class), 0 otherwise.
struct fixup_entry {
    segment_id target = segment_id::text;
    std::uint32_t address = 0;
    std::uint16_t kept_low = 0;
};

struct extern_entry {
    std::uint32_t address = 0;
    std::uint16_t kept_low = 0;
    std::string name;
};

struct segment {
    std::uint32_t position = 0;
    byte_store content;
    // The labels defined in this segment, by key, in no particular order (their names,
    // values and used marks are in the symbol table). An entry for a key may be empty.
    std::map<scope_key, std::vector<symbol_id>> label_table;
    // How many of the key-0 labels are already in name order (sort_labels_ahead).
    std::size_t sorted_outer_labels = 0;
    // Every list of `label_table` is in name order (sort_labels); a label defined or
    // taken out since then clears it.
    bool labels_sorted = false;
    std::vector<external> externals; // unresolved references, in creation order; see `resolved`
    std::size_t resolved_externals = 0; // entries of `externals` marked resolved
    std::vector<fixup> fixups;       // resolved references, in resolution order
    std::vector<expression_reference> expression_refs; // not settled yet, in creation order
    std::array<std::vector<fixup_entry>, reloc_class_count> fixup_tables;
    std::array<std::vector<extern_entry>, reloc_class_count> extern_tables;
    std::set<std::uint32_t> jump_marks; // survives start_pass
};

struct label_suspect {
    symbol_id name = NO_SYMBOL;
    std::string_view mnemonic; // the instruction it is one letter away from
    source_place place;        // where it was defined (with --locations)
};

struct object {
    explicit object(assembler_context& context) : ctx(context) {}

    assembler_context& ctx;
    std::array<segment, 4> segments; // in member_order: TEXT, DATA, ZERO, BSS
    std::uint32_t scope_level = 0;
    segment_id current_segment = segment_id::text;
    link_kind link = link_kind::none;
    std::uint32_t link_value = 0;
    // Every "*=" counts here and leaves its value, so that a listing can tell the bytes a
    // statement emitted from a jump of the position.
    std::uint32_t position_moves = 0;
    std::uint32_t moved_to = 0;

    // The typo warnings asked for, looked up once a pass since they are checked for every
    // byte, instruction or label.
    bool check_overwrites = false;      // -W overwrite
    bool check_width_claims = false;    // -W rep-sep
    bool check_mnemonic_labels = false; // -W mnemonic-label
    // -W overwrite: emitted bytes are checked against the bytes already stored, and a
    // stretch of overwrites is reported once, at its first byte.
    segment_id overwrite_segment = segment_id::text;
    std::uint64_t overwrite_next = UINT64_MAX; // the address that would continue the last one reported
    // -W mnemonic-label: labels written without a colon that are one letter away from
    // an instruction, checked for use at the end of the run.
    std::vector<label_suspect> label_suspects;

    expression_settler settle_expression = nullptr; // set by whoever adds an expression reference

    symbol_table symbols;       // every name of the pass, with its label
    reference_index references; // pending references by level and by name
    // How many references the lists must hold before a close compacts them (tests make
    // it small).
    std::size_t least_compacted = 1 << 15;
    // Labels of generated names (they start with "$", which no source can write) defined
    // since the current input file began: they are forgotten at its end.
    std::vector<symbol_id> generated_defined;
};

// Index of a segment in `segments`; ids other than DATA, ZERO and BSS give TEXT.
std::size_t segment_slot(segment_id id);

segment& segment_of(object& obj, segment_id id);
const segment& segment_of(const object& obj, segment_id id);
segment& current_segment(object& obj);

void start_pass(object& obj);
void select_segment(object& obj, segment_id id);
std::uint32_t current_position(const object& obj);
void set_position(object& obj, std::uint32_t value);
void emit_byte(object& obj, std::uint8_t value);
// emit_byte for each of `count` bytes; `room_after` as for store_bytes.
void emit_bytes(object& obj, const std::uint8_t* data, std::size_t count, std::size_t room_after = 0);
void set_link(object& obj, link_kind kind, std::uint32_t value);

} // namespace kestrel
