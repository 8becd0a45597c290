#include "linker/o65_reader.hpp"

#include "common/o65_format.hpp"
#include "linker/byte_reader.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <numeric>
#include <string_view>

namespace kestrel::linker {

namespace {

constexpr std::size_t MODE_OFFSET = o65::FILE_START.size();
constexpr unsigned MODE_BYTES = 2;
constexpr unsigned SHORT_SIZE_BYTES = 2;
constexpr unsigned LONG_SIZE_BYTES = 4;
constexpr std::uint8_t OPTION_HEAD_BYTES = 2; // the length byte and the type byte

// What reading one file needs besides the object: the cursor, the width of size fields,
// whether the object is kestrel's own (its relocation offsets count from -1), the
// undefined table's index of every name in file order, and the entries left out.
struct read_state {
    explicit read_state(byte_reader& reader) : in(reader) {}

    byte_reader& in;
    unsigned size_bytes = SHORT_SIZE_BYTES;
    bool written_by_kestrel = false;
    std::vector<std::uint32_t> index_of_file_name;
    unsigned ignored = 0;
};

std::optional<reloc_class> class_of_code(std::uint8_t code)
{
    switch (code) {
    case o65::RELOC_WORD: return reloc_class::word;
    case o65::RELOC_LOW: return reloc_class::low;
    case o65::RELOC_HIGH: return reloc_class::high;
    case o65::RELOC_SEG: return reloc_class::seg;
    case o65::RELOC_LONG: return reloc_class::long_;
    default: return std::nullopt;
    }
}

// The kept bytes that follow an entry of the class.
unsigned kept_bytes(reloc_class cls)
{
    switch (cls) {
    case reloc_class::high: return o65::HIGH_KEPT_BYTES;
    case reloc_class::seg: return o65::SEG_KEPT_BYTES;
    default: return 0;
    }
}

std::uint32_t size_field(read_state& state)
{
    std::uint32_t value = 0;
    state.in.read_number(state.size_bytes, value);
    return value;
}

void read_header(o65_object& obj, read_state& state)
{
    std::uint32_t mode = 0;
    if (state.in.skip(MODE_OFFSET) && state.in.read_number(MODE_BYTES, mode) && (mode & o65::MODE_LONG_SIZES))
        state.size_bytes = LONG_SIZE_BYTES;
    for (segment_id id : o65::HEADER_ORDER) {
        o65_segment& seg = *segment_of(obj, id);
        seg.base = size_field(state);
        seg.length = size_field(state);
    }
    size_field(state); // the stack size
}

void read_options(o65_object& obj, read_state& state)
{
    std::uint8_t length = 0;
    while (state.in.read_byte(length) && length != 0) {
        header_option option;
        if (!state.in.read_byte(option.type))
            return;
        const std::size_t data_bytes = length < OPTION_HEAD_BYTES ? 0 : length - OPTION_HEAD_BYTES;
        if (!state.in.read_bytes(data_bytes, option.data))
            return; // an option cut short by the end of the file is not kept
        obj.options.push_back(std::move(option));
    }
}

bool names_kestrel(const header_option& option)
{
    const std::string_view prefix = o65::KESTREL_ASSEMBLER_PREFIX;
    return option.type == o65::OPTION_ASSEMBLER && option.data.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), option.data.begin());
}

// TEXT and DATA take the bytes the file holds, never more than it still has; BSS and
// ZERO have none in the file and get none (only their length is kept).
void read_segment_bytes(o65_object& obj, segment_id id, read_state& state)
{
    o65_segment& seg = *segment_of(obj, id);
    const std::size_t before = obj.bytes.size();
    state.in.read_bytes(seg.length, obj.bytes);
    seg.length = static_cast<std::uint32_t>(obj.bytes.size() - before);
}

// A name listed twice keeps its first index: the later copies leave the table, and the
// file's indexes of them lead to the first.
void merge_repeated_names(o65_object& obj, read_state& state)
{
    const auto count = static_cast<std::uint32_t>(obj.undefined.size());
    std::vector<std::uint32_t>& table_index = state.index_of_file_name;
    table_index.resize(count);
    std::iota(table_index.begin(), table_index.end(), 0);
    if (count < 2)
        return;
    std::vector<std::uint32_t> by_name(table_index);
    const auto name_of = [&obj](std::uint32_t i) { return name_at(obj, obj.undefined[i].name); };
    std::stable_sort(by_name.begin(), by_name.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return name_of(a) < name_of(b); });
    bool repeated = false;
    for (std::uint32_t k = 1; k < count; ++k)
        if (name_of(by_name[k]) == name_of(by_name[k - 1])) {
            table_index[by_name[k]] = table_index[by_name[k - 1]]; // the first of the run, by the stable order
            repeated = true;
        }
    if (!repeated)
        return;
    // Renumber what is kept in file order; a repeat takes its first copy's new index.
    std::vector<undefined_symbol> kept;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (table_index[i] == i) {
            table_index[i] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(obj.undefined[i]);
        } else {
            table_index[i] = table_index[table_index[i]];
        }
    }
    obj.undefined = std::move(kept);
}

void read_undefined(o65_object& obj, read_state& state)
{
    const std::uint32_t count = size_field(state);
    // Names are bytes of the file: their store never needs more than the file has left.
    obj.names.reserve(state.in.remaining());
    std::string name;
    for (std::uint32_t i = 0; i < count && state.in.read_name(name); ++i)
        append_undefined_name(obj, name);
    merge_repeated_names(obj, state);
}

