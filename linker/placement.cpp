#include "linker/placement.hpp"

#include <algorithm>
#include <map>

namespace kestrel::linker {

namespace {

constexpr std::uint32_t page_count = 64;
constexpr std::uint32_t page_size = 0x10000;
constexpr std::uint32_t cpu_bank_bits = 0xC00000;
constexpr std::uint32_t file_offset_mask = 0x3FFFFF;

// Takes [offset, offset + length) of the image out of the free space, page by page.
void take_file_range(free_space_map& map, std::uint32_t offset, std::uint32_t length)
{
    std::uint64_t at = offset;
    std::uint64_t left = length;
    while (left != 0 && (at >> 16) < page_count) {
        const std::uint32_t in_page = static_cast<std::uint32_t>(at % page_size);
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, page_size - in_page));
        take_space(map, static_cast<std::uint32_t>(at >> 16), in_page, piece);
        at += piece;
        left -= piece;
    }
}

std::vector<place_request> requests_of(const std::vector<std::size_t>& modules, const std::vector<std::uint32_t>& sizes)
{
    std::vector<place_request> requests;
    requests.reserve(modules.size());
    for (std::size_t index : modules)
        requests.push_back({sizes[index]});
    return requests;
}

// Gives every placed module of the list its CPU address; `page` is added to in-page results.
void assign(std::vector<std::optional<std::uint32_t>>& addresses, const std::vector<std::size_t>& modules,
            const std::vector<place_request>& requests, std::uint32_t page)
{
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (requests[i].placed)
            addresses[modules[i]] = cpu_bank_bits | (page << 16) | requests[i].result;
}

} // namespace

void fill_initial_free_space(free_space_map& map)
{
    for (std::uint32_t page = 0; page < page_count; ++page)
        add_free(map, page, 0, page_size);
    take_space(map, 0, 0, 0x8000);
}

std::vector<std::optional<std::uint32_t>> plan_placement(free_space_map& map, const std::vector<std::uint32_t>& sizes,
                                                         const std::vector<link_request>& requests,
                                                         const std::vector<std::uint32_t>& addresses)
{
    const std::size_t count = std::min({sizes.size(), requests.size(), addresses.size()});
    std::vector<std::optional<std::uint32_t>> placed(count);

    for (const auto& entry : map.pages)
        merge_adjacent(map, entry.first);

    std::vector<std::size_t> unconstrained;
    std::map<std::uint32_t, std::vector<std::size_t>> groups;
    std::map<std::uint32_t, std::vector<std::size_t>> pages;
    for (std::size_t i = 0; i < count; ++i) {
        switch (requests[i].kind) {
        case link_kind::none:
            unconstrained.push_back(i);
            break;
        case link_kind::fixed:
            // Fixed modules keep their bytes: nothing else may go over them.
            placed[i] = addresses[i] | cpu_bank_bits;
            take_file_range(map, addresses[i] & file_offset_mask, sizes[i]);
            break;
        case link_kind::group:
            groups[requests[i].value].push_back(i);
            break;
        case link_kind::page:
            pages[requests[i].value].push_back(i);
            break;
        }
    }

    for (const auto& [page, modules] : pages) {
        std::vector<place_request> list = requests_of(modules, sizes);
        organize_in_page(map, list, page);
        assign(placed, modules, list, page);
    }
    for (const auto& [group, modules] : groups) {
        std::vector<place_request> list = requests_of(modules, sizes);
        const group_result outcome = organize_group(map, list);
        assign(placed, modules, list, outcome.page);
    }
    std::vector<place_request> list = requests_of(unconstrained, sizes);
    organize(map, list);
    assign(placed, unconstrained, list, 0);
    return placed;
}

} // namespace kestrel::linker
