/*
 * Collects suspicious labels while statements are assembled and judges them at the end, because a
 * later statement may still use a label. A suspect holds the symbol's id, the instruction it
 * resembles and its place in the source, which is what the closing loop needs for its warnings.
 */
#include "assembler/statements/typo_warnings.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/opcode_table.hpp"

namespace kestrel {

namespace {

bool one_letter_apart(std::string_view a, std::string_view b)
{
    if (a.size() < b.size())
        std::swap(a, b);
    if (a.size() > b.size() + 1 || a == b)
        return false;
    // i is the first difference. For "wia" and "wai" it is 1: the tails "a" and "i" differ, so it
    // is no single changed letter, but the letters at 1 and 2 cross over, which makes it a swap.
    std::size_t i = 0;
    while (i < b.size() && a[i] == b[i])
        ++i;
    if (a.size() > b.size())
        return a.substr(i + 1) == b.substr(i); // one letter more
    if (a.substr(i + 1) == b.substr(i + 1))
        return true; // one letter changed
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

} // namespace

std::string_view nearby_mnemonic(std::string_view name)
{
    if (find_opcode(name))
        return {}; // an instruction itself is never a label
    // Table names with a leading dot are directives and are passed over.
    for (const opcode_row& row : opcode_table)
        if (row.name[0] != '.' && one_letter_apart(name, row.name))
            return row.name;
    return {};
}

void note_label_without_colon(object& obj, std::string_view name)
{
    if (!obj.check_mnemonic_labels)
        return;
    const std::string_view mnemonic = nearby_mnemonic(name);
    if (mnemonic.empty())
        return;
    const symbol_id id = obj.symbols.find(name);
    if (id == NO_SYMBOL)
        return;
    const source_place place = obj.ctx.sources.active ? obj.ctx.sources.current : source_place{};
    obj.label_suspects.push_back({id, mnemonic, place});
}

void warn_misspelt_instructions(object& obj)
{
    // Each report points the diagnostics at a place inside the suspect list, so the old pointer
    // has to be put back afterwards.
    const source_place* saved = obj.ctx.diag.place;
    for (const label_suspect& suspect : obj.label_suspects) {
        const symbol& label = obj.symbols[suspect.name];
        if (!label.defined || label.used)
            continue;
        obj.ctx.diag.place = &suspect.place;
        report_warning(obj.ctx.diag,
                       "Warning: Label '%s' is one letter away from the instruction '%.*s' and never used: is it a "
                       "misspelt instruction?\n",
                       label.name.c_str(), static_cast<int>(suspect.mnemonic.size()), suspect.mnemonic.data());
    }
    obj.ctx.diag.place = saved;
}

} // namespace kestrel
