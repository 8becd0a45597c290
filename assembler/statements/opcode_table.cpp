#include "assembler/statements/opcode_table.hpp"

#include <algorithm>

namespace kestrel {

const opcode_row* find_opcode(std::string_view name)
{
    auto found = std::lower_bound(opcode_table.begin(), opcode_table.end(), name,
                                  [](const opcode_row& row, std::string_view key) { return row.name < key; });
    if (found == opcode_table.end() || found->name != name)
        return nullptr;
    return &*found;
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

unsigned param_size(param_kind kind, const width_flags& widths)
{
    switch (kind) {
    case param_kind::none: return 0;
    case param_kind::byte: return 1;
    case param_kind::word: return 2;
    case param_kind::long_: return 3;
    case param_kind::a_sized: return widths.a_wide ? 2 : 1;
    case param_kind::x_sized: return widths.x_wide ? 2 : 1;
    case param_kind::rel8: return 1;
    case param_kind::rel16: return 2;
    }
    return 0;
}

const addressing_mode* find_mode(std::size_t index)
{
    return index < mode_table.size() ? &mode_table[index] : nullptr;
}

} // namespace kestrel
