#include "linker/ips_reader.hpp"

#include "common/ips_format.hpp"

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
    bool cut_short = false; // the file ends inside a record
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

patch_contents read_records(const std::vector<std::uint8_t>& file)
{
    patch_contents contents;
    std::size_t at = IPS_HEADER.size();
    while (at + IPS_ADDRESS_BYTES <= file.size()) {
        const std::uint32_t offset = big_endian(&file[at], IPS_ADDRESS_BYTES);
        if (offset == IPS_EOF_ADDRESS)
            break;
        at += IPS_ADDRESS_BYTES;
        if (at + IPS_LENGTH_BYTES > file.size() || big_endian(&file[at], IPS_LENGTH_BYTES) > file.size() - at - IPS_LENGTH_BYTES) {
            contents.cut_short = true;
            break;
        }
        const std::uint32_t length = big_endian(&file[at], IPS_LENGTH_BYTES);
        at += IPS_LENGTH_BYTES;
        const std::uint8_t* data = file.data() + at;
        at += length;

        std::uint32_t address = 0;
        symbol_entry entry;
        if (offset == IPS_ADDRESS_EXTERN) {
            if (parse_symbol(data, length, true, address, entry))
                contents.externs.emplace(address, std::move(entry));
        } else if (offset == IPS_ADDRESS_GLOBAL) {
            if (parse_symbol(data, length, false, address, entry))
                contents.globals.emplace(address, std::move(entry));
        } else {
            contents.blocks.emplace(offset, data_block{offset, std::vector<std::uint8_t>(data, data + length)});
        }
    }
    if (at < file.size() && at + IPS_ADDRESS_BYTES > file.size())
        contents.cut_short = true; // one or two bytes of an address
    return contents;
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

} // namespace

void read_ips(o65_linker& linker, const std::vector<std::uint8_t>& file, const std::string& input_name)
{
    patch_contents contents = read_records(file);
    drop_blocks_outside_the_image(contents, linker.diag, input_name);
    if (contents.cut_short)
        report_warning(linker.diag, "Warning: %s: the IPS patch ends inside a record; the records before it are used\n",
                       input_name.c_str());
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
}

} // namespace kestrel::linker
