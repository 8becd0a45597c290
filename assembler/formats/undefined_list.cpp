/*
 * Numbers each distinct unresolved name by its first occurrence. The result points into the
 * object's extern tables, so those must stay unchanged while it is in use.
 */
#include "assembler/formats/undefined_list.hpp"

namespace kestrel {

undefined_list build_undefined_list(const object& obj)
{
    undefined_list list;
    for (segment_id id : member_order) {
        const segment& seg = segment_of(obj, id);
        for (reloc_class cls : collection_order) {
            for (const extern_entry& entry : seg.extern_tables[static_cast<std::size_t>(cls)]) {
                const auto next_index = static_cast<std::uint32_t>(list.names.size());
                // A repeated name fails to insert and keeps its earlier index.
                if (list.index.emplace(entry.name, next_index).second)
                    list.names.push_back(&entry.name);
            }
        }
    }
    return list;
}

} // namespace kestrel
