/*
 * Assigns blocks to free areas in two steps. best_fit_packing picks a bin for each size, largest
 * first, and may overfill a bin when nothing fits; lay_out then turns the choices into start
 * addresses in request order and leaves without a place whatever no longer fits its bin.
 */
#include "linker/free_space_map.hpp"

#include <algorithm>
#include <numeric>

namespace kestrel::linker {

std::vector<std::optional<std::size_t>> best_fit_packing(const std::vector<std::uint32_t>& capacities,
                                                         const std::vector<std::uint32_t>& sizes)
{
    std::vector<std::optional<std::size_t>> bin_of_item(sizes.size());
    if (capacities.empty())
        return bin_of_item;

    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort keeps equal sizes in request order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });

    // Bins by (room left, index): the first one with room for an item is the tightest
    // fit, the lowest index among equals. An overfull bin has negative room.
    std::vector<std::int64_t> room(capacities.begin(), capacities.end());
    std::set<std::pair<std::int64_t, std::size_t>> by_room;
    for (std::size_t bin = 0; bin < room.size(); ++bin)
        by_room.insert({room[bin], bin});

    for (std::size_t item : order) {
        const std::int64_t size = sizes[item];
        // Index 0 sorts before any other bin of equal room, so an exact fit is found too. With
        // capacities {100, 60} and sizes {50, 60, 70}, 70 takes bin 0 (30 left), 60 takes bin 1 (0
        // left), and 50 fits nowhere, so it falls to bin 0, whose room becomes -20.
        const auto tightest = by_room.lower_bound({size, 0});
        const std::size_t bin = tightest != by_room.end() ? tightest->second : 0;
        // The set is keyed by room, so the old entry has to go before the room changes.
        by_room.erase({room[bin], bin});
        room[bin] -= size;
        by_room.insert({room[bin], bin});
        bin_of_item[item] = bin;
    }
    return bin_of_item;
}

std::vector<std::optional<bin_place>> lay_out(std::vector<packing_bin> bins,
                                              const std::vector<place_request>& requests)
{
    std::vector<std::uint32_t> capacities;
    capacities.reserve(bins.size());
    for (const packing_bin& bin : bins)
        capacities.push_back(bin.remaining);
    std::vector<std::uint32_t> sizes;
    sizes.reserve(requests.size());
    for (const place_request& request : requests)
        sizes.push_back(request.size);

    const std::vector<std::optional<std::size_t>> bin_of_item = best_fit_packing(capacities, sizes);
    std::vector<std::optional<bin_place>> places(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (!bin_of_item[i] || *bin_of_item[i] >= bins.size())
            continue;
        packing_bin& bin = bins[*bin_of_item[i]];
        // In an overfull bin the earlier requests win: in the example above, 50 is placed first
        // and leaves 50 of bin 0, too little for 70, which stays without a place.
        if (bin.remaining < sizes[i])
            continue;
        places[i] = bin_place{bin.page, bin.start};
        bin.start += sizes[i];
        bin.remaining -= sizes[i];
    }
    return places;
}

} // namespace kestrel::linker
