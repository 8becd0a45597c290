#include "linker/free_space_map.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kestrel::linker {

namespace {

// One past the last byte of [begin, begin + length), kept inside the offset range.
std::uint32_t end_of(std::uint32_t begin, std::uint32_t length)
{
    const std::uint64_t end = std::uint64_t{begin} + length;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max()));
}

void change_free_bytes(free_space_map& map, std::uint32_t page, std::int64_t delta)
{
    std::uint64_t& total = map.free_bytes[page];
    map.pages_by_free_bytes.erase({total, page});
    total = static_cast<std::uint64_t>(static_cast<std::int64_t>(total) + delta);
    map.pages_by_free_bytes.insert({total, page});
}

std::set<interval>& page_entry(free_space_map& map, std::uint32_t page)
{
    auto [it, created] = map.pages.try_emplace(page);
    if (created)
        change_free_bytes(map, page, 0);
    return it->second;
}

// Removes [begin, end) from the intervals of one page; gives the number of bytes removed.
std::uint64_t cut_out(std::set<interval>& intervals, std::uint32_t begin, std::uint32_t end)
{
    if (begin >= end)
        return 0;
    auto it = intervals.lower_bound({begin, 0});
    if (it != intervals.begin() && std::prev(it)->second > begin)
        --it;
    std::uint64_t removed = 0;
    while (it != intervals.end() && it->first < end) {
        const interval whole = *it;
        it = intervals.erase(it);
        removed += std::min(whole.second, end) - std::max(whole.first, begin);
        if (whole.first < begin)
            intervals.insert({whole.first, begin});
        if (end < whole.second)
            it = intervals.insert({end, whole.second}).first;
    }
    return removed;
}

std::vector<packing_bin> bins_of_page(std::uint32_t page, const std::set<interval>& intervals)
{
    std::vector<packing_bin> bins;
    bins.reserve(intervals.size());
    for (const interval& free : intervals)
        bins.push_back({page, free.first, free.second - free.first});
    return bins;
}

std::uint64_t total_size(const std::vector<place_request>& requests)
{
    std::uint64_t total = 0;
    for (const place_request& request : requests)
        total += request.size;
    return total;
}

// Lays the requests out in the bins and takes the space each placed one uses out of the
// map. Results are in-page offsets, or (page << 16) | offset with `page_in_result`.
bool allocate(free_space_map& map, std::vector<packing_bin> bins, std::vector<place_request>& requests,
              bool page_in_result)
{
    const std::vector<std::optional<bin_place>> places = lay_out(std::move(bins), requests);
    bool failed = false;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        place_request& request = requests[i];
        request.placed = places[i].has_value();
        if (!request.placed) {
            request.result = not_placed;
            failed = true;
            continue;
        }
        const bin_place& place = *places[i];
        take_space(map, place.page, place.offset, request.size);
        request.result = page_in_result ? (place.page << 16) | place.offset : place.offset;
    }
    return failed;
}

// Whether every request would be placed in the page; nothing is changed or printed.
bool page_takes_all(const free_space_map& map, std::uint32_t page, const std::vector<place_request>& requests)
{
    const std::vector<std::optional<bin_place>> places = lay_out(bins_of_page(page, map.pages.at(page)), requests);
    return std::all_of(places.begin(), places.end(), [](const auto& place) { return place.has_value(); });
}

unsigned long long printable(std::uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

} // namespace

void add_free(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length)
{
    std::set<interval>& intervals = page_entry(map, page);
    const std::uint32_t end = end_of(begin, length);
    if (begin >= end)
        return;
    take_space(map, page, begin, length);
    change_free_bytes(map, page, std::int64_t{end} - begin);

    // Only the neighbours of the new interval can touch it: join them on the spot.
    interval joined{begin, end};
    auto next = intervals.lower_bound(joined);
    if (next != intervals.end() && next->first == end) {
        joined.second = next->second;
        next = intervals.erase(next);
    }
    if (next != intervals.begin() && std::prev(next)->second == begin) {
        joined.first = std::prev(next)->first;
        intervals.erase(std::prev(next));
    }
    intervals.insert(joined);
}

