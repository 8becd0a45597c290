#include "assembler/object/byte_store.hpp"

#include <algorithm>

namespace kestrel {

namespace {

std::uint64_t run_end(byte_run_map::const_iterator run)
{
    return std::uint64_t{run->first} + run->second.size();
}

// The run that covers `address`, or the end iterator when no run does.
byte_run_map::const_iterator run_covering(const byte_run_map& runs, std::uint32_t address)
{
    auto after = runs.upper_bound(address);
    if (after == runs.begin())
        return runs.end();
    auto run = std::prev(after);
    return address < run_end(run) ? run : runs.end();
}

// Appends every following run that touches `run` to it, so runs stay maximal.
void merge_following(byte_run_map& runs, byte_run_map::iterator run)
{
    if (run == std::prev(runs.end()))
        return; // the last run: nothing follows (the common case of a segment written in order)
    for (auto next = std::next(run); next != runs.end() && next->first == run_end(run); next = std::next(run)) {
        std::vector<std::uint8_t>& bytes = run->second;
        bytes.insert(bytes.end(), next->second.begin(), next->second.end());
        runs.erase(next);
    }
}

} // namespace

namespace {

// Overwrites or appends when `run` covers `address` or ends right before it.
bool store_in_run(byte_run_map& runs, byte_run_map::iterator run, std::uint32_t address, std::uint8_t value)
{
    if (address < run->first)
        return false;
    const std::uint64_t offset = address - run->first;
    std::vector<std::uint8_t>& bytes = run->second;
    if (offset < bytes.size()) {
        bytes[offset] = value;
        return true;
    }
    if (offset == bytes.size()) {
        // Appending at the end of a run. std::vector grows geometrically, so a segment
        // written front to back costs amortised O(1) per byte.
        bytes.push_back(value);
        merge_following(runs, run);
        return true;
    }
    return false;
}

} // namespace

namespace {

void aim_hint(byte_store& store, byte_run_map::iterator run)
{
    store.hint.run = run;
    store.hint.valid = true;
    store.hint.start = run->first;
    const auto next = std::next(run);
    store.hint.next_start = next == store.runs.end() ? std::uint64_t{1} << 32 : next->first;
}

// The store into the run before, or the start of a new run.
void store_slowly(byte_store& store, std::uint32_t address, std::uint8_t value)
{
    byte_run_map& runs = store.runs;
    // Only runs after the one written are ever merged away, so the hint stays live.
    if (store.hint.valid && store_in_run(runs, store.hint.run, address, value)) {
        aim_hint(store, store.hint.run);
        return;
    }
    auto after = runs.upper_bound(address);
    if (after != runs.begin()) {
        auto run = std::prev(after);
        if (store_in_run(runs, run, address, value)) {
            aim_hint(store, run);
            return;
        }
    }
    auto run = runs.emplace_hint(after, address, std::vector<std::uint8_t>{value});
    merge_following(runs, run);
    aim_hint(store, run);
}

} // namespace

void store_byte(byte_store& store, std::uint32_t address, std::uint8_t value)
{
    // The common case: the byte goes into the run last written, or right after it
    // without touching the run that follows.
    if (store.hint.valid && address >= store.hint.start) {
        std::vector<std::uint8_t>& bytes = store.hint.run->second;
        const std::uint64_t offset = address - store.hint.start;
        if (offset < bytes.size()) {
            bytes[offset] = value;
            return;
        }
        if (offset == bytes.size() && address + std::uint64_t{1} < store.hint.next_start) {
            bytes.push_back(value);
            return;
        }
    }
    store_slowly(store, address, value);
}

void store_bytes(byte_store& store, std::uint32_t address, const std::uint8_t* data, std::size_t count,
                 std::size_t room_after)
{
    if (count == 0)
        return;
    store_byte(store, address, data[0]); // aims the hint at the run that holds the address
    std::vector<std::uint8_t>& bytes = store.hint.run->second;
    const std::size_t wanted = bytes.size() + count - 1 + room_after;
    if (store.hint.start + bytes.size() == std::uint64_t{address} + 1 && bytes.capacity() < wanted)
        bytes.reserve(wanted);
    for (std::size_t i = 1; i < count; ++i)
        store_byte(store, static_cast<std::uint32_t>(address + i), data[i]);
}

std::uint8_t read_byte(const byte_store& store, std::uint32_t address)
{
    auto run = run_covering(store.runs, address);
    if (run == store.runs.end())
        return 0;
    return run->second[address - run->first];
}

bool first_stored(const byte_store& store, std::uint32_t address, std::size_t count, std::uint32_t& found)
{
    if (count == 0)
        return false;
    if (run_covering(store.runs, address) != store.runs.end()) {
        found = address;
        return true;
    }
    const auto next = store.runs.upper_bound(address);
    if (next == store.runs.end() || next->first - std::uint64_t{address} >= count)
        return false;
    found = next->first;
    return true;
}

std::uint32_t lowest_address(const byte_store& store)
{
    return store.runs.empty() ? 0 : store.runs.begin()->first;
}

std::uint64_t end_address(const byte_store& store)
{
    return store.runs.empty() ? 0 : run_end(std::prev(store.runs.end()));
}

std::vector<std::uint8_t> flatten(const byte_store& store)
{
    const std::uint64_t low = lowest_address(store);
    std::vector<std::uint8_t> image(end_address(store) - low, 0);
    for (const auto& [start, bytes] : store.runs)
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(start - low));
    return image;
}

std::vector<std::uint8_t> bytes_in_range(const byte_store& store, std::uint32_t start, std::uint32_t length)
{
    std::vector<std::uint8_t> out(length, 0);
    copy_bytes_in_range(store, start, length, out.data());
    return out;
}

void copy_bytes_in_range(const byte_store& store, std::uint32_t start, std::uint32_t length, std::uint8_t* out)
{
    std::fill(out, out + length, std::uint8_t{0});
    const std::uint64_t range_end = std::uint64_t{start} + length;
    auto run = store.runs.upper_bound(start);
    if (run != store.runs.begin())
        run = std::prev(run);
    for (; run != store.runs.end() && run->first < range_end; ++run) {
        const std::uint64_t from = std::max<std::uint64_t>(run->first, start);
        const std::uint64_t to = std::min(run_end(run), range_end);
        if (from >= to)
            continue;
        const auto source = run->second.begin() + static_cast<std::ptrdiff_t>(from - run->first);
        std::copy(source, source + static_cast<std::ptrdiff_t>(to - from), out + (from - start));
    }
}

run_span next_run(const byte_store& store, std::uint32_t address)
{
    auto run = store.runs.lower_bound(address);
    if (run == store.runs.end())
        return {};
    // Only a run covering all 2^32 addresses could be longer; it reports the largest length.
    const std::uint64_t size = run->second.size();
    return {run->first, static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX))};
}

} // namespace kestrel
