// The free space of the 64 pages of the image, as intervals of in-page offsets, and the
// best-fit packing that places modules into it.
#pragma once

#include "common/diagnostics.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kestrel::linker {

// [begin, end) of in-page offsets.
using interval = std::pair<std::uint32_t, std::uint32_t>;

struct free_space_map {
    explicit free_space_map(diagnostics& sink) : diag(sink) {}

    diagnostics& diag;
    std::map<std::uint32_t, std::set<interval>> pages;
    bool quiet = false; // set while a group tries pages: no messages then
};

// One past the last offset of a page: the result of a request that could not be placed.
inline constexpr std::uint32_t not_placed = 0x10000;

struct place_request {
    std::uint32_t size = 0;
    std::uint32_t result = not_placed; // in-page offset, or (page << 16) | offset for `organize`
};

void add_free(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length);
void take_space(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length);
void merge_adjacent(free_space_map& map, std::uint32_t page);

// The bin of each item (by input position); nullopt when there are no bins.
std::vector<std::optional<std::size_t>> best_fit_packing(const std::vector<std::uint32_t>& capacities,
                                                         const std::vector<std::uint32_t>& sizes);

// Each gives true when a request failed.
bool organize(free_space_map& map, std::vector<place_request>& requests);
bool organize_in_page(free_space_map& map, std::vector<place_request>& requests, std::uint32_t page);

struct group_result {
    bool failed = false;
    std::uint32_t page = 0;
};
group_result organize_group(free_space_map& map, std::vector<place_request>& requests);

} // namespace kestrel::linker
