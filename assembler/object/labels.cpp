#include "assembler/object/labels.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/references.hpp"

#include <cstdint>

namespace kestrel {

namespace {

// Drops every name under `key` in all four segments, warning about those never used.
// The key's entry is created if missing and stays behind empty.
void discard_key(object& obj, scope_key key)
{
    const bool warn = warning_enabled(obj.ctx.settings, "unused-label");
    for (segment& seg : obj.segments) {
        label_map& names = seg.label_table[key];
        for (const auto& [name, value] : names) {
            if (seg.unused_labels.erase(name) != 0 && warn)
                report_warning(obj.ctx.diag, "Warning: Unused label '%s'\n", name.c_str());
            obj.label_index.erase(name);
            note_label_undefined(obj.references, name);
        }
        names.clear();
    }
}

// The key a definition made now goes to, after the leading '+' and '&' of the name
// have been taken off. '&' beyond the outermost key stays at key 0.
scope_key definition_key(const object& obj, std::string& name)
{
    scope_key key = obj.scope_level > 0 ? obj.scope_level - 1 : 0;
    std::size_t prefix = 0;
    if (!name.empty() && name[0] == '+') {
        key = 0;
        prefix = 1;
    }
    for (; prefix < name.size() && name[prefix] == '&'; ++prefix)
        if (key > 0)
            --key;
    name.erase(0, prefix);
    return key;
}

} // namespace

void open_scope(object& obj)
{
    if (obj.scope_level != UINT32_MAX)
        ++obj.scope_level;
}

void close_scope(object& obj)
{
    const std::uint32_t level = obj.scope_level;
    // A surplus close: no scope is left to end. Pending references are still tried
    // against the labels that exist (all of them file level by now); nothing wraps.
    if (level == 0)
        report_error(obj.ctx.diag, "Error: More scopes closed than opened\n");
    resolve_references(obj, level);
    if (level > 1)
        discard_key(obj, level - 1);
    if (level > 0)
        --obj.scope_level;
}

void define_label(object& obj, std::string name, std::uint32_t value)
{
    const scope_key key = definition_key(obj, name);
    const segment_id id = member_order[segment_slot(obj.current_segment)];
    const auto [entry, added] = obj.label_index.try_emplace(name, label_location{id, key, value, false});
    if (!added) {
        report_error(obj.ctx.diag, "Error: Label '%s' already defined\n", name.c_str());
        return;
    }
    segment& seg = segment_of(obj, id);
    seg.unused_labels.insert(name);
    seg.label_table[key].insert_or_assign(std::move(name), value);
    note_label_defined(obj.references, entry->first);
}

void define_label_here(object& obj, std::string name)
{
    define_label(obj, std::move(name), current_position(obj));
}

label_lookup find_label(const object& obj, std::string_view name)
{
    auto found = obj.label_index.find(name);
    if (found == obj.label_index.end())
        return {};
    return {true, found->second.segment, found->second.value};
}

void forget_label(object& obj, const std::string& name)
{
    auto found = obj.label_index.find(name);
    if (found == obj.label_index.end())
        return;
    const label_location where = found->second;
    segment_of(obj, where.segment).label_table[where.key].erase(name);
    obj.label_index.erase(found);
    note_label_undefined(obj.references, name);
}

} // namespace kestrel
