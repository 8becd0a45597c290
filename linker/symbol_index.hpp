// The index of global names: a chained hash table from name to the module (and the entry
// of its symbol table) that defines it. It holds no names of its own: an entry refers to
// the global, and the caller's `name_of` gives the global's name (kept by the modules,
// in place for as long as the index lives).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrel::linker {

// Runs over the name's bytes taken as signed 8-bit values, in 32-bit unsigned arithmetic.
std::uint32_t name_hash(std::string_view name);

// Where a global is defined: the module's index and the entry of its symbol table.
struct global_ref {
    std::uint32_t module = 0;
    std::uint32_t symbol = 0;
};

class symbol_index {
public:
    symbol_index();

    // `name_of(global_ref)` gives the name of an entry. False when the name is present
    // already (the table is left unchanged).
    template <typename NameOf>
    bool insert(std::string_view name, global_ref ref, NameOf&& name_of);
    template <typename NameOf>
    std::optional<global_ref> find(std::string_view name, NameOf&& name_of) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct entry {
        std::uint32_t hash; // of the name, so that most other names are passed over unread
        std::uint32_t next; // index of the next entry of the bucket, or `no_entry`
        global_ref ref;
    };
    static constexpr std::uint32_t no_entry = 0xFFFFFFFF;

    template <typename NameOf>
    std::optional<global_ref> find(std::string_view name, std::uint32_t hash, NameOf& name_of) const;
    void add(std::uint32_t hash, global_ref ref);
    void grow();

    std::vector<std::uint32_t> buckets_;
    std::vector<entry> entries_;
};

template <typename NameOf>
std::optional<global_ref> symbol_index::find(std::string_view name, std::uint32_t hash, NameOf& name_of) const
{
    for (std::uint32_t at = buckets_[hash % buckets_.size()]; at != no_entry; at = entries_[at].next)
        if (entries_[at].hash == hash && name_of(entries_[at].ref) == name)
            return entries_[at].ref;
    return std::nullopt;
}

template <typename NameOf>
std::optional<global_ref> symbol_index::find(std::string_view name, NameOf&& name_of) const
{
    return find(name, name_hash(name), name_of);
}

template <typename NameOf>
bool symbol_index::insert(std::string_view name, global_ref ref, NameOf&& name_of)
{
    const std::uint32_t hash = name_hash(name);
    if (find(name, hash, name_of))
        return false;
    add(hash, ref);
    return true;
}

} // namespace kestrel::linker
