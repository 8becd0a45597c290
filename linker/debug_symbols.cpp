/*
 * Builds the label text in memory, keeping the order placed_globals gives.
 */
#include "linker/debug_symbols.hpp"

#include <cstdio>

namespace kestrel::linker {

std::string debug_symbols_text(const o65_linker& linker)
{
    std::string text = "[labels]\n";
    for (const auto& [address, name] : placed_globals(linker)) {
        char place[16];
        // Splits bank from offset: $C18002 prints as "c1:8002 ", eight characters plus the NUL.
        std::snprintf(place, sizeof place, "%02x:%04x ", (address >> 16) & 0xFF, address & 0xFFFF);
        text += place;
        text += name;
        text += '\n';
    }
    return text;
}

} // namespace kestrel::linker
