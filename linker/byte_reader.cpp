/*
 * Moves one position through a byte vector that the reader only refers to, so the vector must
 * outlive it. Each read checks what is left before touching the bytes, and a shortage goes through
 * fail(), whose constant false lets callers return it directly.
 */
#include "linker/byte_reader.hpp"

#include <algorithm>
#include <iterator>

namespace kestrel::linker {

bool byte_reader::fail()
{
    position_ = bytes_.size();
    cut_short_ = true;
    return false;
}

bool byte_reader::skip(std::size_t count)
{
    // Comparing with what is left, rather than adding to the position, cannot overflow for a huge
    // count.
    if (count > remaining())
        return fail();
    position_ += count;
    return true;
}

bool byte_reader::read_byte(std::uint8_t& value)
{
    if (at_end())
        return fail();
    value = bytes_[position_++];
    return true;
}

bool byte_reader::read_number(unsigned width, std::uint32_t& value)
{
    if (width > remaining())
        return fail();
    value = 0;
    // The lowest byte comes first: 34 12 with width 2 gives $1234.
    for (unsigned i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(bytes_[position_++]) << (8 * i);
    return true;
}

bool byte_reader::read_bytes(std::size_t count, std::vector<std::uint8_t>& out)
{
    const std::size_t taken = std::min(count, remaining());
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(position_);
    out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(taken));
    position_ += taken;
    return taken == count || fail();
}

bool byte_reader::read_name(std::string& name)
{
    name.clear();
    if (at_end())
        return fail();
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto nul = std::find(first, bytes_.end(), std::uint8_t{0});
    name.assign(first, nul);
    // Without a NUL the rest of the input is the name: fail() only marks the shortage, and the
    // read still succeeds.
    if (nul == bytes_.end()) {
        fail();
        return true;
    }
    position_ = static_cast<std::size_t>(std::distance(bytes_.begin(), nul)) + 1;
    return true;
}

} // namespace kestrel::linker
