#include "assembler/object/labels.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/expression_references.hpp"
#include "assembler/object/references.hpp"

#include <algorithm>
#include <cstdint>

namespace kestrel {

namespace {

// Takes a label out of its segment's list for its key; the list's order does not matter,
// so the last entry fills the gap.
void unlist_label(object& obj, symbol& label)
{
    segment& seg = segment_of(obj, label.segment);
    std::vector<symbol_id>& names = seg.label_table[label.key];
    // The last entry moves into the gap: from there on the order is not known.
    if (label.key == 0)
        seg.sorted_outer_labels = std::min<std::size_t>(seg.sorted_outer_labels, label.slot);
    seg.labels_sorted = false;
    const symbol_id moved = names.back();
    names[label.slot] = moved;
    obj.symbols[moved].slot = label.slot;
    names.pop_back();
}

// Sorts `ids` by name, the first `sorted` of them being in name order already.
void sort_by_name(const object& obj, std::vector<symbol_id>& ids, std::size_t sorted = 0)
{
    const auto by_name = [&obj](symbol_id a, symbol_id b) { return obj.symbols.name(a) < obj.symbols.name(b); };
    const auto middle = ids.begin() + static_cast<std::ptrdiff_t>(std::min(sorted, ids.size()));
    if (std::is_sorted(middle, ids.end(), by_name) && (middle == ids.begin() || middle == ids.end() ||
                                                      !by_name(*middle, *std::prev(middle))))
        return;
    std::sort(middle, ids.end(), by_name);
    std::inplace_merge(ids.begin(), middle, ids.end(), by_name);
}

void number_slots(object& obj, const std::vector<symbol_id>& names)
{
    for (std::size_t slot = 0; slot < names.size(); ++slot)
        obj.symbols[names[slot]].slot = static_cast<std::uint32_t>(slot);
}

// Labels sorted ahead come in batches of at least this many, and at least a quarter of
// those sorted before, so that the merges cost no more than one sort at the end.
constexpr std::size_t LEAST_SORTED_AHEAD = 1024;

// Drops every name under `key` in all four segments, warning (in name order) about
// those never used. The key's entry is created if missing and stays behind empty.
void discard_key(object& obj, scope_key key)
{
    const bool warn = warning_enabled(obj.ctx.settings, "unused-label");
    std::vector<symbol_id> unused;
    for (segment& seg : obj.segments) {
        std::vector<symbol_id>& names = seg.label_table[key];
        unused.clear();
        for (const symbol_id id : names) {
            symbol& label = obj.symbols[id];
            if (!label.used && warn)
                unused.push_back(id);
            label.defined = false;
            --obj.symbols.defined_count;
            label.used = true; // no mark of it stays behind
            note_label_undefined(obj.references, id);
        }
        names.clear();
        sort_by_name(obj, unused);
        for (const symbol_id id : unused)
            report_warning(obj.ctx.diag, "Warning: Unused label '%s'\n", obj.symbols.name(id).c_str());
    }
}

// The key a definition made now goes to, after the leading '+' and '&' of the name
// have been taken off. '&' beyond the outermost key stays at key 0.
scope_key definition_key(const object& obj, std::string_view& name)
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
    name.remove_prefix(prefix);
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
    settle_expression_references(obj, level);
    if (level > 1)
        discard_key(obj, level - 1);
    if (level > 0)
        --obj.scope_level;
}

void define_label(object& obj, std::string_view name, std::uint32_t value)
{
    define_label(obj, name, value, member_order[segment_slot(obj.current_segment)]);
}

void define_label(object& obj, std::string_view name, std::uint32_t value, segment_id base)
{
    const scope_key key = definition_key(obj, name);
    const segment_id id = member_order[segment_slot(obj.current_segment)];
    const symbol_id number = obj.symbols.intern(name);
    symbol& label = obj.symbols[number];
    if (label.defined) {
        report_error(obj.ctx.diag, "Error: Label '%s' already defined\n", label.name.c_str());
        return;
    }
    segment& seg = segment_of(obj, id);
    std::vector<symbol_id>& names = seg.label_table[key];
    seg.labels_sorted = false;
    label.defined = true;
    ++obj.symbols.defined_count;
    label.used = false;
    label.segment = id;
    label.base = base;
    label.key = key;
    label.value = value;
    label.slot = static_cast<std::uint32_t>(names.size());
    names.push_back(number);
    if (!name.empty() && name.front() == '$')
        obj.generated_defined.push_back(number);
    note_label_defined(obj.references, number);
}

void define_label_here(object& obj, std::string_view name)
{
    define_label(obj, name, current_position(obj));
}

void define_position_label(object& obj)
{
    generated_labels& anon = obj.ctx.anon;
    if (anon.position_name.empty() || anon.position_defined)
        return;
    anon.position_defined = true;
    define_label_here(obj, anon.position_name);
    // A generated name is never worth an unused-label warning.
    const symbol_id id = obj.symbols.find(anon.position_name);
    if (id != NO_SYMBOL)
        obj.symbols[id].used = true;
}

label_lookup find_label(const object& obj, std::string_view name)
{
    const symbol_id id = obj.symbols.find(name);
    if (id == NO_SYMBOL || !obj.symbols[id].defined)
        return {};
    const symbol& label = obj.symbols[id];
    return {true, label.segment, label.base, label.value};
}

void forget_label(object& obj, std::string_view name)
{
    const symbol_id id = obj.symbols.find(name);
    if (id == NO_SYMBOL || !obj.symbols[id].defined)
        return;
    symbol& label = obj.symbols[id];
    unlist_label(obj, label);
    label.defined = false;
    --obj.symbols.defined_count;
    note_label_undefined(obj.references, id);
}

void forget_labels(object& obj, const std::vector<symbol_id>& ids)
{
    // First every label is marked as no longer defined, then each list that held one is
    // compacted in order, the sorted part of a segment's outer list counted anew.
    std::vector<std::pair<segment_id, scope_key>> lists;
    for (const symbol_id id : ids) {
        if (!obj.symbols[id].defined)
            continue;
        symbol& label = obj.symbols[id];
        label.defined = false;
        --obj.symbols.defined_count;
        note_label_undefined(obj.references, id);
        lists.emplace_back(label.segment, label.key);
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (const auto& [id, key] : lists) {
        segment& seg = segment_of(obj, id);
        std::vector<symbol_id>& listed = seg.label_table[key];
        std::size_t kept = 0;
        std::size_t sorted_kept = 0;
        for (std::size_t slot = 0; slot < listed.size(); ++slot) {
            const symbol_id number = listed[slot];
            if (!obj.symbols[number].defined)
                continue;
            if (key == 0 && slot < seg.sorted_outer_labels)
                ++sorted_kept;
            obj.symbols[number].slot = static_cast<std::uint32_t>(kept);
            listed[kept++] = number;
        }
        listed.resize(kept);
        if (key == 0)
            seg.sorted_outer_labels = sorted_kept;
    }
}

void sort_labels(object& obj)
{
    for (segment& seg : obj.segments) {
        for (auto& [key, names] : seg.label_table) {
            sort_by_name(obj, names, key == 0 ? seg.sorted_outer_labels : 0);
            number_slots(obj, names);
        }
        seg.sorted_outer_labels = 0;
        seg.labels_sorted = true;
    }
}

bool sort_labels_ahead(object& obj)
{
    for (segment& seg : obj.segments) {
        const auto found = seg.label_table.find(0);
        if (found == seg.label_table.end())
            continue;
        std::vector<symbol_id>& names = found->second;
        const std::size_t fresh = names.size() - seg.sorted_outer_labels;
        if (fresh < LEAST_SORTED_AHEAD || fresh < seg.sorted_outer_labels / 4)
            continue;
        sort_by_name(obj, names, seg.sorted_outer_labels);
        number_slots(obj, names);
        seg.sorted_outer_labels = names.size();
        return true;
    }
    return false;
}

std::vector<listed_label> labels_in_order(const object& obj, const segment& seg)
{
    std::vector<listed_label> out;
    out.reserve(label_count(seg));
    std::vector<symbol_id> ids;
    for (const auto& [key, names] : seg.label_table) {
        const std::vector<symbol_id>* listed = &names;
        if (!seg.labels_sorted) {
            ids = names;
            sort_by_name(obj, ids);
            listed = &ids;
        }
        constexpr std::size_t LOOKAHEAD = 16;
        for (std::size_t i = 0; i < listed->size(); ++i) {
            if (i + LOOKAHEAD < listed->size())
                __builtin_prefetch(&obj.symbols[(*listed)[i + LOOKAHEAD]]);
            const symbol& label = obj.symbols[(*listed)[i]];
            out.push_back({key, &label.name, label.value, label.base});
        }
    }
    return out;
}

std::size_t label_count(const segment& seg)
{
    std::size_t count = 0;
    for (const auto& [key, names] : seg.label_table)
        count += names.size();
    return count;
}

} // namespace kestrel