void take_space(free_space_map& map, std::uint32_t page, std::uint32_t begin, std::uint32_t length)
{
    auto found = map.pages.find(page);
    if (found == map.pages.end())
        return;
    // Removing space leaves a gap at both ends, so it never makes two intervals touch.
    const std::uint64_t removed = cut_out(found->second, begin, end_of(begin, length));
    if (removed != 0)
        change_free_bytes(map, page, -static_cast<std::int64_t>(removed));
}

void merge_adjacent(free_space_map& map, std::uint32_t page)
{
    auto found = map.pages.find(page);
    if (found == map.pages.end())
        return;
    std::set<interval>& intervals = found->second;
    for (auto it = intervals.begin(); it != intervals.end();) {
        auto next = std::next(it);
        if (next != intervals.end() && it->second == next->first) {
            const interval joined{it->first, next->second};
            intervals.erase(next);
            it = intervals.insert(intervals.erase(it), joined);
        } else {
            it = next;
        }
    }
}

bool organize(free_space_map& map, std::vector<place_request>& requests)
{
    std::vector<packing_bin> bins;
    std::uint64_t free = 0;
    for (const auto& [page, intervals] : map.pages) {
        for (const packing_bin& bin : bins_of_page(page, intervals))
            bins.push_back(bin);
        free += map.free_bytes[page];
    }
    const std::uint64_t requested = total_size(requests);
    if (free < requested && !map.quiet)
        report_error(map.diag, "ERROR: No %llu bytes of space available (only %llu there)!\n", printable(requested),
                     printable(free));

    const bool failed = allocate(map, std::move(bins), requests, true);
    if (failed && !map.quiet)
        report_error(map.diag, "ERROR: Organization failed\n");
    return failed;
}

bool organize_in_page(free_space_map& map, std::vector<place_request>& requests, std::uint32_t page)
{
    const auto found = map.pages.find(page);
    if (found == map.pages.end()) {
        if (!map.quiet)
            report_error(map.diag, "ERROR: Page %02X is totally empty.\n", page);
        for (place_request& request : requests) {
            request.result = not_placed;
            request.placed = false;
        }
        return true;
    }

    const std::uint64_t requested = total_size(requests);
    const std::uint64_t free = map.free_bytes[page];
    if (free < requested && !map.quiet)
        report_error(map.diag, "ERROR: Page %02X doesn't have %llu bytes of space (only %llu there)!\n", page,
                     printable(requested), printable(free));

    const bool failed = allocate(map, bins_of_page(page, found->second), requests, false);
    if (failed && !map.quiet)
        report_error(map.diag, "ERROR: Organization to page %02X failed\n", page);
    return failed;
}

group_result organize_group(free_space_map& map, std::vector<place_request>& requests)
{
    // The page a group fills most tightly is the one with the least free space that takes
    // the whole group, the lowest page among equals: a page with less free space than the
    // group needs cannot take it, so trying pages by ascending free space (then page),
    // from the first with enough, the first that takes the group is the one.
    const std::uint64_t requested = total_size(requests);
    std::optional<std::uint32_t> best;
    for (auto it = map.pages_by_free_bytes.lower_bound({requested, 0}); it != map.pages_by_free_bytes.end(); ++it) {
        if (page_takes_all(map, it->second, requests)) {
            best = it->second;
            break;
        }
    }

    const std::uint32_t last_page = map.mapping.bank_count - 1;
    if (!best)
        report_warning(map.diag, "Warning: All pages seem to be too small\n");
    const std::uint32_t page = best.value_or(last_page);
    return {organize_in_page(map, requests, page), page};
}

} // namespace kestrel::linker
