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

// Byte by byte: the header and the trailer are a few bytes, and a range insert of them
// makes GCC's link-time optimiser warn of an overflow it cannot rule out.
void put_text(std::vector<std::uint8_t>& out, std::string_view text)
{
    for (const char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
}

// The records of one module, each as long as a record can be. Offsets are folded onto
// the 4 MiB image, so none can be the offset $454F46 whose bytes spell "EOF".
void put_module(std::vector<std::uint8_t>& out, std::uint32_t file_offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t start = done;
        const std::uint32_t offset = (file_offset + static_cast<std::uint32_t>(start)) & IPS_OFFSET_MASK;
        const std::size_t length = std::min<std::size_t>(IPS_MAX_RECORD, bytes.size() - start);
        put_big_endian(out, offset, IPS_ADDRESS_BYTES);
        put_big_endian(out, static_cast<std::uint32_t>(length), IPS_LENGTH_BYTES);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
        done = start + length;
    }
}

} // namespace

std::vector<linked_block> linked_blocks(const o65_linker& linker, const rom_mapping& mapping)
{
    std::vector<linked_block> blocks;
    const std::vector<std::uint32_t> addresses = module_addresses(linker);
    for (std::size_t i = 0; i < linker.modules.size(); ++i)
        if (module_fixed(linker, i) && !module_bytes(linker, i).empty())
            blocks.push_back({file_offset_of(mapping, addresses[i]), module_bytes(linker, i)});
    return blocks;
}

std::vector<std::uint8_t> linked_patch(const o65_linker& linker, const rom_mapping& mapping)
{
    const std::vector<linked_block> blocks = linked_blocks(linker, mapping);
    // The patch is as large as all modules' bytes together: sized once, not grown.
    std::size_t size = IPS_HEADER.size() + IPS_TRAILER.size();
    for (const linked_block& block : blocks) {
        const std::size_t bytes = block.bytes.size();
        size += bytes + (bytes + IPS_MAX_RECORD - 1) / IPS_MAX_RECORD * (IPS_ADDRESS_BYTES + IPS_LENGTH_BYTES);
    }
    std::vector<std::uint8_t> out;
    out.reserve(size);
    put_text(out, IPS_HEADER);
    for (const linked_block& block : blocks)
        put_module(out, block.file_offset, block.bytes);
    put_text(out, IPS_TRAILER);
    return out;
}

} // namespace kestrel::linker
