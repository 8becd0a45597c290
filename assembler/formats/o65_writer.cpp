#include "assembler/formats/o65_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/formats/byte_sink.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/formats/o65_relocation.hpp"
#include "assembler/formats/segment_image.hpp"
#include "assembler/formats/undefined_list.hpp"
#include "common/o65_format.hpp"

#include <array>

namespace kestrel {

namespace {

constexpr std::uint64_t SMALL_LIMIT = 0xFFFF;
constexpr std::uint64_t LARGE_LIMIT = 0xFFFFFFFF;
// The explicit length keeps the closing null character, which a view made from the literal alone
// would stop before: 13 characters and the null make 14.
constexpr std::string_view ASSEMBLER_NAME{"kestrel 1.6.0\0", 14};

constexpr auto& header_order = o65::HEADER_ORDER;

std::uint64_t exported_count(const object& obj)
{
    std::uint64_t count = 0;
    for (const segment& seg : obj.segments)
        count += label_count(seg);
    return count;
}

// A constant is exported with all its bits: no linker adds a base to it, so a value cut
// to 16 bits would reach the other modules wrong.
bool constants_fit_16_bit(const object& obj)
{
    for (symbol_id id = 0; id < obj.symbols.size(); ++id) {
        const symbol& label = obj.symbols[id];
        if (label.defined && label.base == segment_id::absolute && label.value > SMALL_LIMIT)
            return false;
    }
    return true;
}

// The limits are on field values, so an image of exactly 65536 bytes already needs the 32-bit
// form, as does a count of 65536 names.
bool fits_16_bit(const object& obj, const undefined_list& names)
{
    for (const segment& seg : obj.segments)
        if (lowest_address(seg.content) > SMALL_LIMIT || image_length(seg.content) > SMALL_LIMIT)
            return false;
    return names.names.size() <= SMALL_LIMIT && exported_count(obj) <= SMALL_LIMIT && constants_fit_16_bit(obj);
}

// The image length as written: a segment that holds bytes at both 0 and $FFFFFFFF spans
// 2^32 bytes, one more than a 32-bit length holds, so its topmost byte is left out.
std::uint64_t written_length(const object& obj, segment_id id)
{
    const std::uint64_t length = image_length(segment_of(obj, id).content);
    if (length <= LARGE_LIMIT)
        return length;
    report_error(obj.ctx.diag,
                 "Error: The %s segment spans $100000000 bytes, more than an O65 file can hold; "
                 "its byte at $FFFFFFFF is left out\n",
                 segment_name(id));
    return LARGE_LIMIT;
}

void write_header(const object& obj, std::FILE* out, unsigned width, const std::array<std::uint64_t, 4>& lengths)
{
    put_bytes(out, o65::FILE_START);
    put_little_endian(out, width == 2 ? o65::MODE_16_BIT : o65::MODE_32_BIT, 2);
    for (std::size_t i = 0; i < header_order.size(); ++i) {
        put_little_endian(out, lowest_address(segment_of(obj, header_order[i]).content), width);
        put_little_endian(out, lengths[i], width);
    }
    put_little_endian(out, 0, width); // stack size
}

void write_options(const object& obj, std::FILE* out)
{
    // Other link kinds write no option. The value takes four bytes in either file width, and the
    // kind goes out as its enumerator's number, so those numbers are part of the format.
    if (obj.link == link_kind::group || obj.link == link_kind::page) {
        put_byte(out, o65::LINK_OPTION_LENGTH);
        put_byte(out, o65::OPTION_LINK);
        put_byte(out, static_cast<std::uint8_t>(obj.link));
        put_little_endian(out, obj.link_value, 4);
    }
    // The length byte counts itself and the type byte too: 14 + 2 = 16. The 0 after the text ends
    // the option list, standing where another length would be.
    put_byte(out, static_cast<std::uint8_t>(ASSEMBLER_NAME.size() + 2));
    put_byte(out, o65::OPTION_ASSEMBLER);
    put_text(out, ASSEMBLER_NAME);
    put_byte(out, 0);
}

void write_undefined(const undefined_list& names, std::FILE* out, unsigned width)
{
    put_little_endian(out, names.names.size(), width);
    for (const std::string* name : names.names) {
        put_text(out, *name);
        put_byte(out, 0);
    }
}

void write_relocations(const object& obj, segment_id id, const undefined_list& names, std::FILE* out)
{
    const segment& seg = segment_of(obj, id);
    relocation_table table = build_relocation_table(seg, names);
    if (image_length(seg.content) > LARGE_LIMIT)
        table.erase(0xFFFFFFFF); // the byte it would change is not in the file
    write_relocation_table(obj.ctx.diag, table, out);
}

void write_exported(const object& obj, std::FILE* out, unsigned width)
{
    put_little_endian(out, exported_count(obj), width);
    for (segment_id id : member_order) {
        const std::vector<listed_label> labels = labels_in_order(obj, segment_of(obj, id));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            prefetch_ahead(labels, i);
            const listed_label& label = labels[i];
            put_text(out, *label.name);
            put_byte(out, 0);
            put_byte(out, static_cast<std::uint8_t>(label.base)); // 1 for a constant
            put_little_endian(out, label.value, width);
        }
    }
}

} // namespace

