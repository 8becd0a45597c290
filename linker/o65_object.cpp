#include "linker/o65_object.hpp"

#include <cstddef>
#include <utility>

namespace kestrel::linker {

namespace {

constexpr std::uint32_t BYTE_MASK = 0xFF;
constexpr std::uint32_t WORD_MASK = 0xFFFF;
constexpr std::uint32_t LONG_MASK = 0xFFFFFF;

// The member index of a segment number: TEXT, DATA, ZERO, BSS; -1 for none.
int member_index(unsigned number)
{
    switch (number) {
    case static_cast<unsigned>(segment_id::text): return 0;
    case static_cast<unsigned>(segment_id::data): return 1;
    case static_cast<unsigned>(segment_id::zero): return 2;
    case static_cast<unsigned>(segment_id::bss): return 3;
    default: return -1;
    }
}

std::uint32_t read_little_endian(const std::uint8_t* at, unsigned width)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

void write_little_endian(std::uint8_t* at, unsigned width, std::uint32_t value)
{
    for (unsigned i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Applies the value of every external entry whose index has one in `values`.
template <typename Lookup>
void apply_external_values(o65_object& obj, Lookup&& value_for)
{
    for (o65_segment& seg : obj.segments) {
        for (std::size_t c = 0; c < reloc_class_count; ++c) {
            for (const external_reloc& entry : seg.external_relocs[c]) {
                const std::uint32_t* value = value_for(entry.index);
                if (value)
                    apply_relocation(seg, static_cast<reloc_class>(c), entry.position, entry.extra, *value);
            }
        }
    }
}

// The globals of a segment number, or the constants for number 1, of a const or
// non-const object alike.
template <typename object_type>
auto* symbols_in(object_type& obj, unsigned number)
{
    if (number == static_cast<unsigned>(segment_id::absolute))
        return &obj.absolute_symbols;
    const int index = member_index(number);
    return index < 0 ? nullptr : &obj.segments[static_cast<std::size_t>(index)].symbols;
}

} // namespace

o65_object::o65_object(const o65_object& other)
    : undefined(other.undefined), segments(other.segments), absolute_symbols(other.absolute_symbols)
{
}

o65_object& o65_object::operator=(const o65_object& other)
{
    if (this != &other) {
        options.clear();
        undefined = other.undefined;
        segments = other.segments;
        absolute_symbols = other.absolute_symbols;
    }
    return *this;
}

o65_segment* segment_of(o65_object& obj, unsigned number)
{
    const int index = member_index(number);
    return index < 0 ? nullptr : &obj.segments[static_cast<std::size_t>(index)];
}

o65_segment* segment_of(o65_object& obj, segment_id id)
{
    return segment_of(obj, static_cast<unsigned>(id));
}

const o65_segment* segment_of(const o65_object& obj, segment_id id)
{
    const int index = member_index(static_cast<unsigned>(id));
    return index < 0 ? nullptr : &obj.segments[static_cast<std::size_t>(index)];
}

unsigned reloc_width(reloc_class cls)
{
    switch (cls) {
    case reloc_class::word: return 2;
    case reloc_class::long_: return 3;
    default: return 1;
    }
}

bool reloc_fits(const o65_segment& seg, reloc_class cls, std::uint32_t position)
{
    const std::uint32_t index = position - seg.base;
    return index < seg.bytes.size() && seg.bytes.size() - index >= reloc_width(cls);
}

bool apply_relocation(o65_segment& seg, reloc_class cls, std::uint32_t position, std::uint32_t extra,
                      std::uint32_t amount)
{
    if (!reloc_fits(seg, cls, position))
        return false;
    std::uint8_t* at = seg.bytes.data() + (position - seg.base);
    switch (cls) {
    case reloc_class::word:
        write_little_endian(at, 2, (read_little_endian(at, 2) + amount) & WORD_MASK);
        break;
    case reloc_class::long_:
        write_little_endian(at, 3, (read_little_endian(at, 3) + amount) & LONG_MASK);
        break;
    case reloc_class::low:
        at[0] = static_cast<std::uint8_t>(at[0] + amount);
        break;
    case reloc_class::high:
        // The kept low byte carries into the patched high byte.
        at[0] = static_cast<std::uint8_t>((((std::uint32_t{at[0]} << 8) | (extra & BYTE_MASK)) + amount) >> 8);
        break;
    case reloc_class::seg:
        at[0] = static_cast<std::uint8_t>((((std::uint32_t{at[0]} << 16) | (extra & WORD_MASK)) + amount) >> 16);
        break;
    }
    return true;
}

void relocate_segment(o65_object& obj, segment_id id, std::uint32_t new_base)
{
    o65_segment* moved = segment_of(obj, id);
    if (!moved)
        return;
    const std::uint32_t displacement = new_base - moved->base;
    for (o65_segment& seg : obj.segments)
        for (std::size_t c = 0; c < reloc_class_count; ++c)
            for (const segment_reloc& entry : seg.segment_relocs[c])
                if (entry.target == id)
                    apply_relocation(seg, static_cast<reloc_class>(c), entry.position, entry.extra, displacement);

    for (auto& [name, address] : moved->symbols)
        address += displacement;
    for (std::size_t c = 0; c < reloc_class_count; ++c) {
        for (segment_reloc& entry : moved->segment_relocs[c])
            entry.position += displacement;
        for (external_reloc& entry : moved->external_relocs[c])
            entry.position += displacement;
    }
    moved->base = new_base;
}

void define_externals(o65_object& obj, const std::map<std::uint32_t, std::uint32_t>& value_of_index)
{
    // Only names that are still waiting for a value take one: a second value would be
    // added on top of the first.
    std::map<std::uint32_t, std::uint32_t> values;
    for (const auto& [index, value] : value_of_index)
        if (obj.undefined.pending.count(index) != 0)
            values.emplace(index, value);
    if (values.empty())
        return;

    apply_external_values(obj, [&](std::uint32_t index) -> const std::uint32_t* {
        const auto found = values.find(index);
        return found == values.end() ? nullptr : &found->second;
    });
    for (const auto& [index, value] : values) {
        obj.undefined.pending.erase(index);
        obj.undefined.value_of_index[index] = value;
    }
}

void define_external(o65_object& obj, const std::string& name, std::uint32_t value)
{
    const auto found = obj.undefined.index_of_name.find(name);
    if (found != obj.undefined.index_of_name.end())
        define_externals(obj, {{found->second, value}});
}

std::map<std::string, std::uint32_t>* symbols_of(o65_object& obj, unsigned number)
{
    return symbols_in(obj, number);
}

const std::map<std::string, std::uint32_t>* symbols_of(const o65_object& obj, unsigned number)
{
    return symbols_in(obj, number);
}

std::uint32_t find_symbol(const o65_object& obj, segment_id id, const std::string& name)
{
    const std::map<std::string, std::uint32_t>* symbols = symbols_of(obj, static_cast<unsigned>(id));
    if (!symbols)
        return 0;
    const auto found = symbols->find(name);
    return found == symbols->end() ? 0 : found->second;
}

std::vector<std::string> undefined_names(const o65_object& obj)
{
    std::vector<std::string> names;
    for (std::uint32_t index : obj.undefined.pending) {
        const auto found = obj.undefined.name_of_index.find(index);
        if (found != obj.undefined.name_of_index.end())
            names.push_back(found->second);
    }
    return names;
}

std::uint32_t add_undefined_name(o65_object& obj, const std::string& name)
{
    undefined_table& table = obj.undefined;
    const auto [entry, added] =
        table.index_of_name.emplace(name, static_cast<std::uint32_t>(table.index_of_name.size()));
    if (added) {
        table.name_of_index[entry->second] = name;
        table.pending.insert(entry->second);
    }
    return entry->second;
}

void add_external_reloc(o65_object& obj, segment_id id, unsigned width, const std::string& name,
                        std::uint32_t address)
{
    o65_segment* seg = segment_of(obj, id);
    if (!seg || width < 1 || width > 3)
        return;
    constexpr reloc_class class_of_width[] = {reloc_class::low, reloc_class::word, reloc_class::long_};
    const std::uint32_t index = add_undefined_name(obj, name);
    seg->external_relocs[static_cast<std::size_t>(class_of_width[width - 1])].push_back({address, 0, index});
}

void set_segment_bytes(o65_object& obj, segment_id id, std::vector<std::uint8_t> bytes)
{
    o65_segment* seg = segment_of(obj, id);
    if (!seg)
        return;
    seg->bytes = std::move(bytes);
    seg->length = static_cast<std::uint32_t>(seg->bytes.size());
}

void define_symbol(o65_object& obj, segment_id id, const std::string& name, std::uint32_t address)
{
    if (auto* symbols = symbols_of(obj, static_cast<unsigned>(id)))
        (*symbols)[name] = address;
}

} // namespace kestrel::linker
