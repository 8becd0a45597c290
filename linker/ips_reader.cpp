#include "linker/ips_reader.hpp"

#include "common/ips_format.hpp"
#include "linker/file_bytes.hpp"

#include <cstdio>
#include <map>

namespace kestrel::linker {

namespace {

struct data_block {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
};

struct symbol_entry {
    std::string name;
    std::uint8_t kind = 0; // externs only: 1 low, 2 word, 3 long
};

// Keyed by address; entries with equal addresses keep their file order.
using symbol_list = std::multimap<std::uint32_t, symbol_entry>;

struct patch_contents {
    std::multimap<std::uint32_t, data_block> blocks;
    symbol_list globals;
    symbol_list externs;
};

std::uint32_t big_endian(const std::uint8_t* at, unsigned count)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 8 | at[i];
    return value;
}

std::uint32_t little_endian(const std::uint8_t* at, unsigned count)
{
    std::uint32_t value = 0;
    for (unsigned i = count; i-- > 0;)
        value = value << 8 | at[i];
    return value;
}

// A symbol record: the name up to its NUL, then a 3-byte address and, for an extern, the
// kind byte. False when the record is too short for them.
bool parse_symbol(const std::uint8_t* data, std::size_t length, bool with_kind, std::uint32_t& address,
                  symbol_entry& entry)
{
    std::size_t nul = 0;
    while (nul < length && data[nul] != 0)
        ++nul;
    const std::size_t needed = nul + 1 + IPS_ADDRESS_BYTES + (with_kind ? 1 : 0);
    if (nul == length || needed > length)
        return false;
    entry.name.assign(reinterpret_cast<const char*>(data), nul);
    address = little_endian(data + nul + 1, IPS_ADDRESS_BYTES);
    entry.kind = with_kind ? data[nul + 1 + IPS_ADDRESS_BYTES] : 0;
    return true;
}

// How a patch ended, when it did not end with its "EOF".
enum class patch_damage : std::uint8_t { none, cut_short, no_trailer, too_large };

struct record_reader {
    const std::vector<std::uint8_t>& file;
    std::size_t at = IPS_HEADER.size();

    bool has(std::size_t count) const { return count <= file.size() - at; }
    std::uint32_t take_big_endian(unsigned count)
    {
        const std::uint32_t value = big_endian(&file[at], count);
        at += count;
        return value;
    }
};

// Reads the data of one record after its address: `length` bytes, or for a run-length
// record (length 0) a 2-byte count and the byte that is repeated. False when the file
// ends first.
bool read_record_data(record_reader& in, std::vector<std::uint8_t>& data)
{
    if (!in.has(IPS_LENGTH_BYTES))
        return false;
    const std::uint32_t length = in.take_big_endian(IPS_LENGTH_BYTES);
    if (length == 0) {
        if (!in.has(IPS_RUN_COUNT_BYTES + 1))
            return false;
        const std::uint32_t count = in.take_big_endian(IPS_RUN_COUNT_BYTES);
        data.assign(count, in.file[in.at++]);
        return true;
    }
    if (!in.has(length))
        return false;
    const auto first = in.file.begin() + static_cast<std::ptrdiff_t>(in.at);
    data.assign(first, first + length);
    in.at += length;
    return true;
}

patch_damage read_records(const std::vector<std::uint8_t>& file, patch_contents& contents)
{
    record_reader in{file};
    std::size_t data_bytes = 0;
    for (;;) {
        if (in.at == file.size())
            return patch_damage::no_trailer;
        if (!in.has(IPS_ADDRESS_BYTES))
            return patch_damage::cut_short;
        const std::uint32_t offset = in.take_big_endian(IPS_ADDRESS_BYTES);
        if (offset == IPS_EOF_ADDRESS)
            return patch_damage::none;
        std::vector<std::uint8_t> data;
        if (!read_record_data(in, data))
            return patch_damage::cut_short;
        // Run-length records let a small file stand for far more bytes than it holds.
        data_bytes += data.size();
        if (data_bytes > MAX_INPUT_BYTES)
            return patch_damage::too_large;

        std::uint32_t address = 0;
        symbol_entry entry;
        if (offset == IPS_ADDRESS_EXTERN) {
            if (parse_symbol(data.data(), data.size(), true, address, entry))
                contents.externs.emplace(address, std::move(entry));
        } else if (offset == IPS_ADDRESS_GLOBAL) {
            if (parse_symbol(data.data(), data.size(), false, address, entry))
                contents.globals.emplace(address, std::move(entry));
        } else {
            contents.blocks.emplace(offset, data_block{offset, std::move(data)});
        }
    }
}

// The entries of `list` at addresses [begin, end), or all of them for the last block;
// taken entries leave the list.
symbol_list take_entries(symbol_list& list, std::uint32_t begin, std::uint64_t end, bool last)
{
    symbol_list taken;
    if (last) {
        taken.swap(list);
        return taken;
    }
    auto first = list.lower_bound(begin);
    auto stop = end > 0xFFFFFFFF ? list.end() : list.lower_bound(static_cast<std::uint32_t>(end));
    taken.insert(std::make_move_iterator(first), std::make_move_iterator(stop));
    list.erase(first, stop);
    return taken;
}

unsigned extern_width(std::uint8_t kind)
{
    switch (kind) {
    case IPS_EXTERN_LOW:
        return 1;
    case IPS_EXTERN_WORD:
        return 2;
    case IPS_EXTERN_LONG:
        return 3;
    default:
        return 0;
    }
}

std::string block_name(std::uint32_t address, const std::string& input_name)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "block $%06X of ", address);
    return prefix + input_name;
}

