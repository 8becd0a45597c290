#include "linker/o65_reader.hpp"

#include "common/o65_format.hpp"
#include "linker/byte_reader.hpp"
#include "linker/file_bytes.hpp"

#include <optional>
#include <string>

namespace kestrel::linker {

namespace {

constexpr std::size_t MODE_OFFSET = o65::FILE_START.size();
constexpr unsigned MODE_BYTES = 2;
constexpr unsigned SHORT_SIZE_BYTES = 2;
constexpr unsigned LONG_SIZE_BYTES = 4;
constexpr std::uint8_t OPTION_HEAD_BYTES = 2; // the length byte and the type byte

// What reading one file needs besides the object: the cursor, the width of size fields,
// the undefined table's index of every name in file order, and the entries left out.
struct read_state {
    explicit read_state(byte_reader& reader) : in(reader) {}

    byte_reader& in;
    unsigned size_bytes = SHORT_SIZE_BYTES;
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

// TEXT and DATA take the bytes the file holds, never more than it still has; BSS and
// ZERO have none in the file and get none (only their length is kept).
void read_segment_bytes(o65_segment& seg, read_state& state)
{
    state.in.read_bytes(seg.length, seg.bytes);
    seg.length = static_cast<std::uint32_t>(seg.bytes.size());
}

void read_undefined(o65_object& obj, read_state& state)
{
    const std::uint32_t count = size_field(state);
    std::string name;
    for (std::uint32_t i = 0; i < count && state.in.read_name(name); ++i)
        state.index_of_file_name.push_back(add_undefined_name(obj, name));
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

void read_segment_entry(o65_segment& seg, read_state& state, std::uint8_t type, std::uint32_t position,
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
    if (!reloc_fits(seg, *cls, position)) {
        ++state.ignored;
        return;
    }
    seg.segment_relocs[static_cast<std::size_t>(*cls)].push_back({static_cast<segment_id>(target), position, extra});
}

void read_external_entry(o65_segment& seg, read_state& state, std::uint8_t type, std::uint32_t position,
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
    if (file_index >= state.index_of_file_name.size() || !reloc_fits(seg, *cls, position)) {
        ++state.ignored;
        return;
    }
    seg.external_relocs[static_cast<std::size_t>(*cls)].push_back(
        {position, extra, state.index_of_file_name[file_index]});
}

// Entry positions are addresses in the segment's own address space, counted from -1.
void read_relocation_table(o65_segment& seg, read_state& state, diagnostics& diag)
{
    std::uint32_t position = o65::FIRST_OFFSET_BASE;
    std::uint8_t type = 0;
    while (read_offset(state, position) && state.in.read_byte(type)) {
        if ((type & o65::RELOC_SEGMENT_MASK) == o65::RELOC_UNDEFINED)
            read_external_entry(seg, state, type, position, diag);
        else
            read_segment_entry(seg, state, type, position, diag);
    }
}

void read_globals(o65_object& obj, read_state& state)
{
    const std::uint32_t count = size_field(state);
    std::string name;
    std::uint8_t number = 0;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!state.in.read_name(name) || !state.in.read_byte(number) || !state.in.read_number(state.size_bytes, value))
            return;
        // Constants (number 1) are kept apart from the segments' globals; globals of
        // other numbers (0 undefined, or unknown ones) are dropped.
        if (auto* symbols = symbols_of(obj, number))
            (*symbols)[name] = value;
    }
}

void report_damage(const read_state& state, diagnostics& diag, const std::string& input_name)
{
    if (!state.in.cut_short() && state.ignored == 0)
        return;
    std::string what;
    if (state.in.cut_short())
        what = "the file ends early";
    if (state.ignored != 0) {
        if (!what.empty())
            what += "; ";
        what += std::to_string(state.ignored) +
                " relocation entries outside their segment or naming no undefined symbol are ignored";
    }
    report_warning(diag, "Warning: %s: damaged O65 object: %s\n", input_name.c_str(), what.c_str());
}

} // namespace

void read_o65(o65_object& obj, const std::vector<std::uint8_t>& file, diagnostics& diag,
              const std::string& input_name)
{
    byte_reader in(file);
    read_state state(in);
    obj = o65_object{};

    read_header(obj, state);
    read_options(obj, state);
    read_segment_bytes(*segment_of(obj, segment_id::text), state);
    read_segment_bytes(*segment_of(obj, segment_id::data), state);
    read_undefined(obj, state);
    read_relocation_table(*segment_of(obj, segment_id::text), state, diag);
    read_relocation_table(*segment_of(obj, segment_id::data), state, diag);
    read_globals(obj, state);
    report_damage(state, diag, input_name);
}

bool read_o65(o65_object& obj, std::FILE* file, diagnostics& diag, const std::string& input_name)
{
    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(file, bytes))
        return false;
    read_o65(obj, bytes, diag, input_name);
    return true;
}

} // namespace kestrel::linker
