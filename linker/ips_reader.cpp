#include "linker/ips_reader.hpp"

#include "common/ips_format.hpp"
#include "linker/file_bytes.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

namespace kestrel::linker {

namespace {

// A data record, read in place: its bytes stay in the file until its module is made.
struct data_block {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    std::uint32_t at = 0; // where its bytes start in the file (inputs are far below 4 GiB); for a run, the byte
    bool run = false;     // a run: `length` copies of the byte at `at`
};

struct symbol_entry {
    std::string name;
    std::uint8_t kind = 0; // externs only: 1 low, 2 word, 3 long
};

// Keyed by address; entries with equal addresses keep their file order.
using symbol_list = std::multimap<std::uint32_t, symbol_entry>;

struct patch_contents {
    std::vector<data_block> blocks;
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

// Reads the length and locates the data of one record after its address: `length`
// bytes, or for a run-length record (length 0) a 2-byte count and the byte that is
// repeated. False when the file ends first.
bool read_record_data(record_reader& in, data_block& block)
{
    if (!in.has(IPS_LENGTH_BYTES))
        return false;
    block.length = in.take_big_endian(IPS_LENGTH_BYTES);
    block.run = block.length == 0;
    if (block.run) {
        if (!in.has(IPS_RUN_COUNT_BYTES + 1))
            return false;
        block.length = in.take_big_endian(IPS_RUN_COUNT_BYTES);
        block.at = static_cast<std::uint32_t>(in.at++);
        return true;
    }
    if (!in.has(block.length))
        return false;
    block.at = static_cast<std::uint32_t>(in.at);
    in.at += block.length;
    return true;
}

std::vector<std::uint8_t> block_bytes(const std::vector<std::uint8_t>& file, const data_block& block)
{
    if (block.run)
        return std::vector<std::uint8_t>(block.length, file[block.at]);
    const auto first = file.begin() + static_cast<std::ptrdiff_t>(block.at);
    return std::vector<std::uint8_t>(first, first + block.length);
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
        data_block block;
        block.address = in.take_big_endian(IPS_ADDRESS_BYTES);
        if (block.address == IPS_EOF_ADDRESS)
            return patch_damage::none;
        if (!read_record_data(in, block))
            return patch_damage::cut_short;
        // Run-length records let a small file stand for far more bytes than it holds.
        data_bytes += block.length;
        if (data_bytes > MAX_INPUT_BYTES)
            return patch_damage::too_large;

        std::uint32_t address = 0;
        symbol_entry entry;
        if (block.address == IPS_ADDRESS_EXTERN || block.address == IPS_ADDRESS_GLOBAL) {
            const bool is_extern = block.address == IPS_ADDRESS_EXTERN;
            const std::vector<std::uint8_t> data = block_bytes(file, block);
            if (parse_symbol(data.data(), data.size(), is_extern, address, entry))
                (is_extern ? contents.externs : contents.globals).emplace(address, std::move(entry));
        } else {
            contents.blocks.push_back(block);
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

// A block at an offset past the 4 MiB image would be folded onto another place of it
// and written over whatever is there; such blocks are reported and left out.
// The blocks are in address order.
void drop_blocks_outside_the_image(patch_contents& contents, diagnostics& diag, const std::string& input_name)
{
    const auto outside = std::find_if(contents.blocks.begin(), contents.blocks.end(),
                                      [](const data_block& block) { return block.address > IPS_OFFSET_MASK; });
    for (auto it = outside; it != contents.blocks.end(); ++it)
        report_error(diag, "Error: Block $%06X of %s lies outside the 4 MiB image and is left out\n", it->address,
                     input_name.c_str());
    contents.blocks.erase(outside, contents.blocks.end());
}

// The fixed module of one block, with the symbol records taken for it.
o65_object block_object(const std::vector<std::uint8_t>& file, const data_block& block, const symbol_list& globals,
                        const symbol_list& externs)
{
    o65_object obj;
    set_segment_bytes(obj, segment_id::text, block_bytes(file, block));
    relocate_segment(obj, segment_id::text, block.address);
    for (const auto& [at, global] : globals)
        append_symbol(obj, segment_id::text, global.name, at);
    std::unordered_map<std::string_view, std::uint32_t> index_of_name;
    for (const auto& [at, ext] : externs) {
        reloc_class cls{};
        if (!class_of_width(extern_width(ext.kind), cls))
            continue;
        const auto [entry, added] = index_of_name.try_emplace(ext.name, 0);
        if (added)
            entry->second = append_undefined_name(obj, ext.name);
        append_reloc(obj, make_reloc(at, entry->second, 0, segment_id::text, cls, true));
    }
    finish_tables(obj);
    return obj;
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
    std::stable_sort(contents.blocks.begin(), contents.blocks.end(),
                     [](const data_block& a, const data_block& b) { return a.address < b.address; });
    drop_blocks_outside_the_image(contents, linker.diag, input_name);
    expect_modules(linker, contents.blocks.size());
    std::size_t remaining = contents.blocks.size();
    for (const data_block& block : contents.blocks) {
        const bool last = --remaining == 0;
        const std::uint64_t end = std::uint64_t{block.address} + block.length;
        const symbol_list globals = take_entries(contents.globals, block.address, end, last);
        const symbol_list externs = take_entries(contents.externs, block.address, end, last);
        add_ips_block(linker, block_object(file, block, globals, externs), input_name, block.address);
    }
    return true;
}

} // namespace kestrel::linker
