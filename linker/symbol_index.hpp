// The index of global names: a chained hash table from name to the module (and the entry
// of its symbol table) that defines it. It holds no names of its own: every entry points
// at a name its caller keeps in place for as long as the index lives (the modules' own
// name stores).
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

    // `name` is NUL-terminated and stays where it is while the index lives. False when
    // the name is present already (the table is left unchanged).
    bool insert(const char* name, global_ref ref);
    std::optional<global_ref> find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct entry {
        const char* name;
        std::uint32_t hash; // of the name, so that most other names are passed over unread
        std::uint32_t next; // index of the next entry of the bucket, or `no_entry`
        global_ref ref;
    };
    static constexpr std::uint32_t no_entry = 0xFFFFFFFF;

    std::optional<global_ref> find(std::string_view name, std::uint32_t hash) const;
    void grow();

    std::vector<std::uint32_t> buckets_;
    std::vector<entry> entries_;
};

} // namespace kestrel::linker
