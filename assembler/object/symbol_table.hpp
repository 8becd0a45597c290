// Every name the object has met in a pass, kept once: a label defined under it lives in
// its entry, and references name it by its number. Entries are never removed before the
// next start_pass, so a number stays valid for the whole pass and a name is hashed and
// compared once, when it is looked up.
#pragma once

#include "common/o65_format.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

using scope_key = std::uint32_t;
using symbol_id = std::uint32_t;
inline constexpr symbol_id NO_SYMBOL = UINT32_MAX;

struct symbol {
    std::string name;
    std::size_t hash = 0;
    // The label of this name, while `defined`. Names are unique over the whole object,
    // so one entry holds what a definition says.
    bool defined = false;
    // Cleared by a definition; set again when a reference is resolved to the label or
    // its scope is discarded. forget_label leaves it as it is.
    bool used = true;
    segment_id segment = segment_id::text; // whose label table lists it
    // What the value counts from: a segment's address (mostly `segment` itself), or
    // segment_id::absolute for a constant. References to it are relocated by this.
    segment_id base = segment_id::text;
    scope_key key = 0;
    std::uint32_t value = 0;
    std::uint32_t slot = 0; // position in its segment's list for `key`
};

class symbol_table {
public:
    // The number of `name`, entered when it is new.
    symbol_id intern(std::string_view name);
    // NO_SYMBOL when the name was never entered.
    symbol_id find(std::string_view name) const;

    symbol& operator[](symbol_id id) { return symbols_[id]; }
    const symbol& operator[](symbol_id id) const { return symbols_[id]; }
    const std::string& name(symbol_id id) const { return symbols_[id].name; }
    std::size_t size() const { return symbols_.size(); }
    // The length of every name entered, together.
    std::uint64_t name_bytes() const { return name_bytes_; }

    std::size_t defined_count = 0; // entries that are `defined`, kept by the label operations

private:
    std::size_t probe_start(std::size_t hash) const { return hash & (slots_.size() - 1); }
    void grow();

    std::deque<symbol> symbols_; // a deque: entries never move, so references to them stay valid
    // Open addressing with linear probing, a power of two long. A slot holds the number of
    // its entry in the low half and the high half of the name's hash in the high half, so
    // that a probe reads an entry only when the hashes agree; EMPTY_SLOT when unused.
    std::vector<std::uint64_t> slots_;
    std::uint64_t name_bytes_ = 0;
    static constexpr std::uint64_t EMPTY_SLOT = UINT64_MAX;
};

} // namespace kestrel
