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

} // namespace

const opcode_row* find_opcode(std::string_view name)
{
    // A name of NUL bytes would pack like a shorter one; no name of the table has them.
    if (name.empty() || name.size() > KEY_BYTES || name.find('\0') != std::string_view::npos)
        return nullptr;
    const std::uint64_t key = name_key(name);
    const auto found = std::lower_bound(opcode_keys.begin(), opcode_keys.end(), key);
    if (found == opcode_keys.end() || *found != key)
        return nullptr;
    return &opcode_table[static_cast<std::size_t>(found - opcode_keys.begin())];
}

std::size_t column_count(const opcode_row& row)
{
    return (row.columns.size() + 1) / 3;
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
