// Resolution at scope close. A pending reference resolves at a close of level L exactly
// when its level is at least L and its name is defined at that moment: names are unique
// over the object, and every label alive at close L sits under a key below L. So a close
// looks only at references never tried before whose level is >= L, and at names defined
// since they last failed whose waiters include one of level >= L.
#include "assembler/object/labels.hpp"
#include "assembler/object/references.hpp"

#include <algorithm>

namespace kestrel {

namespace {

using chosen_indices = std::array<std::vector<std::uint32_t>, 4>;

void mark_dirty(reference_index& index, symbol_id name, waiting_references& waiters)
{
    waiters.dirty = true;
    waiters.dirty_level = waiters.by_level.rbegin()->first;
    index.dirty[waiters.dirty_level].push_back(name);
}

bool is_defined(const object& obj, symbol_id name)
{
    return obj.symbols[name].defined;
}

} // namespace

void index_new_references(object& obj)
{
    for (std::size_t slot = 0; slot < obj.segments.size(); ++slot) {
        const std::vector<external>& list = obj.segments[slot].externals;
        std::size_t& registered = obj.references.registered[slot];
        for (; registered < list.size(); ++registered)
            if (!list[registered].resolved)
                obj.references.fresh[list[registered].level].push_back(
                    {static_cast<std::uint8_t>(slot), static_cast<std::uint32_t>(registered)});
    }
}

namespace {

const external* pending_external(const object& obj, reference_handle handle)
{
    const std::vector<external>& list = obj.segments[handle.segment].externals;
    if (handle.index >= list.size() || list[handle.index].resolved)
        return nullptr;
    return &list[handle.index];
}

void try_fresh(object& obj, std::uint32_t closing_level, chosen_indices& chosen)
{
    handles_by_level& fresh = obj.references.fresh;
    const auto first = fresh.lower_bound(closing_level);
    for (auto bucket = first; bucket != fresh.end(); ++bucket) {
        for (const reference_handle handle : bucket->second) {
            const external* ref = pending_external(obj, handle);
            if (!ref)
                continue;
            if (is_defined(obj, ref->name))
                chosen[handle.segment].push_back(handle.index);
            else
                obj.references.waiting[ref->name].by_level[ref->level].push_back(handle);
        }
    }
    fresh.erase(first, fresh.end());
}

// Takes the waiters of level >= closing_level of one defined name.
void take_waiters(object& obj, symbol_id name, std::uint32_t closing_level, chosen_indices& chosen)
{
    auto found = obj.references.waiting.find(name);
    waiting_references& waiters = found->second;
    if (!is_defined(obj, name)) {
        waiters.dirty = false;
        return;
    }
    const auto first = waiters.by_level.lower_bound(closing_level);
    for (auto bucket = first; bucket != waiters.by_level.end(); ++bucket)
        for (const reference_handle handle : bucket->second)
            if (pending_external(obj, handle))
                chosen[handle.segment].push_back(handle.index);
    waiters.by_level.erase(first, waiters.by_level.end());
    if (waiters.by_level.empty())
        obj.references.waiting.erase(found);
    else
        mark_dirty(obj.references, name, waiters); // now below closing_level
}

void try_dirty(object& obj, std::uint32_t closing_level, chosen_indices& chosen)
{
    auto& dirty = obj.references.dirty;
    const auto first = dirty.lower_bound(closing_level);
    std::vector<std::pair<std::uint32_t, std::vector<symbol_id>>> buckets;
    for (auto bucket = first; bucket != dirty.end(); ++bucket)
        buckets.emplace_back(bucket->first, std::move(bucket->second));
    dirty.erase(first, dirty.end());
    for (const auto& [level, names] : buckets) {
        for (const symbol_id name : names) {
            auto found = obj.references.waiting.find(name);
            if (found == obj.references.waiting.end() || !found->second.dirty || found->second.dirty_level != level)
                continue; // a stale entry: the name was undefined or re-marked since
            take_waiters(obj, name, closing_level, chosen);
        }
    }
}

void make_fixup(object& obj, segment& seg, std::uint32_t index)
{
    external& ref = seg.externals[index];
    symbol& label = obj.symbols[ref.name]; // chosen names are defined
    label.used = true;
    seg.fixups.push_back({ref.address, ref.addend, label.value, ref.type, label.base, ref.fixed_reach});
    ref.resolved = true;
    ++seg.resolved_externals;
}

// The lists are compacted once they are large and at least half resolved, so that they
// hold about what is still pending rather than every reference of the pass.
bool worth_compacting(const object& obj)
{
    std::size_t listed = 0;
    std::size_t resolved = 0;
    for (const segment& seg : obj.segments) {
        listed += seg.externals.size();
        resolved += seg.resolved_externals;
    }
    return listed >= obj.least_compacted && 2 * resolved >= listed;
}

} // namespace

void note_label_defined(reference_index& index, symbol_id name)
{
    auto found = index.waiting.find(name);
    if (found != index.waiting.end() && !found->second.by_level.empty())
        mark_dirty(index, found->first, found->second);
}

void note_label_undefined(reference_index& index, symbol_id name)
{
    auto found = index.waiting.find(name);
    if (found != index.waiting.end())
        found->second.dirty = false;
}

void resolve_references(object& obj, std::uint32_t closing_level)
{
    index_new_references(obj);
    chosen_indices& chosen = obj.references.chosen;
    for (auto& indices : chosen)
        indices.clear();
    try_fresh(obj, closing_level, chosen);
    try_dirty(obj, closing_level, chosen);
    // Within a segment, fixups are appended in the order of its externals list.
    for (std::size_t slot = 0; slot < obj.segments.size(); ++slot) {
        std::sort(chosen[slot].begin(), chosen[slot].end());
        for (const std::uint32_t index : chosen[slot])
            make_fixup(obj, obj.segments[slot], index);
    }
    if (worth_compacting(obj))
        drop_resolved_references(obj);
}

void drop_resolved_references(object& obj)
{
    for (segment& seg : obj.segments) {
        std::erase_if(seg.externals, [](const external& ref) { return ref.resolved; });
        seg.resolved_externals = 0;
    }
    // The handles of the index point into the lists, so it is made anew: every leftover
    // reference is pending again, which is what it is to any later close (it resolves at
    // the first close of its level or below that finds its name defined, whichever list
    // of the index it waits in).
    obj.references = reference_index{};
    index_new_references(obj);
}

void add_reference(object& obj, ref_type type, std::string_view name, std::int32_t addend, bool fixed_reach)
{
    segment& seg = current_segment(obj);
    seg.externals.push_back({seg.position, addend, obj.symbols.intern(name), obj.scope_level, type, false, fixed_reach});
    index_new_references(obj);
}

} // namespace kestrel