// A block at an offset past the 4 MiB image would be folded onto another place of it
// and written over whatever is there; such blocks are reported and left out.
void drop_blocks_outside_the_image(patch_contents& contents, diagnostics& diag, const std::string& input_name)
{
    const auto outside = contents.blocks.upper_bound(IPS_OFFSET_MASK);
    for (auto it = outside; it != contents.blocks.end(); ++it)
        report_error(diag, "Error: Block $%06X of %s lies outside the 4 MiB image and is left out\n", it->first,
                     input_name.c_str());
    contents.blocks.erase(outside, contents.blocks.end());
}

// A patch that does not end with its "EOF" is damaged: what it held after the break is
// unknown, so none of it is used.
bool report_damage(patch_damage damage, diagnostics& diag, const std::string& input_name)
{
    switch (damage) {
    case patch_damage::none:
        return true;
    case patch_damage::cut_short:
        report_error(diag, "Error: %s: the IPS patch ends inside a record\n", input_name.c_str());
        break;
    case patch_damage::no_trailer:
        report_error(diag, "Error: %s: the IPS patch ends without \"EOF\"\n", input_name.c_str());
        break;
    case patch_damage::too_large:
        report_error(diag, "Error: %s: the IPS patch stands for more than %u MiB of data\n", input_name.c_str(),
                     MAX_INPUT_MIB);
        break;
    }
    return false;
}

} // namespace

bool read_ips(o65_linker& linker, const std::vector<std::uint8_t>& file, const std::string& input_name)
{
    patch_contents contents;
    if (!report_damage(read_records(file, contents), linker.diag, input_name))
        return false;
    drop_blocks_outside_the_image(contents, linker.diag, input_name);
    std::size_t remaining = contents.blocks.size();
    for (auto& [address, block] : contents.blocks) {
        const bool last = --remaining == 0;
        const std::uint64_t end = std::uint64_t{address} + block.bytes.size();
        o65_object obj;
        set_segment_bytes(obj, segment_id::text, std::move(block.bytes));
        relocate_segment(obj, segment_id::text, address);
        for (const auto& [at, global] : take_entries(contents.globals, address, end, last))
            define_symbol(obj, segment_id::text, global.name, at);
        for (const auto& [at, ext] : take_entries(contents.externs, address, end, last))
            if (const unsigned width = extern_width(ext.kind))
                add_external_reloc(obj, segment_id::text, width, ext.name, at);
        add_module(linker, obj, block_name(address, input_name), link_kind::fixed, address);
    }
    return true;
}

} // namespace kestrel::linker
