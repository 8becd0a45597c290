#include "assembler/formats/ips_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/formats/byte_sink.hpp"
#include "assembler/object/labels.hpp"
#include "common/ips_format.hpp"
#include "common/rom_mapping.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kestrel {

namespace {

// Segments in the order their records are written: BSS before ZERO.
constexpr std::array<segment_id, 4> file_order{segment_id::text, segment_id::data, segment_id::bss,
                                               segment_id::zero};

struct extern_size {
    reloc_class cls;
    std::uint8_t size;
};

constexpr std::array<extern_size, 3> extern_records{{
    {reloc_class::low, IPS_EXTERN_LOW},
    {reloc_class::word, IPS_EXTERN_WORD},
    {reloc_class::long_, IPS_EXTERN_LONG},
}};

struct symbol_record {
    std::uint32_t address; // IPS_ADDRESS_GLOBAL or IPS_ADDRESS_EXTERN
    std::string data;
};

const rom_mapping& mapping_of(const object& obj)
{
    return obj.ctx.settings.features.mapping;
}

// A CPU address as the file offset of the image, which is what every address of the file is.
std::uint32_t file_offset(const object& obj, std::uint32_t address)
{
    return file_offset_of(mapping_of(obj), address);
}

void append_address(std::string& data, std::uint32_t folded)
{
    for (unsigned i = 0; i < 3; ++i)
        data.push_back(static_cast<char>(folded >> (8 * i)));
}

// A record whose name makes it longer than a record can be is reported and left out:
// a shortened name would bind to a different symbol.
bool fits_record(const object& obj, const std::string& name, std::size_t extra)
{
    if (name.size() + extra <= IPS_MAX_RECORD)
        return true;
    report_error(obj.ctx.diag, "Error: Symbol name of %zu bytes is too long for an IPS record: '%.32s...'\n",
                 name.size(), name.c_str());
    return false;
}

std::vector<symbol_record> symbol_records(const object& obj, const segment& seg)
{
    std::vector<symbol_record> records;
    for (const listed_label& label : labels_in_order(obj, seg)) {
        if (!fits_record(obj, *label.name, 4))
            continue;
        symbol_record& record = records.emplace_back(symbol_record{IPS_ADDRESS_GLOBAL, *label.name});
        record.data.push_back('\0');
        append_address(record.data, file_offset(obj, label.value));
    }
    for (const extern_size& kind : extern_records) {
        for (const extern_entry& ext : seg.extern_tables[static_cast<std::size_t>(kind.cls)]) {
            if (!fits_record(obj, ext.name, 5))
                continue;
            symbol_record& record = records.emplace_back(symbol_record{IPS_ADDRESS_EXTERN, ext.name});
            record.data.push_back('\0');
            append_address(record.data, file_offset(obj, ext.address));
            record.data.push_back(static_cast<char>(kind.size));
        }
    }
    return records;
}

void report_unsupported_externs(const object& obj, const segment& seg)
{
    if (!seg.extern_tables[static_cast<std::size_t>(reloc_class::high)].empty())
        report_error(obj.ctx.diag, "Error: Hi-byte-type externs aren't supported in IPS format.\n");
    if (!seg.extern_tables[static_cast<std::size_t>(reloc_class::seg)].empty())
        report_error(obj.ctx.diag, "Error: Segment-type externs aren't supported in IPS format.\n");
}

void write_record_head(std::FILE* out, std::uint32_t address, std::size_t length)
{
    put_big_endian(out, address, IPS_ADDRESS_BYTES);
    put_big_endian(out, length, IPS_LENGTH_BYTES);
}

// Readers take a record at 1 or 2 for a symbol record and stop at the bytes "EOF", so
// such starts are errors; the record is written all the same, like every address error.
void check_data_address(const object& obj, std::uint32_t address)
{
    if (address == IPS_EOF_ADDRESS)
        report_error(obj.ctx.diag, "Error: IPS doesn't allow patches that go to $%X\n", address);
    else if (address == IPS_ADDRESS_EXTERN)
        report_error(obj.ctx.diag, "Error: Address $%X is reserved for IPS_ADDRESS_EXTERN\n", address);
    else if (address == IPS_ADDRESS_GLOBAL)
        report_error(obj.ctx.diag, "Error: Address $%X is reserved for IPS_ADDRESS_GLOBAL\n", address);
    else if (address > IPS_LARGEST_ADDRESS)
        report_error(obj.ctx.diag, "Error: Address $%X is too big for IPS format\n", address);

    const std::uint32_t folded = file_offset(obj, address);
    if (folded == address)
        return;
    if (folded == IPS_ADDRESS_EXTERN)
        report_error(obj.ctx.diag, "Error: Address $%X folds onto $%X, reserved for IPS_ADDRESS_EXTERN\n", address,
                     folded);
    else if (folded == IPS_ADDRESS_GLOBAL)
        report_error(obj.ctx.diag, "Error: Address $%X folds onto $%X, reserved for IPS_ADDRESS_GLOBAL\n", address,
                     folded);
}

// Runs are cut into pieces of IPS_DATA_PIECE bytes; a piece also ends where the file
// offsets of its CPU addresses stop following each other (LoROM's bank windows).
void write_data_records(const object& obj, const segment& seg, std::FILE* out)
{
    for (const auto& [start, bytes] : seg.content.runs) {
        for (std::size_t offset = 0; offset < bytes.size();) {
            const auto address = static_cast<std::uint32_t>(start + offset);
            std::size_t length = std::min<std::size_t>(IPS_DATA_PIECE, bytes.size() - offset);
            if (const std::uint32_t before_window = bytes_before_window(mapping_of(obj), address))
                length = std::min<std::size_t>(length, before_window);
            check_data_address(obj, address);
            write_record_head(out, file_offset(obj, address), length);
            put_bytes(out, std::span(bytes.data() + offset, length));
            offset += length;
        }
    }
}

} // namespace

void write_ips(const object& obj, std::FILE* out)
{
    if (obj.link != link_kind::none)
        report_warning(obj.ctx.diag, "Warning: IPS file is never relocated - .link statement ignored.\n");
    put_text(out, IPS_HEADER);
    for (segment_id id : file_order) {
        const segment& seg = segment_of(obj, id);
        const std::vector<symbol_record> records = symbol_records(obj, seg);
        report_unsupported_externs(obj, seg);
        for (const symbol_record& record : records) {
            write_record_head(out, record.address, record.data.size());
            put_text(out, record.data);
        }
        write_data_records(obj, seg, out);
    }
    put_text(out, IPS_TRAILER);
}

} // namespace kestrel
