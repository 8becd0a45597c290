#include "linker/ips_output.hpp"

#include "common/ips_format.hpp"

#include <algorithm>

namespace kestrel::linker {

namespace {

void put_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value, unsigned count)
{
    for (unsigned i = count; i-- > 0;)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_text(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The records of one module. A record never starts at the offset whose bytes spell
// "EOF": a later piece that would start there starts one byte earlier instead (that byte
// is the module's own). Placement keeps modules from starting there.
void put_module(std::vector<std::uint8_t>& out, std::uint32_t address, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t start = done;
        std::uint32_t offset = (address + static_cast<std::uint32_t>(start)) & IPS_OFFSET_MASK;
        if (offset == IPS_EOF_ADDRESS && start > 0) {
            --start;
            --offset;
        }
        const std::size_t length = std::min<std::size_t>(IPS_MAX_RECORD, bytes.size() - start);
        put_big_endian(out, offset, IPS_ADDRESS_BYTES);
        put_big_endian(out, static_cast<std::uint32_t>(length), IPS_LENGTH_BYTES);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
        done = start + length;
    }
}

} // namespace

std::vector<std::uint8_t> linked_patch(const o65_linker& linker)
{
    std::vector<std::uint8_t> out;
    put_text(out, IPS_HEADER);
    const std::vector<std::uint32_t> addresses = module_addresses(linker);
    for (std::size_t i = 0; i < linker.modules.size(); ++i)
        if (module_fixed(linker, i))
            put_module(out, addresses[i], module_text(linker, i));
    put_text(out, IPS_TRAILER);
    return out;
}

} // namespace kestrel::linker
