/*
 * Interns names through a hash index that holds only numbers, while the entries themselves sit in
 * a deque. Lookup and insertion walk the same probe sequence, so a name is found where it was once
 * placed. When the index grows it is rebuilt from the entries alone, and numbers already handed
 * out stay the same.
 */
#include "assembler/object/symbol_table.hpp"

#include <functional>

namespace kestrel {

namespace {

std::size_t hash_of(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

// Must be a power of two: probing wraps with a mask of size - 1, and doubling keeps that true.
constexpr std::size_t FIRST_SLOTS = 1024;

} // namespace

namespace {

std::uint64_t slot_of(symbol_id id, std::size_t hash)
{
    return (static_cast<std::uint64_t>(hash) & 0xFFFFFFFF00000000ull) | id;
}

bool hash_matches(std::uint64_t slot, std::size_t hash)
{
    return (slot >> 32) == (static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

symbol_id symbol_table::find(std::string_view name) const
{
    // Before the first intern there are no slots, and the loop below would read outside the
    // vector.
    if (slots_.empty())
        return NO_SYMBOL;
    const std::size_t hash = hash_of(name);
    for (std::size_t i = probe_start(hash);; i = (i + 1) & (slots_.size() - 1)) {
        const std::uint64_t slot = slots_[i];
        if (slot == EMPTY_SLOT)
            return NO_SYMBOL;
        if (!hash_matches(slot, hash))
            continue;
        const auto id = static_cast<symbol_id>(slot);
        const symbol& entry = symbols_[id];
        // Equal upper hash halves can still belong to different names, so the full hash and then
        // the text decide.
        if (entry.hash == hash && entry.name == name)
            return id;
    }
}

symbol_id symbol_table::intern(std::string_view name)
{
    // Kept at most half full, so probes stay short and an empty slot always exists.
    if (2 * (symbols_.size() + 1) > slots_.size())
        grow();
    // Probing starts only after a possible grow, since the start depends on the slot count.
    const std::size_t hash = hash_of(name);
    std::size_t i = probe_start(hash);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
        const std::uint64_t slot = slots_[i];
        if (slot == EMPTY_SLOT)
            break;
        if (!hash_matches(slot, hash))
            continue;
        const auto id = static_cast<symbol_id>(slot);
        const symbol& entry = symbols_[id];
        if (entry.hash == hash && entry.name == name)
            return id;
    }
    const auto id = static_cast<symbol_id>(symbols_.size());
    symbol& entry = symbols_.emplace_back();
    entry.name = name;
    entry.hash = hash;
    name_bytes_ += name.size();
    slots_[i] = slot_of(id, hash);
    return id;
}

void symbol_table::grow()
{
    // With 1024 slots, the 513th name brings the table here and doubles it to 2048.
    slots_.assign(slots_.empty() ? FIRST_SLOTS : 2 * slots_.size(), EMPTY_SLOT);
    for (std::size_t id = 0; id < symbols_.size(); ++id) {
        const std::size_t hash = symbols_[id].hash;
        std::size_t i = probe_start(hash);
        // Entries are distinct, so the first empty slot will do without comparing names.
        while (slots_[i] != EMPTY_SLOT)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot_of(static_cast<symbol_id>(id), hash);
    }
}

} // namespace kestrel
