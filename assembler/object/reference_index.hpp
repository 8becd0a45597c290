// Bookkeeping that lets a scope close find the references it can resolve without
// rescanning every pending reference. The `externals` lists stay the record of the
// references themselves; this index only points into them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace kestrel {

// One entry of a segment's `externals`, by member-order segment number and list index.
struct reference_handle {
    std::uint8_t segment = 0;
    std::uint32_t index = 0;
};

using handles_by_level = std::map<std::uint32_t, std::vector<reference_handle>>;

// References to one name that failed at an earlier close. The name is "dirty" while it
// is defined and has waiters: only then can a close resolve any of them.
struct waiting_references {
    handles_by_level by_level;
    bool dirty = false;
    std::uint32_t dirty_level = 0; // highest waiting level when the name was marked
};

struct reference_index {
    handles_by_level fresh;  // never tried yet, by the level they were made at
    std::unordered_map<std::uint32_t, waiting_references> waiting; // by symbol number
    std::map<std::uint32_t, std::vector<std::uint32_t>> dirty; // symbol numbers by highest waiting level; may hold stale entries
    std::array<std::size_t, 4> registered{}; // externals of each segment already in this index
    std::array<std::vector<std::uint32_t>, 4> chosen; // a close's findings, kept for their room
};

} // namespace kestrel
