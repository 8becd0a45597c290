// The free space of the banks ("pages") of the image, as intervals of in-page offsets,
// and the best-fit packing that places modules into it.
#pragma once

#include "common/diagnostics.hpp"
#include "common/rom_mapping.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kestrel::linker {

// [begin, end) of in-page offsets.
using interval = std::pair<std::uint32_t, std::uint32_t>;

// Change `pages` only through add_free and take_space: they keep the free totals with it.
struct free_space_map {
    explicit free_space_map(diagnostics& sink, const rom_mapping& layout = HIROM_MAPPING)
        : diag(sink), mapping(layout)
    {
    }

    diagnostics& diag;
    rom_mapping mapping; // the banks the pages are
    std::map<std::uint32_t, std::set<interval>> pages;
    bool quiet = false; // set while a group tries pages: no messages then

    // The free bytes of every page in `pages`, and the same as (free bytes, page) in
    // ascending order, so that the page a group fills most tightly is found at once.
    std::map<std::uint32_t, std::uint64_t> free_bytes;
    std::set<std::pair<std::uint64_t, std::uint32_t>> pages_by_free_bytes;
};

// One past the last offset of a page: the result of a request that could not be placed.
inline constexpr std::uint32_t not_placed = 0x10000;

struct place_request {
    std::uint32_t size = 0;
    std::uint32_t result = not_placed; // in-page offset, or (page << 16) | offset for `organize`
    // Whether `result` holds a place: over all pages, page $01 offset 0 is $10000 too.
    bool placed = false;
};

void add_free(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length);
void take_space(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length);
void merge_adjacent(free_space_map& map, std::uint32_t page);

// The bin of each item (by input position); nullopt when there are no bins. Items are
// packed largest first, items of equal size in input order.
std::vector<std::optional<std::size_t>> best_fit_packing(const std::vector<std::uint32_t>& capacities,
                                                         const std::vector<std::uint32_t>& sizes);

// A free interval taken as a bin: its page, where its unused part starts, and how long that is.
struct packing_bin {
    std::uint32_t page = 0;
    std::uint32_t start = 0;
    std::uint32_t remaining = 0;
};

struct bin_place {
    std::uint32_t page = 0;
    std::uint32_t offset = 0;
};

// Packs the requests into the bins and lays them out in request order: requests that
// share a bin lie back to back from its start. nullopt for a request that got no bin or
// does not fit into what its bin has left. The map is not touched.
std::vector<std::optional<bin_place>> lay_out(std::vector<packing_bin> bins,
                                              const std::vector<place_request>& requests);

// Each gives true when a request failed.
bool organize(free_space_map& map, std::vector<place_request>& requests);
bool organize_in_page(free_space_map& map, std::vector<place_request>& requests, std::uint32_t page);

struct group_result {
    bool failed = false;
    std::uint32_t page = 0;
};
group_result organize_group(free_space_map& map, std::vector<place_request>& requests);

} // namespace kestrel::linker
