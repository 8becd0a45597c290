/*
 * Finds and edits the entries of one object's flat tables, and patches its bytes when a segment
 * moves or an undefined name gets its value. Both of those changes go through apply_relocation,
 * which checks that an entry fits its segment and then adds an amount to the bytes in place.
 * Symbols are found by binary search, so symbols added with append_symbol need finish_tables
 * before a lookup, while define_symbol inserts at the right place itself. Names are offsets into
 * one character store, so they survive its growth, but the views name_at gives do not.
 */
#include "linker/o65_object.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestrel::linker {

namespace {

constexpr std::uint32_t BYTE_MASK = 0xFF;
constexpr std::uint32_t WORD_MASK = 0xFFFF;
constexpr std::uint32_t LONG_MASK = 0xFFFFFF;

// These must agree with the numbers member_index returns: range_of and set_segment_bytes compare
// its result with them and also use them to index `segments`.
constexpr std::size_t TEXT_MEMBER = 0;
constexpr std::size_t DATA_MEMBER = 1;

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

int member_index(segment_id id)
{
    return member_index(static_cast<unsigned>(id));
}

// The place of a segment's globals in the symbol table: those of TEXT, DATA, ZERO and
// BSS, then the constants; -1 for a number whose globals are not kept.
constexpr int CONSTANT_RANK = 4;
int symbol_rank(segment_id id)
{
    // Constants belong to none of the four segments, so member_index alone would give them -1 and
    // append_symbol and define_symbol would refuse them.
    return id == segment_id::absolute ? CONSTANT_RANK : member_index(id);
}

// For searches of the symbol table by segment.
int rank_of(const o65_symbol& sym)
{
    return symbol_rank(sym.segment);
}
// The sought rank passes through unchanged, so the one comparison in segment_symbols accepts a
// symbol and a rank in either order, as equal_range calls it both ways.
int rank_of(int rank)
{
    return rank;
}

std::uint32_t read_little_endian(const std::uint8_t* at, unsigned width)
{
    std::uint32_t value = 0;
    // The lowest byte comes first: the bytes 34 12 read with width 2 give 0x1234.
    for (unsigned i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

void write_little_endian(std::uint8_t* at, unsigned width, std::uint32_t value)
{
    for (unsigned i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the bytes of a segment start in the byte store and how many there are.
struct byte_range {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The lengths of TEXT and DATA add up to the store's size; should they not (a length set
// by hand), the range still never leaves the store.
byte_range range_of(const o65_object& obj, segment_id id)
{
    byte_range range;
    switch (member_index(id)) {
    case TEXT_MEMBER: range = {0, obj.segments[TEXT_MEMBER].length}; break;
    case DATA_MEMBER: range = {obj.segments[TEXT_MEMBER].length, obj.segments[DATA_MEMBER].length}; break;
    default: return {};
    }
    // `first` is cut before `count`, so the subtraction below cannot wrap. With a store of 10
    // bytes, a TEXT length of 8 and a DATA length of 6, DATA becomes 2 bytes from index 8; with a
    // TEXT length of 12 it becomes empty at index 10.
    range.first = std::min(range.first, obj.bytes.size());
    range.count = std::min(range.count, obj.bytes.size() - range.first);
    return range;
}

// The order finish_tables sorts by and symbol_place searches by; the two must stay alike or
// lookups miss names that are in the table.
bool symbol_before(const o65_object& obj, const o65_symbol& a, const o65_symbol& b)
{
    const int sa = symbol_rank(a.segment);
    const int sb = symbol_rank(b.segment);
    return sa != sb ? sa < sb : name_at(obj, a.name) < name_at(obj, b.name);
}

// The index in the symbol table of the segment's global `name`, or where it would go.
std::size_t symbol_place(const o65_object& obj, segment_id id, std::string_view name)
{
    const std::span<const o65_symbol> all(obj.symbols);
    const std::span<const o65_symbol> own = segment_symbols(obj, id);
    const auto found = std::lower_bound(own.begin(), own.end(), name,
                                        [&obj](const o65_symbol& sym, std::string_view key) {
                                            return name_at(obj, sym.name) < key;
                                        });
    // `own` is a stretch of the same table, so the distance from the table's start is an index
    // into it. A segment without globals gives an empty stretch lying where its first global
    // belongs, which makes the result right for inserting too.
    return static_cast<std::size_t>(found - all.begin());
}

bool names_symbol(const o65_object& obj, std::size_t at, segment_id id, std::string_view name)
{
    // symbol_place gives only the first entry not below the name, which may be the table's end,
    // the first global of the next segment or a longer name, so all three tests are needed.
    return at < obj.symbols.size() && obj.symbols[at].segment == id && name_at(obj, obj.symbols[at].name) == name;
}

// Applies the value of every external entry whose index has one in `values`.
template <typename Lookup>
void apply_external_values(o65_object& obj, Lookup&& value_for)
{
    for (const o65_reloc& entry : obj.relocs) {
        if (!entry.external)
            continue;
        // A null pointer means that this index takes no value now, and the entry's bytes stay as
        // they are.
        if (const std::uint32_t* value = value_for(entry.ref))
            apply_relocation(obj, entry, *value);
    }
}

} // namespace

// The members are listed by hand to leave out `options`, so a new field of the object has to be
// added both here and in the copy assignment.
o65_object::o65_object(const o65_object& other)
    : segments(other.segments), bytes(other.bytes), names(other.names), symbols(other.symbols),
      undefined(other.undefined), relocs(other.relocs)
{
}

o65_object& o65_object::operator=(const o65_object& other)
{
    // Without this test, assigning an object to itself would lose its header options.
    if (this != &other) {
        options.clear();
        segments = other.segments;
        bytes = other.bytes;
        names = other.names;
        symbols = other.symbols;
        undefined = other.undefined;
        relocs = other.relocs;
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
    const int index = member_index(id);
    return index < 0 ? nullptr : &obj.segments[static_cast<std::size_t>(index)];
}

std::span<std::uint8_t> segment_bytes(o65_object& obj, segment_id id)
{
    const byte_range range = range_of(obj, id);
    return std::span<std::uint8_t>(obj.bytes).subspan(range.first, range.count);
}

std::span<const std::uint8_t> segment_bytes(const o65_object& obj, segment_id id)
{
    const byte_range range = range_of(obj, id);
    return std::span<const std::uint8_t>(obj.bytes).subspan(range.first, range.count);
}

std::span<const std::uint8_t> image_bytes(const o65_object& obj)
{
    // DATA's range starts where TEXT's ends, also when a length set by hand was cut.
    return std::span<const std::uint8_t>(obj.bytes).first(range_of(obj, segment_id::text).count +
                                                         range_of(obj, segment_id::data).count);
}

void set_segment_bytes(o65_object& obj, segment_id id, std::vector<std::uint8_t> bytes)
{
    const int member = member_index(id);
    if (member != TEXT_MEMBER && member != DATA_MEMBER)
        return;
    const std::span<const std::uint8_t> text = segment_bytes(obj, segment_id::text);
    const std::span<const std::uint8_t> data = segment_bytes(obj, segment_id::data);
    // The new store is built apart because `text` and `data` are views into the old one, which
    // must stay whole until both parts are copied.
    std::vector<std::uint8_t> store;
    store.reserve(bytes.size() + (member == TEXT_MEMBER ? data.size() : text.size()));
    if (member == TEXT_MEMBER) {
        store.insert(store.end(), bytes.begin(), bytes.end());
        store.insert(store.end(), data.begin(), data.end());
    } else {
        store.insert(store.end(), text.begin(), text.end());
        store.insert(store.end(), bytes.begin(), bytes.end());
    }
    // Length and store change together, since range_of finds DATA by TEXT's length: replacing 4
    // bytes of TEXT by 6 moves the start of DATA from index 4 to 6. Bases, symbols and relocation
    // positions are not adjusted.
    obj.segments[static_cast<std::size_t>(member)].length = static_cast<std::uint32_t>(bytes.size());
    obj.bytes = std::move(store);
}

std::string_view name_at(const o65_object& obj, std::uint32_t offset)
{
    // An offset outside the store gives an empty name. Otherwise the view ends at the next NUL, so
    // it relies on the terminator store_name appends.
    if (offset >= obj.names.size())
        return {};
    return std::string_view(obj.names.data() + offset);
}

std::uint32_t store_name(o65_object& obj, std::string_view name)
{
    // The offset is taken before the insertion and becomes the start of the new name. Nothing
    // looks for an equal name already stored. `name` must not be a view into this same store, as a
    // vector cannot insert a range of itself.
    const auto offset = static_cast<std::uint32_t>(obj.names.size());
    // A name ends at its first NUL, as in both file formats.
    const std::string_view kept = name.substr(0, name.find('\0'));
    obj.names.insert(obj.names.end(), kept.begin(), kept.end());
    obj.names.push_back('\0');
    return offset;
}

std::span<const o65_symbol> segment_symbols(const o65_object& obj, segment_id id)
{
    // An id whose globals are not kept has rank -1, which sorts before the ranks of kept symbols,
    // so the result is empty.
    const int rank = symbol_rank(id);
    const auto by_rank = [](const auto& a, const auto& b) { return rank_of(a) < rank_of(b); };
    const auto [first, last] = std::equal_range(obj.symbols.begin(), obj.symbols.end(), rank, by_rank);
    return std::span<const o65_symbol>(obj.symbols)
        .subspan(static_cast<std::size_t>(first - obj.symbols.begin()), static_cast<std::size_t>(last - first));
}

void append_symbol(o65_object& obj, segment_id id, std::string_view name, std::uint32_t address)
{
    // The test comes before store_name so that a refused global leaves no name behind in the
    // store.
    if (symbol_rank(id) >= 0)
        obj.symbols.push_back({store_name(obj, name), address, id});
}

void append_reloc(o65_object& obj, const o65_reloc& entry)
{
    obj.relocs.push_back(entry);
}

void finish_tables(o65_object& obj)
{
    // Stable, so that of equal names the last one added comes last and is the one kept.
    std::stable_sort(obj.symbols.begin(), obj.symbols.end(),
                     [&obj](const o65_symbol& a, const o65_symbol& b) { return symbol_before(obj, a, b); });
    std::vector<o65_symbol> kept;
    kept.reserve(obj.symbols.size());
    // After the sort, equal names of one segment are neighbours, so comparing with the last kept
    // entry is enough. If a name was added with value 1 and later with value 2, the second
    // replaces the first in `kept`. The replaced entry's name stays in the store.
    for (const o65_symbol& sym : obj.symbols) {
        if (!kept.empty() && kept.back().segment == sym.segment &&
            name_at(obj, kept.back().name) == name_at(obj, sym.name))
            kept.back() = sym;
        else
            kept.push_back(sym);
    }
    // Equal sizes mean that nothing was replaced, so the sorted table is already the result.
    if (kept.size() != obj.symbols.size())
        obj.symbols = std::move(kept);

    // Stability keeps entries of the same home and class in the order they were added.
    std::stable_sort(obj.relocs.begin(), obj.relocs.end(), [](const o65_reloc& a, const o65_reloc& b) {
        const int ha = member_index(a.home);
        const int hb = member_index(b.home);
        return ha != hb ? ha < hb : a.cls < b.cls;
    });
}

void define_symbol(o65_object& obj, segment_id id, std::string_view name, std::uint32_t address)
{
    if (symbol_rank(id) < 0)
        return;
    const std::size_t at = symbol_place(obj, id, name);
    if (names_symbol(obj, at, id, name)) {
        obj.symbols[at].value = address;
        return;
    }
    // Storing the name does not touch the symbol table, so `at` is still the right place and no
    // sort is needed afterwards. An existing global returned above, which keeps its name from
    // being stored again.
    const std::uint32_t offset = store_name(obj, name);
    obj.symbols.insert(obj.symbols.begin() + static_cast<std::ptrdiff_t>(at), o65_symbol{offset, address, id});
}

// These widths must match the bytes apply_relocation writes for each class, because reloc_fits
// uses them for its bounds check.
unsigned reloc_width(reloc_class cls)
{
    switch (cls) {
    case reloc_class::word: return 2;
    case reloc_class::long_: return 3;
    default: return 1;
    }
}

bool reloc_fits(const o65_object& obj, segment_id home, reloc_class cls, std::uint32_t position)
{
    const o65_segment* seg = segment_of(obj, home);
    if (!seg)
        return false;
    const std::size_t count = range_of(obj, home).count;
    // A position below the base wraps to a huge index and fails the next test: base 0x1000 and
    // position 0x0FFF give 0xFFFFFFFF.
    const std::uint32_t index = position - seg->base;
    // The first test keeps `count - index` from wrapping. In a segment of 4 bytes a word fits at
    // index 2, where 2 bytes are left, but not at index 3.
    return index < count && count - index >= reloc_width(cls);
}

bool apply_relocation(o65_object& obj, const o65_reloc& entry, std::uint32_t amount)
{
    if (!reloc_fits(obj, entry.home, entry.cls, entry.position))
        return false;
    // The pointer needs no test here, since reloc_fits has already refused a home that names no
    // segment.
    const std::uint32_t index = entry.position - segment_of(obj, entry.home)->base;
    std::uint8_t* at = obj.bytes.data() + range_of(obj, entry.home).first + index;
    switch (entry.cls) {
    case reloc_class::word:
        // The sum wraps within the word: 0xFFF0 plus 0x20 stores 0x0010, and nothing carries into
        // the byte after it.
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
        at[0] = static_cast<std::uint8_t>((((std::uint32_t{at[0]} << 8) | (entry.extra & BYTE_MASK)) + amount) >> 8);
        break;
    case reloc_class::seg:
        // The byte is joined with its kept low 16 bits before adding: byte 0x01 with kept 0xFF00
        // and an amount of 0x0200 gives 0x020100, so 0x02 is stored.
        at[0] = static_cast<std::uint8_t>((((std::uint32_t{at[0]} << 16) | (entry.extra & WORD_MASK)) + amount) >> 16);
        break;
    }
    return true;
}

void relocate_segment(o65_object& obj, segment_id id, std::uint32_t new_base)
{
    o65_segment* moved = segment_of(obj, id);
    if (!moved)
        return;
    // A move downwards works through unsigned wrapping: from 0x1000 to 0x0800 the displacement is
    // 0xFFFFF800, and a word of 0x1234 becomes 0x0A34.
    const std::uint32_t displacement = new_base - moved->base;
    // Patching comes first, while positions and base are both still the old ones. A segment may
    // refer to itself, and apply_relocation takes the byte index as position - base, so shifting
    // only one of them beforehand would hit other bytes or none. External entries are left out
    // because their `ref` is an index of an undefined name, which may equal a segment number.
    for (const o65_reloc& entry : obj.relocs)
        if (!entry.external && entry.ref == static_cast<std::uint32_t>(id))
            apply_relocation(obj, entry, displacement);

    for (o65_symbol& sym : obj.symbols)
        if (sym.segment == id)
            sym.value += displacement;
    // This covers each entry whose bytes lie in the moved segment, external or not, whatever it
    // refers to. With a move from 0 to 0x8000, position 5 becomes 0x8005 and the byte index stays
    // 5 once the base follows.
    for (o65_reloc& entry : obj.relocs)
        if (entry.home == id)
            entry.position += displacement;
    moved->base = new_base;
}

void define_externals(o65_object& obj, std::span<const std::pair<std::uint32_t, std::uint32_t>> value_of_index)
{
    // Only names that are still waiting for a value take one: a second value would be
    // added on top of the first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values;
    values.reserve(value_of_index.size());
    // The pending flags are cleared only after the walk, so they cannot catch an index given twice
    // in one call; the test for rising indexes does. Of the indexes 2, 2, 1 only the first 2 is
    // taken. It also keeps `values` sorted for the binary search below.
    for (const auto& [index, value] : value_of_index)
        if (index < obj.undefined.size() && obj.undefined[index].pending &&
            (values.empty() || values.back().first < index))
            values.emplace_back(index, value);
    if (values.empty())
        return;

    apply_external_values(obj, [&](std::uint32_t index) -> const std::uint32_t* {
        const auto found = std::lower_bound(values.begin(), values.end(), index,
                                            [](const auto& entry, std::uint32_t key) { return entry.first < key; });
        return found == values.end() || found->first != index ? nullptr : &found->second;
    });
    // A name counts as defined from here on even if no relocation entry refers to it.
    for (const auto& [index, value] : values) {
        obj.undefined[index].pending = false;
        obj.undefined[index].value = value;
    }
}

void define_external(o65_object& obj, std::string_view name, std::uint32_t value)
{
    // The table is in index order, not name order, so it is searched from the front.
    for (std::size_t i = 0; i < obj.undefined.size(); ++i)
        if (name_at(obj, obj.undefined[i].name) == name) {
            const std::pair<std::uint32_t, std::uint32_t> one{static_cast<std::uint32_t>(i), value};
            define_externals(obj, std::span(&one, 1));
            return;
        }
}

std::uint32_t find_symbol(const o65_object& obj, segment_id id, std::string_view name)
{
    const std::size_t at = symbol_place(obj, id, name);
    // The 0 for a missing name looks the same as a stored value of 0; has_symbol tells them apart.
    return names_symbol(obj, at, id, name) ? obj.symbols[at].value : 0;
}

bool has_symbol(const o65_object& obj, segment_id id, std::string_view name)
{
    return names_symbol(obj, symbol_place(obj, id, name), id, name);
}

std::vector<std::string> undefined_names(const o65_object& obj)
{
    std::vector<std::string> names;
    for (const undefined_symbol& entry : obj.undefined)
        if (entry.pending)
            names.emplace_back(name_at(obj, entry.name));
    return names;
}

std::uint32_t append_undefined_name(o65_object& obj, std::string_view name)
{
    obj.undefined.push_back({store_name(obj, name), 0, true});
    return static_cast<std::uint32_t>(obj.undefined.size() - 1);
}

std::uint32_t add_undefined_name(o65_object& obj, std::string_view name)
{
    // A name that already has its value matches as well and does not become pending again.
    for (std::size_t i = 0; i < obj.undefined.size(); ++i)
        if (name_at(obj, obj.undefined[i].name) == name)
            return static_cast<std::uint32_t>(i);
    return append_undefined_name(obj, name);
}

bool class_of_width(unsigned width, reloc_class& cls)
{
    // Only `low` stands for width 1 here: `high` and `seg` also patch one byte but need kept bytes
    // that a width cannot supply. On failure `cls` is left unchanged.
    constexpr reloc_class by_width[] = {reloc_class::low, reloc_class::word, reloc_class::long_};
    if (width < 1 || width > 3)
        return false;
    cls = by_width[width - 1];
    return true;
}

void add_external_reloc(o65_object& obj, segment_id id, unsigned width, std::string_view name,
                        std::uint32_t address)
{
    reloc_class cls{};
    // Both checks come before the name is entered, so a refused call adds no undefined name. The
    // address is not checked here; apply_relocation later skips an entry that does not fit.
    if (member_index(id) < 0 || !class_of_width(width, cls))
        return;
    const std::uint32_t index = add_undefined_name(obj, name);
    append_reloc(obj, make_reloc(address, index, 0, id, cls, true));
    // Both tables are sorted again on each call, which is why code adding many entries uses
    // append_reloc and a single finish_tables.
    finish_tables(obj);
}

} // namespace kestrel::linker
