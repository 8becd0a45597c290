#include "assembler/object/references.hpp"

#include "assembler/object/expression_references.hpp"
#include "assembler/object/jump_correction.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/source_location.hpp"

#include <algorithm>

namespace kestrel {

namespace {

// How an absolute reference is stored: which bits of the value land in its bytes, and
// which low part of the value its table entry keeps.
struct absolute_row {
    ref_type type;
    reloc_class table;
    unsigned width;      // bytes stored
    unsigned shift;      // bit of the value that the first stored byte starts at
    std::uint32_t kept;  // mask of the low part kept in the table entry
};

constexpr std::array<absolute_row, 5> absolute_rows{{
    {'!', reloc_class::word, 2, 0, 0},
    {'<', reloc_class::low, 1, 0, 0},
    {'>', reloc_class::high, 1, 8, 0xFF},
    {'@', reloc_class::long_, 3, 0, 0},
    {'^', reloc_class::seg, 1, 16, 0xFFFF},
}};

const absolute_row* absolute_row_of(ref_type type)
{
    for (const absolute_row& row : absolute_rows)
        if (row.type == type)
            return &row;
    return nullptr;
}

void store_value(segment& seg, const absolute_row& row, std::uint32_t address, std::uint32_t value)
{
    for (unsigned i = 0; i < row.width; ++i)
        store_byte(seg.content, address + i, static_cast<std::uint8_t>(value >> (row.shift + 8 * i)));
}

void classify_externals(object& obj, segment& seg)
{
    for (const external& ref : seg.externals) {
        if (is_relative(ref.type)) {
            const reference_place place(obj, seg, ref.address);
            report_unresolved_relative(obj, ref);
            continue;
        }
        const absolute_row* row = absolute_row_of(ref.type);
        if (!row)
            continue;
        const auto value = static_cast<std::uint32_t>(ref.addend);
        seg.extern_tables[static_cast<std::size_t>(row->table)].push_back(
            {ref.address, static_cast<std::uint16_t>(value & row->kept), obj.symbols.name(ref.name)});
        store_value(seg, *row, ref.address, value);
    }
}

void classify_fixups(object& obj, segment& seg)
{
    for (const fixup& ref : seg.fixups) {
        if (is_relative(ref.type)) {
            finish_relative(obj, seg, ref);
            continue;
        }
        const absolute_row* row = absolute_row_of(ref.type);
        if (!row)
            continue;
        const std::uint32_t value = ref.value + static_cast<std::uint32_t>(ref.addend);
        // A constant's bytes are final wherever the segments go: nothing to relocate.
        if (ref.target != segment_id::absolute)
            seg.fixup_tables[static_cast<std::size_t>(row->table)].push_back(
                {ref.target, ref.address, static_cast<std::uint16_t>(value & row->kept)});
        store_value(seg, *row, ref.address, value);
    }
}

} // namespace

void finish_pass(object& obj)
{
    report_open_expressions(obj);
    drop_resolved_references(obj);
    for (const segment_id id : member_order) {
        segment& seg = segment_of(obj, id);
        seg.jump_marks.clear();
        for (auto& table : seg.fixup_tables)
            table.clear();
        for (auto& table : seg.extern_tables)
            table.clear();
        classify_externals(obj, seg);
        classify_fixups(obj, seg);
        rebuild_jump_marks(seg);
    }
    sort_labels(obj);
}

bool needs_another_pass(const object& obj)
{
    return std::any_of(obj.segments.begin(), obj.segments.end(),
                       [](const segment& seg) { return !seg.jump_marks.empty(); });
}

bool has_jump_mark(const object& obj)
{
    const segment& seg = segment_of(obj, obj.current_segment);
    return seg.jump_marks.count(seg.position) != 0;
}

} // namespace kestrel
