/*
 * Maps global names to their definitions through chains of indices into one entry vector, so
 * reallocating that vector breaks no link. A name is hashed once on insertion and the hash is
 * kept, which lets lookups pass over most strings and lets growth relink entries without reading
 * names. Entries are never removed, so an entry's index stays valid.
 */
#include "linker/symbol_index.hpp"

#include <cstring>

namespace kestrel::linker {

namespace {

constexpr std::size_t initial_buckets = 101; // room for at least 100 names before growing
constexpr std::uint32_t hash_factor = 707106;

// Whether the NUL-terminated `stored` is exactly `name` (which holds no NUL).
bool same_name(const char* stored, std::string_view name)
{
    // strncmp stops at a NUL in `stored`, so the byte at name.size() is read only when `stored` is
    // at least that long.
    return std::strncmp(stored, name.data(), name.size()) == 0 && stored[name.size()] == '\0';
}

} // namespace

std::uint32_t name_hash(std::string_view name)
{
    std::uint32_t h = 0;
    for (char c : name) {
        // Sign extension turns byte 0x80 into 0xFFFFFF80, which changes the upper bits of the hash
        // too.
        const auto byte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        h = h ^ ((h ^ byte) * hash_factor);
    }
    return h;
}

symbol_index::symbol_index() : buckets_(initial_buckets, no_entry) {}

std::optional<global_ref> symbol_index::find(std::string_view name, std::uint32_t hash) const
{
    for (std::uint32_t at = buckets_[hash % buckets_.size()]; at != no_entry; at = entries_[at].next)
        if (entries_[at].hash == hash && same_name(entries_[at].name, name))
            return entries_[at].ref;
    return std::nullopt;
}

std::optional<global_ref> symbol_index::find(std::string_view name) const
{
    return find(name, name_hash(name));
}

bool symbol_index::insert(const char* name, global_ref ref)
{
    const std::uint32_t hash = name_hash(name);
    if (find(name, hash))
        return false;
    if (entries_.size() >= buckets_.size())
        grow();
    // Taken only after grow(), which replaces the bucket contents and would leave this reference
    // dangling.
    std::uint32_t& head = buckets_[hash % buckets_.size()];
    entries_.push_back({name, hash, head, ref});
    head = static_cast<std::uint32_t>(entries_.size() - 1);
    return true;
}

// Keeps the chains short: twice the buckets once there are as many names as buckets.
void symbol_index::grow()
{
    buckets_.assign(buckets_.size() * 2 + 1, no_entry);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::uint32_t& head = buckets_[entries_[i].hash % buckets_.size()];
        entries_[i].next = head;
        head = i;
    }
}

} // namespace kestrel::linker
