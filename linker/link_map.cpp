/*
 * Builds the link map as one string, to which four section writers append in turn: modules,
 * globals, unresolved names, free space. The first three read the linker, the last reads only the
 * free space map, and neither is changed. The text shows the state at the moment of the call, so
 * it is complete only after placement and the link step: before them, modules may lack addresses
 * and names still wait for values.
 */
#include "linker/link_map.hpp"

#include "common/text_format.hpp"

#include <algorithm>
#include <tuple>

namespace kestrel::linker {

namespace {

constexpr std::uint32_t cell_size = 0x400; // one character of a bar for every 1 KiB of a page

void append_line(std::string& text, const std::string& line)
{
    text += line;
    text += '\n';
}

// A module's lines: TEXT always, DATA only when the module has DATA bytes.
struct module_line {
    std::uint32_t address;
    std::size_t index;
    bool data;
    // Equal addresses fall back to the module index, then to TEXT before DATA, as false sorts
    // before true: a module with empty TEXT has its DATA at the same address.
    bool operator<(const module_line& other) const
    {
        return std::tie(address, index, data) < std::tie(other.address, other.index, other.data);
    }
};

void append_module_line(std::string& text, const o65_linker& linker, const module_line& line, bool placed)
{
    const std::size_t size =
        line.data ? module_data(linker, line.index).size() : module_text(linker, line.index).size();
    const char* segment = line.data ? "DATA" : "TEXT";
    if (placed)
        append_format(text, "  $%06X  $%05zX  %-4s     ", line.address, size, segment);
    else
        append_format(text, "  (none)   $%05zX  %-4s     ", size, segment);
    append_line(text, module_name(linker, linker.modules[line.index]) + (placed ? "" : " (not placed)"));
}

void modules_section(std::string& text, const o65_linker& linker)
{
    text += "Modules, by address:\n";
    text += "  address  size    segment  module\n";
    std::vector<module_line> placed;
    std::vector<module_line> not_placed_lines;
    for (std::size_t i = 0; i < linker.modules.size(); ++i) {
        const bool fixed = module_fixed(linker, i);
        std::vector<module_line>& lines = fixed ? placed : not_placed_lines;
        // Without an address, value is the number of the module's placement request;
        // append_module_line leaves it out.
        lines.push_back({linker.modules[i].value, i, false});
        if (!module_data(linker, i).empty())
            lines.push_back({module_data_address(linker, i), i, true});
    }
    // Only placed lines are sorted; the others keep the order of the modules.
    std::sort(placed.begin(), placed.end());
    for (const module_line& line : placed)
        append_module_line(text, linker, line, true);
    for (const module_line& line : not_placed_lines)
        append_module_line(text, linker, line, false);
}

void globals_section(std::string& text, const o65_linker& linker)
{
    text += "\nGlobals, by address:\n";
    // Sorted by address, then name; constants and labels of modules without an address are not in
    // this list.
    for (const auto& [address, name] : placed_globals(linker)) {
        append_format(text, "  $%06X  ", address);
        append_line(text, name);
    }
}

void unresolved_section(std::string& text, const o65_linker& linker)
{
    text += "\nUnresolved references:\n";
    bool any = false;
    for (const module& mod : linker.modules) {
        for (const undefined_symbol& entry : mod.object.undefined) {
            // An entry stays pending when no module defines the name, when the label's module has
            // no address, or when the referring module itself has none.
            if (!entry.pending)
                continue;
            text += "  ";
            text += name_at(mod.object, entry.name);
            append_line(text, " in " + module_name(linker, mod));
            any = true;
        }
    }
    if (!any)
        text += "  (none)\n";
}

// One bar per page: '.' a free KiB, '#' a KiB with no free byte, '+' one partly free.
void free_space_section(std::string& text, const free_space_map& space)
{
    text += "\nFree space per page ('.' free, '+' partly free, '#' used, 1 KiB a character):\n";
    const std::uint32_t bar_cells = space.mapping.bank_size / cell_size;
    for (std::uint32_t page = 0; page < space.mapping.bank_count; ++page) {
        std::vector<std::uint32_t> free_in_cell(bar_cells, 0);
        std::uint64_t free_total = 0;
        const auto found = space.pages.find(page);
        // A page without an entry counts as full: its bar is all '#'.
        if (found != space.pages.end()) {
            for (const auto& [begin, end] : found->second) {
                free_total += end - begin;
                // Splits the range at cell borders: $3F0 to $810 gives 16 bytes to cell 0, $400 to
                // cell 1 and 16 to cell 2, so "+.+" if nothing else is free there. Ranges must end
                // within the page, as free_in_cell has no cell beyond it, and must not overlap, or
                // a cell's sum would pass cell_size and show '+'.
                for (std::uint32_t at = begin; at < end;) {
                    const std::uint32_t cell = at / cell_size;
                    const std::uint32_t stop = std::min(end, (cell + 1) * cell_size);
                    free_in_cell[cell] += stop - at;
                    at = stop;
                }
            }
        }
        std::string bar;
        for (std::uint32_t free : free_in_cell)
            bar += free == cell_size ? '.' : free == 0 ? '#' : '+';
        append_format(text, "  $%02X %s %6llu free\n", page, bar.c_str(), static_cast<unsigned long long>(free_total));
    }
}

} // namespace

std::string link_map_text(const o65_linker& linker, const free_space_map& space)
{
    std::string text;
    modules_section(text, linker);
    globals_section(text, linker);
    unresolved_section(text, linker);
    free_space_section(text, space);
    return text;
}

} // namespace kestrel::linker
