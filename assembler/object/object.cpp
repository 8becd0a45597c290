#include "assembler/object/object.hpp"

#include "assembler/context/assembler_context.hpp"

#include <algorithm>

namespace kestrel {

namespace {

struct segment_row {
    segment_id id;
    const char* name;
};

// Indexed like `segments`: the member order TEXT, DATA, ZERO, BSS.
constexpr std::array<segment_row, 4> segment_rows{{
    {segment_id::text, "TEXT"},
    {segment_id::data, "DATA"},
    {segment_id::zero, "ZERO"},
    {segment_id::bss, "BSS"},
}};

} // namespace

std::size_t segment_slot(segment_id id)
{
    for (std::size_t slot = 0; slot < segment_rows.size(); ++slot)
        if (segment_rows[slot].id == id)
            return slot;
    return 0;
}

const char* segment_name(segment_id id)
{
    return segment_rows[segment_slot(id)].name;
}

segment& segment_of(object& obj, segment_id id)
{
    return obj.segments[segment_slot(id)];
}

const segment& segment_of(const object& obj, segment_id id)
{
    return obj.segments[segment_slot(id)];
}

segment& current_segment(object& obj)
{
    return segment_of(obj, obj.current_segment);
}

void start_pass(object& obj)
{
    obj.scope_level = 0;
    obj.current_segment = segment_id::text;
    for (segment& seg : obj.segments) {
        segment fresh;
        fresh.jump_marks = std::move(seg.jump_marks);
        seg = std::move(fresh);
    }
    obj.symbols = symbol_table{};
    obj.references = reference_index{};
    obj.generated_defined.clear();
    obj.check_overwrites = warning_enabled(obj.ctx.settings, "overwrite");
    obj.check_width_claims = warning_enabled(obj.ctx.settings, "rep-sep");
    obj.check_mnemonic_labels = warning_enabled(obj.ctx.settings, "mnemonic-label");
    obj.overwrite_next = UINT64_MAX;
    obj.label_suspects.clear();
}

void select_segment(object& obj, segment_id id)
{
    // Stores the row's id, not the argument: absolute has no row and selects TEXT.
    obj.current_segment = segment_rows[segment_slot(id)].id;
}

std::uint32_t current_position(const object& obj)
{
    return segment_of(obj, obj.current_segment).position;
}

void set_position(object& obj, std::uint32_t value)
{
    current_segment(obj).position = value;
    // Counted even when the value equals the old position, since record_statement detects a move
    // by comparing this count.
    ++obj.position_moves;
    obj.moved_to = value;
}

namespace {

// Reports bytes about to be stored over stored ones, once for a stretch of them.
void check_overwrite(object& obj, const segment& seg, std::size_t count)
{
    std::uint32_t first = 0;
    // Stops the search at the top of the address space: 4 bytes at $FFFFFFFE give 2.
    const std::size_t below_top = std::min<std::uint64_t>(count, (std::uint64_t{1} << 32) - seg.position);
    if (first_stored(seg.content, seg.position, below_top, first)) {
        const bool continues = obj.overwrite_segment == obj.current_segment && obj.overwrite_next == first;
        if (!continues)
            report_warning(obj.ctx.diag, "Warning: Storing over bytes already stored at $%04lX of %s\n",
                           static_cast<unsigned long>(first), segment_name(obj.current_segment));
        obj.overwrite_segment = obj.current_segment;
        // Kept in 64 bits so a run ending at $FFFFFFFF continues at 2^32, not at 0. Single bytes
        // over $1000 to $1002 warn once: the first sets $1001, which the second matches.
        obj.overwrite_next = std::uint64_t{seg.position} + count;
    }
}

} // namespace

void emit_byte(object& obj, std::uint8_t value)
{
    segment& seg = current_segment(obj);
    // Must run before the store, or the byte would be found as its own overwrite.
    if (obj.check_overwrites)
        check_overwrite(obj, seg, 1);
    store_byte(seg.content, seg.position, value);
    ++seg.position; // wraps to 0 after $FFFFFFFF
}

void emit_bytes(object& obj, const std::uint8_t* data, std::size_t count, std::size_t room_after)
{
    segment& seg = current_segment(obj);
    if (obj.check_overwrites)
        check_overwrite(obj, seg, count);
    store_bytes(seg.content, seg.position, data, count, room_after);
    seg.position += static_cast<std::uint32_t>(count);
}

void set_link(object& obj, link_kind kind, std::uint32_t value)
{
    obj.link = kind;
    obj.link_value = value;
}

} // namespace kestrel
