// The bytes of one segment: maximal runs of stored addresses, keyed by start address.
// Runs never overlap and never touch; addresses no run covers read as 0.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kestrel {

using byte_run_map = std::map<std::uint32_t, std::vector<std::uint8_t>>;

// The run the last store went to, where the next store most likely goes. A copy of a
// store starts without one, since the iterator belongs to the original's map.
struct last_run_hint {
    byte_run_map::iterator run{};
    bool valid = false;
    // Where the run starts, and where the following run starts (2^32 and above: none),
    // so that a byte appended to the run needs no look at the map.
    std::uint64_t start = 0;
    std::uint64_t next_start = 0;

    last_run_hint() = default;
    last_run_hint(const last_run_hint&) noexcept {}
    last_run_hint& operator=(const last_run_hint&) noexcept
    {
        valid = false;
        return *this;
    }
};

// `runs` may be read freely; every change to it goes through store_byte, which keeps
// the hint pointing at a live run.
struct byte_store {
    byte_run_map runs;
    last_run_hint hint;
};

struct run_span {
    std::uint32_t start = 0;
    std::uint32_t length = 0; // 0 when there is no such run
};

void store_byte(byte_store& store, std::uint32_t address, std::uint8_t value);
// Stores `count` bytes from `address` on (wrapping after $FFFFFFFF), exactly as that
// many store_byte calls would. A block appended to a run makes room at once for itself
// and for `room_after` more bytes that the caller is about to append.
void store_bytes(byte_store& store, std::uint32_t address, const std::uint8_t* data, std::size_t count,
                 std::size_t room_after = 0);
std::uint8_t read_byte(const byte_store& store, std::uint32_t address);
// The lowest stored address among the `count` addresses from `address` on (not wrapping);
// false when none of them is stored.
bool first_stored(const byte_store& store, std::uint32_t address, std::size_t count, std::uint32_t& found);
std::uint32_t lowest_address(const byte_store& store); // 0 when empty
std::uint64_t end_address(const byte_store& store);    // one past the highest stored address; 0 when empty
std::vector<std::uint8_t> flatten(const byte_store& store);
std::vector<std::uint8_t> bytes_in_range(const byte_store& store, std::uint32_t start, std::uint32_t length);
// The same into `out`, which holds `length` bytes; addresses without a byte give 0.
void copy_bytes_in_range(const byte_store& store, std::uint32_t start, std::uint32_t length, std::uint8_t* out);
run_span next_run(const byte_store& store, std::uint32_t address);

} // namespace kestrel