// Reads the offset bytes of one entry into `position`; false at the end of the table.
bool read_offset(read_state& state, std::uint32_t& position)
{
    std::uint8_t step = 0;
    if (!state.in.read_byte(step))
        return false;
    while (step == o65::OFFSET_CONTINUES) {
        position += o65::OFFSET_STEP;
        if (!state.in.read_byte(step))
            return false;
    }
    if (step == o65::TABLE_END)
        return false;
    position += step;
    return true;
}

void read_segment_entry(o65_object& obj, segment_id home, read_state& state, std::uint8_t type, std::uint32_t position,
                        diagnostics& diag)
{
    const std::uint8_t target = type & o65::RELOC_SEGMENT_MASK;
    const std::uint8_t code = type & o65::RELOC_CLASS_MASK;
    if (target < static_cast<std::uint8_t>(segment_id::text) || target > static_cast<std::uint8_t>(segment_id::zero)) {
        report_error(diag, "Error: Reloc area type %02X not supported yet\n", target);
        return;
    }
    const std::optional<reloc_class> cls = class_of_code(code);
    if (!cls) {
        report_error(diag, "Error: Fixup type %02X not supported yet\n", code);
        return;
    }
    std::uint32_t extra = 0;
    if (!state.in.read_number(kept_bytes(*cls), extra))
        return;
    if (!reloc_fits(obj, home, *cls, position)) {
        ++state.ignored;
        return;
    }
    append_reloc(obj, make_reloc(position, target, static_cast<std::uint16_t>(extra), home, *cls, false));
}

void read_external_entry(o65_object& obj, segment_id home, read_state& state, std::uint8_t type, std::uint32_t position,
                         diagnostics& diag)
{
    const std::uint8_t code = type & o65::RELOC_CLASS_MASK;
    std::uint32_t file_index = 0;
    if (!state.in.read_number(o65::UNDEFINED_INDEX_BYTES, file_index))
        return;
    const std::optional<reloc_class> cls = class_of_code(code);
    if (!cls) {
        report_error(diag, "Error: External reloc type %02X not supported yet\n", code);
        return;
    }
    std::uint32_t extra = 0;
    if (!state.in.read_number(kept_bytes(*cls), extra))
        return;
    if (file_index >= state.index_of_file_name.size() || !reloc_fits(obj, home, *cls, position)) {
        ++state.ignored;
        return;
    }
    append_reloc(obj, make_reloc(position, state.index_of_file_name[file_index], static_cast<std::uint16_t>(extra),
                                 home, *cls, true));
}

// Entry positions are addresses in the segment's own address space. kestrel counts them
// from -1; other tools follow the format, which counts them from the segment's base - 1.
void read_relocation_table(o65_object& obj, segment_id home, read_state& state, diagnostics& diag)
{
    std::uint32_t position = state.written_by_kestrel ? o65::FIRST_OFFSET_BASE : segment_of(obj, home)->base - 1;
    std::uint8_t type = 0;
    while (read_offset(state, position) && state.in.read_byte(type)) {
        if ((type & o65::RELOC_SEGMENT_MASK) == o65::RELOC_UNDEFINED)
            read_external_entry(obj, home, state, type, position, diag);
        else
            read_segment_entry(obj, home, state, type, position, diag);
    }
}

void read_globals(o65_object& obj, read_state& state)
{
    const std::uint32_t count = size_field(state);
    // A global takes at least a NUL, its segment and its value in the file.
    obj.symbols.reserve(std::min<std::size_t>(count, state.in.remaining() / (2 + state.size_bytes)));
    std::string name;
    std::uint8_t number = 0;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!state.in.read_name(name) || !state.in.read_byte(number) || !state.in.read_number(state.size_bytes, value))
            return;
        // Constants (number 1) are kept after the segments' globals; globals of other
        // numbers (0 undefined, or unknown ones) are dropped.
        if (number == static_cast<std::uint8_t>(segment_id::absolute) || segment_of(obj, number))
            append_symbol(obj, static_cast<segment_id>(number), name, value);
    }
}

// One error for everything that shows the file is not a whole, sound object: it ends
// early, entries point outside their segment or name nothing, or bytes follow its end.
bool report_damage(const read_state& state, diagnostics& diag, const std::string& input_name)
{
    std::string what;
    auto add = [&what](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
    if (state.in.cut_short())
        add("the file ends early");
    if (state.ignored != 0)
        add(std::to_string(state.ignored) +
            " relocation entries lie outside their segment or name no undefined symbol");
    if (!state.in.cut_short() && !state.in.at_end())
        add(std::to_string(state.in.remaining()) + " bytes follow its end");
    if (what.empty())
        return true;
    report_error(diag, "Error: %s: damaged O65 object: %s\n", input_name.c_str(), what.c_str());
    return false;
}

} // namespace

bool read_o65(o65_object& obj, const std::vector<std::uint8_t>& file, diagnostics& diag,
              const std::string& input_name)
{
    byte_reader in(file);
    read_state state(in);
    obj = o65_object{};

    read_header(obj, state);
    read_options(obj, state);
    state.written_by_kestrel = std::any_of(obj.options.begin(), obj.options.end(), names_kestrel);
    // One store for both, never larger than what the file still holds.
    obj.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
        std::uint64_t{segment_of(obj, segment_id::text)->length} + segment_of(obj, segment_id::data)->length,
        in.remaining())));
    read_segment_bytes(obj, segment_id::text, state);
    read_segment_bytes(obj, segment_id::data, state);
    read_undefined(obj, state);
    read_relocation_table(obj, segment_id::text, state, diag);
    read_relocation_table(obj, segment_id::data, state, diag);
    read_globals(obj, state);
    finish_tables(obj);
    return report_damage(state, diag, input_name);
}

} // namespace kestrel::linker
