// The index of global names: a chained hash table from name to module index. It holds
// no names of its own: every entry points at a name its caller keeps in place for as
// long as the index lives (the modules' own name stores).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrel::linker {

// Runs over the name's bytes taken as signed 8-bit values, in 32-bit unsigned arithmetic.
std::uint32_t name_hash(std::string_view name);

class symbol_index {
public:
    symbol_index();

    // `name` is NUL-terminated and stays where it is while the index lives. False when
    // the name is present already (the table is left unchanged).
    bool insert(const char* name, std::uint32_t module);
    std::optional<std::uint32_t> find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct entry {
        const char* name;
        std::uint32_t module;
        std::uint32_t next; // index of the next entry of the bucket, or `no_entry`
    };
    static constexpr std::uint32_t no_entry = 0xFFFFFFFF;

    void grow();

    std::vector<std::uint32_t> buckets_;
    std::vector<entry> entries_;
};

} // namespace kestrel::linker
