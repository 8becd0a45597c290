// Views of an o65_object's flat tables in the shapes tests compare against: one
// segment's globals as a map, one segment's entries of one class, a segment's bytes.
#pragma once

#include "linker/o65_object.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrel::testing {

inline std::map<std::string, std::uint32_t> symbol_map(const linker::o65_object& obj, segment_id id)
{
    std::map<std::string, std::uint32_t> symbols;
    for (const linker::o65_symbol& sym : linker::segment_symbols(obj, id))
        symbols.emplace(linker::name_at(obj, sym.name), sym.value);
    return symbols;
}

inline std::vector<linker::o65_reloc> relocs_of(const linker::o65_object& obj, segment_id home, linker::reloc_class cls,
                                                bool external)
{
    std::vector<linker::o65_reloc> entries;
    for (const linker::o65_reloc& entry : obj.relocs)
        if (entry.home == home && entry.cls == cls && entry.external == external)
            entries.push_back(entry);
    return entries;
}

inline std::vector<std::uint8_t> bytes_of(const linker::o65_object& obj, segment_id id)
{
    const auto bytes = linker::segment_bytes(obj, id);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The index of an undefined name, or -1 when the table has none.
inline long undefined_index(const linker::o65_object& obj, const std::string& name)
{
    for (std::size_t i = 0; i < obj.undefined.size(); ++i)
        if (linker::name_at(obj, obj.undefined[i].name) == name)
            return static_cast<long>(i);
    return -1;
}

} // namespace kestrel::testing
