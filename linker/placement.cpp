/*
 * Hands out the map's free space to modules and turns the results into CPU addresses. Ranges of
 * the file are cut at bank borders first, because the map is given its space bank by bank.
 * plan_placement sorts module indexes by kind of request, passes a list of sizes to the organize
 * functions, and reads the places they chose back through assign. The map is shared by all these
 * steps and changes as they run, so it must be filled before planning starts.
 */
#include "linker/placement.hpp"

#include <algorithm>
#include <map>

namespace kestrel::linker {

namespace {

// Calls `piece(bank, in-bank offset, length)` for the parts of [offset, offset + length)
// of the image, bank by bank; what lies past the image is left out.
template <typename piece_function>
void for_each_bank_piece(const rom_mapping& mapping, std::uint32_t offset, std::uint32_t length, piece_function piece)
{
    // Both counters are 64 bits wide, so an offset close to the 32-bit limit cannot wrap round to
    // the start of the image.
    std::uint64_t at = offset;
    std::uint64_t left = length;
    while (left != 0 && at < rom_image_size(mapping)) {
        const auto in_bank = static_cast<std::uint32_t>(at % mapping.bank_size);
        // A piece ends at its bank's end at the latest. With banks of $10000 bytes, offset $1FFF0
        // and length $20 give (1, $FFF0, $10) and then (2, 0, $10).
        const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, mapping.bank_size - in_bank));
        piece(static_cast<std::uint32_t>(at / mapping.bank_size), in_bank, size);
        at += size;
        left -= size;
    }
}

std::vector<place_request> requests_of(const std::vector<std::size_t>& modules, const std::vector<std::uint32_t>& sizes)
{
    // Requests keep the order of `modules`, since assign pairs the two lists by position.
    std::vector<place_request> requests;
    requests.reserve(modules.size());
    for (std::size_t index : modules)
        requests.push_back({sizes[index]});
    return requests;
}

// Gives every placed module of the list its CPU address. A result is an in-page offset,
// with the page in its upper half when placed over all pages; `page` is added to it.
void assign(const rom_mapping& mapping, std::vector<std::optional<std::uint32_t>>& addresses,
            const std::vector<std::size_t>& modules, const std::vector<place_request>& requests, std::uint32_t page)
{
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (!requests[i].placed)
            continue;
        const std::uint32_t result = requests[i].result;
        // With page 0 and banks of $10000 bytes, a result of $00028000 means bank 2, in-page
        // offset $8000, and so file offset $28000.
        const std::uint32_t bank = page + (result >> 16);
        addresses[modules[i]] = cpu_address_of(mapping, bank * mapping.bank_size + (result & 0xFFFF));
    }
}

} // namespace

void fill_initial_free_space(free_space_map& map)
{
    // Adding comes before taking: the other way round, the reserved bytes would become free again.
    add_file_range(map, 0, rom_image_size(map.mapping));
    take_file_range(map, 0, map.mapping.low_reserved);
}

void add_file_range(free_space_map& map, std::uint32_t offset, std::uint32_t length)
{
    for_each_bank_piece(map.mapping, offset, length, [&map](std::uint32_t bank, std::uint32_t begin, std::uint32_t size) {
        add_free(map, bank, begin, size);
    });
}

void take_file_range(free_space_map& map, std::uint32_t offset, std::uint32_t length)
{
    for_each_bank_piece(map.mapping, offset, length, [&map](std::uint32_t bank, std::uint32_t begin, std::uint32_t size) {
        take_space(map, bank, begin, size);
    });
}

std::vector<std::optional<std::uint32_t>> plan_placement(free_space_map& map, const std::vector<std::uint32_t>& sizes,
                                                         const std::vector<link_request>& requests,
                                                         const std::vector<std::uint32_t>& addresses)
{
    // The shortest list sets the number of modules, so no index below runs past any of the three.
    const std::size_t count = std::min({sizes.size(), requests.size(), addresses.size()});
    std::vector<std::optional<std::uint32_t>> placed(count);

    for (const auto& entry : map.pages)
        merge_adjacent(map, entry.first);

    std::vector<std::size_t> unconstrained;
    // Ordered maps make the pages and groups come up by ascending number, so equal input is
    // planned in the same order.
    std::map<std::uint32_t, std::vector<std::size_t>> groups;
    std::map<std::uint32_t, std::vector<std::size_t>> pages;
    for (std::size_t i = 0; i < count; ++i) {
        switch (requests[i].kind) {
        case link_kind::none:
            unconstrained.push_back(i);
            break;
        case link_kind::fixed:
            // Fixed modules keep their bytes: nothing else may go over them. Their
            // addresses are file offsets.
            placed[i] = cpu_address_of(map.mapping, fold_file_offset(map.mapping, addresses[i]));
            take_file_range(map, fold_file_offset(map.mapping, addresses[i]), sizes[i]);
            break;
        case link_kind::group:
            groups[requests[i].value].push_back(i);
            break;
        case link_kind::page:
            pages[requests[i].value].push_back(i);
            break;
        }
    }

    // Page-bound modules have the least choice, and anything placed earlier could use up their
    // page.
    for (const auto& [page, modules] : pages) {
        std::vector<place_request> list = requests_of(modules, sizes);
        organize_in_page(map, list, page);
        assign(map.mapping, placed, modules, list, page);
    }
    for (const auto& [group, modules] : groups) {
        std::vector<place_request> list = requests_of(modules, sizes);
        // One page serves the whole group. It counts only for requests marked as placed, as assign
        // skips the rest.
        const group_result outcome = organize_group(map, list);
        assign(map.mapping, placed, modules, list, outcome.page);
    }
    std::vector<place_request> list = requests_of(unconstrained, sizes);
    organize(map, list);
    assign(map.mapping, placed, unconstrained, list, 0);
    return placed;
}

} // namespace kestrel::linker
