// A bounds-checked read cursor over bytes held in memory. A read that needs more bytes
// than are left fails, moves the cursor to the end and marks the input as cut short, so
// every later read fails too: past its end the input has simply ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::linker {

class byte_reader {
public:
    explicit byte_reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }
    bool at_end() const { return position_ == bytes_.size(); }
    // Whether some read asked for more than the input held.
    bool cut_short() const { return cut_short_; }

    bool skip(std::size_t count);
    bool read_byte(std::uint8_t& value);
    // A little-endian number of 1 to 4 bytes.
    bool read_number(unsigned width, std::uint32_t& value);
    // Appends up to `count` bytes to `out`; fails (after appending what is there) when
    // fewer are left.
    bool read_bytes(std::size_t count, std::vector<std::uint8_t>& out);
    // A NUL-terminated text; the end of the input also ends it (and counts as cut short).
    // Fails only when no byte at all is left.
    bool read_name(std::string& name);

private:
    bool fail();

    const std::vector<std::uint8_t>& bytes_;
    std::size_t position_ = 0;
    bool cut_short_ = false;
};

} // namespace kestrel::linker
