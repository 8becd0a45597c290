#include "assembler/statements/opcode_table.hpp"

#include <algorithm>
#include <cstdint>

namespace kestrel {

namespace {

// Every name of the table fits in 8 bytes; packed big-endian (first byte highest) into
// an integer, the keys sort exactly like the names, so the search compares integers.
constexpr std::size_t KEY_BYTES = 8;

constexpr std::uint64_t name_key(std::string_view name)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < KEY_BYTES; ++i)
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return key;
}

constexpr std::array<std::uint64_t, opcode_count> make_keys()
{
    std::array<std::uint64_t, opcode_count> keys{};
    for (std::size_t i = 0; i < opcode_count; ++i)
        keys[i] = name_key(opcode_table[i].name);
    return keys;
}

constexpr std::array<std::uint64_t, opcode_count> opcode_keys = make_keys();

constexpr bool keys_sorted_and_names_short()
{
    for (std::size_t i = 0; i < opcode_count; ++i) {
        if (opcode_table[i].name.empty() || opcode_table[i].name.size() > KEY_BYTES)
            return false;
        if (i > 0 && !(opcode_keys[i - 1] < opcode_keys[i]))
            return false;
    }
    return true;
}

static_assert(keys_sorted_and_names_short(), "opcode names must be 1 to 8 bytes, and keys must sort like names");

// Every word of a statement is looked up, most of them labels, so the rows are found
// through a hash of their keys: a table of row numbers with linear probing, at most a
// quarter full, built at compile time.
constexpr std::size_t HASH_BITS = 9;
constexpr std::size_t HASH_SLOTS = std::size_t{1} << HASH_BITS;
constexpr std::uint16_t NO_ROW = 0xFFFF;

constexpr std::size_t hash_slot(std::uint64_t key)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - HASH_BITS));
}

constexpr std::array<std::uint16_t, HASH_SLOTS> make_hash_table()
{
    std::array<std::uint16_t, HASH_SLOTS> slots{};
    for (auto& slot : slots)
        slot = NO_ROW;
    for (std::size_t i = 0; i < opcode_count; ++i) {
        std::size_t at = hash_slot(opcode_keys[i]);
        while (slots[at] != NO_ROW)
            at = (at + 1) % HASH_SLOTS;
        slots[at] = static_cast<std::uint16_t>(i);
    }
    return slots;
}

constexpr std::array<std::uint16_t, HASH_SLOTS> row_by_hash = make_hash_table();

static_assert(4 * opcode_count <= HASH_SLOTS, "the hash table of the opcode rows must stay sparse");

// Packs up to 8 bytes; with no NUL among them the key stands for exactly that name.
bool fits_key(std::string_view name)
{
    return !name.empty() && name.size() <= KEY_BYTES && name.find('\0') == std::string_view::npos;
}

} // namespace

const opcode_row* find_opcode(std::string_view name)
{
    // A name of NUL bytes would pack like a shorter one; no name of the table has them.
    if (!fits_key(name))
        return nullptr;
    const std::uint64_t key = name_key(name);
    for (std::size_t at = hash_slot(key);; at = (at + 1) % HASH_SLOTS) {
        const std::uint16_t row = row_by_hash[at];
        if (row == NO_ROW)
            return nullptr;
        if (opcode_keys[row] == key)
            return &opcode_table[row];
    }
}

std::size_t column_count(const opcode_row& row)
{
    return (row.columns.size() + 1) / 3;
}

namespace {

constexpr std::uint32_t make_column_mask(const opcode_row& row)
{
    std::uint32_t mask = 0;
    const std::size_t columns = std::min((row.columns.size() + 1) / 3, mode_count);
    for (std::size_t column = 0; column < columns; ++column)
        if (row.columns[3 * column] != '-')
            mask |= std::uint32_t{1} << column;
    return mask;
}

constexpr std::array<std::uint32_t, opcode_count> make_column_masks()
{
    std::array<std::uint32_t, opcode_count> masks{};
    for (std::size_t i = 0; i < opcode_count; ++i)
        masks[i] = make_column_mask(opcode_table[i]);
    return masks;
}

constexpr std::array<std::uint32_t, opcode_count> column_masks = make_column_masks();

static_assert(mode_count <= 32, "a column mask has one bit per mode");

} // namespace

std::uint32_t used_columns(const opcode_row& row)
{
    return column_masks[static_cast<std::size_t>(&row - opcode_table.data())];
}

std::string_view column_code(const opcode_row& row, std::size_t column)
{
    if (column >= column_count(row))
        return "--";
    return row.columns.substr(column * 3, 2);
}

bool is_reserved_word(std::string_view name)
{
    return find_opcode(name) != nullptr || name == ".byt" || name == ".word";
}

namespace {

// Bytes of each operand slot kind, in param_kind order; the two register-sized kinds
// read their width flag instead.
constexpr std::array<unsigned, 8> slot_bytes{0, 1, 2, 3, 0, 0, 1, 2};

} // namespace

unsigned param_size(param_kind kind, const width_flags& widths)
{
    if (kind == param_kind::a_sized)
        return widths.a_wide ? 2 : 1;
    if (kind == param_kind::x_sized)
        return widths.x_wide ? 2 : 1;
    const auto index = static_cast<std::size_t>(kind);
    return index < slot_bytes.size() ? slot_bytes[index] : 0;
}

const addressing_mode* find_mode(std::size_t index)
{
    return index < mode_table.size() ? &mode_table[index] : nullptr;
}

} // namespace kestrel
