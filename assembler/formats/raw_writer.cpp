/*
 * Writes an object as bare segment bytes, one segment straight after another, with no header,
 * length or padding between them. For each segment in image_order, the parts that a flat file
 * cannot carry are reported first, then its bytes are streamed. Segment addresses therefore
 * survive only as distances within one segment.
 */
#include "assembler/formats/raw_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/formats/segment_image.hpp"

#include <array>

namespace kestrel {

namespace {

// Segments in the order their bytes follow one another: BSS before ZERO.
constexpr std::array<segment_id, 4> image_order{segment_id::text, segment_id::data, segment_id::bss,
                                                segment_id::zero};

struct unsupported_extern {
    reloc_class cls;
    const char* message;
};

// In the order the messages are printed.
constexpr std::array<unsupported_extern, reloc_class_count> unsupported_externs{{
    {reloc_class::word, "Error: 16-bit externs aren't supported in RAW format.\n"},
    {reloc_class::low, "Error: Lo-byte-type externs aren't supported in RAW format.\n"},
    {reloc_class::high, "Error: Hi-byte-type externs aren't supported in RAW format.\n"},
    {reloc_class::long_, "Error: 24-bit externs aren't supported in RAW format.\n"},
    {reloc_class::seg, "Error: Segment-type externs aren't supported in RAW format.\n"},
}};

void report_segment(const object& obj, const segment& seg)
{
    // One message per class, however many references its table holds.
    for (const unsupported_extern& kind : unsupported_externs)
        if (!seg.extern_tables[static_cast<std::size_t>(kind.cls)].empty())
            report_error(obj.ctx.diag, "%s", kind.message);
    // An entry left empty by a closed nested scope still counts: labels were defined.
    if (!seg.label_table.empty())
        report_warning(obj.ctx.diag, "Warning: Labels are not written into a RAW file.\n");
    // This is the lowest address that holds a byte, so an empty segment gives 0 and stays silent.
    const std::uint32_t origin = lowest_address(seg.content);
    if (origin != 0)
        report_warning(obj.ctx.diag,
                       "Warning: RAW file has no 'origin', but we're writing a segment that is supposed to have "
                       "origin of $%X.\n",
                       origin);
}

} // namespace

void write_raw(const object& obj, std::FILE* out)
{
    if (obj.link != link_kind::none)
        report_warning(obj.ctx.diag, "Warning: RAW file is never relocated - .link statement ignored.\n");
    // The address distance between two segments is not filled: with TEXT stored at $1000 to $1002
    // and DATA from $2000 on, the first DATA byte lands at file offset 3. An empty segment adds
    // nothing.
    for (segment_id id : image_order) {
        const segment& seg = segment_of(obj, id);
        report_segment(obj, seg);
        write_image(seg.content, out, image_length(seg.content));
    }
}

} // namespace kestrel