std::uint64_t most_o65_bytes(const object& obj)
{
    // Header and options; every exported label's name and what follows it (a label is
    // a name entered, exported once at most); every undefined name, the name of one
    // external reference or more; the images; every relocation entry with the offset
    // bytes of its distance: one of its own, and one for each 254 bytes the distances
    // add up to, which is at most the highest address.
    constexpr std::uint64_t MOST_HEADER = 128;
    constexpr std::uint64_t MOST_NAME_EXTRA = 1 + 1 + 4;
    constexpr std::uint64_t MOST_ENTRY = 1 + 1 + o65::UNDEFINED_INDEX_BYTES + 2;
    std::uint64_t bytes = MOST_HEADER + obj.symbols.name_bytes() + obj.symbols.size() * MOST_NAME_EXTRA;
    for (const segment_id id : {segment_id::text, segment_id::data}) {
        const segment& seg = segment_of(obj, id);
        const std::uint64_t length = image_length(seg.content);
        std::uint64_t entries = 0;
        for (std::size_t cls = 0; cls < reloc_class_count; ++cls) {
            entries += seg.fixup_tables[cls].size() + seg.extern_tables[cls].size();
            for (const extern_entry& ext : seg.extern_tables[cls])
                bytes += ext.name.size() + 1;
        }
        const std::uint64_t highest = lowest_address(seg.content) + length;
        bytes += length + entries * MOST_ENTRY + highest / o65::OFFSET_STEP + 1;
    }
    return bytes;
}

void write_o65(const object& obj, std::FILE* out)
{
    const undefined_list names = build_undefined_list(obj);
    const unsigned width = fits_16_bit(obj, names) ? 2 : 4;
    if (width == 4 && warning_enabled(obj.ctx.settings, "use32"))
        report_warning(obj.ctx.diag, "Warning: Writing a 32-bit object file\n");

    // Computed once, since each call reports a segment that is too long; the header and the images
    // then use the same numbers.
    std::array<std::uint64_t, 4> lengths{};
    for (std::size_t i = 0; i < header_order.size(); ++i)
        lengths[i] = written_length(obj, header_order[i]);
    // All names are still written; only references are limited. With 65540 names the last 4 cannot
    // be referred to, while exactly 65536 raise no error.
    if (names.names.size() > o65::MAX_UNDEFINED_INDEX + 1)
        report_error(obj.ctx.diag,
                     "Error: Relocation entries can refer to only the first 65536 undefined names; "
                     "references to the other %zu names are left out\n",
                     names.names.size() - (o65::MAX_UNDEFINED_INDEX + 1));

    write_header(obj, out, width, lengths);
    write_options(obj, out);
    // Slots 0 and 1 belong to TEXT and DATA only as long as the header order starts with those
    // two.
    write_image(segment_of(obj, segment_id::text).content, out, lengths[0]);
    write_image(segment_of(obj, segment_id::data).content, out, lengths[1]);
    write_undefined(names, out, width);
    write_relocations(obj, segment_id::text, names, out);
    write_relocations(obj, segment_id::data, names, out);
    write_exported(obj, out, width);
}

} // namespace kestrel
