/*
 * Builds the cartridge image around the linked modules. A starting_image is loaded and sized
 * first, the free space is then derived from it, and after placement the linked blocks are copied
 * in. Its `sized` flag links these steps: a known size limits the free space beforehand, while an
 * unknown one lets the image grow to fit its blocks afterwards. The copier header stays apart
 * until the end, so file offsets count from the first ROM byte.
 */
#include "linker/rom_image.hpp"

#include "linker/file_bytes.hpp"
#include "linker/ips_output.hpp"
#include "linker/placement.hpp"
#include "linker/rom_checksum.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace kestrel::linker {

namespace {

// The runs of at least `length` bytes of `fill` in the mapped part of the ROM.
void add_fill_runs(free_space_map& map, std::span<const std::uint8_t> rom, std::uint8_t fill, std::uint32_t length)
{
    // Bytes past the mapped part are not searched, which also keeps the offsets below within 32
    // bits.
    const std::size_t mapped = std::min<std::size_t>(rom.size(), rom_image_size(map.mapping));
    for (std::size_t at = 0; at < mapped;) {
        if (rom[at] != fill) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < mapped && rom[at] == fill)
            ++at;
        // A run of exactly `length` bytes counts. With fill $FF and length 4, the bytes 00 FF FF
        // FF FF 12 give start 1 and end 5, so four bytes at offset 1 become free.
        if (at - start >= length)
            add_file_range(map, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start));
    }
}

bool read_base_rom(const std::string& name, starting_image& image, diagnostics& diag)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        report_system_error(diag, severity::error, name.c_str());
        return false;
    }
    // Base ROMs are read within the bound of every input: no cartridge comes near it.
    const file_read_result result = read_whole_file(file, image.rom);
    // Reported before the file is closed, because fclose may change errno.
    if (result == file_read_result::failed)
        report_system_error(diag, severity::error, name.c_str());
    std::fclose(file);
    if (result == file_read_result::too_large)
        report_error(diag, "Error: %s: larger than %u MiB, more than any ROM image holds\n", name.c_str(),
                     MAX_INPUT_MIB);
    if (result != file_read_result::complete)
        return false;
    // A file of $80200 bytes leaves 512 over and loses its first 512 bytes. A file of just 512
    // bytes is all header, which leaves the ROM empty for the test below.
    if (image.rom.size() % copier_header_unit == copier_header_size) {
        image.copier_header.assign(image.rom.begin(), image.rom.begin() + copier_header_size);
        image.rom.erase(image.rom.begin(), image.rom.begin() + copier_header_size);
    }
    if (image.rom.empty()) {
        report_error(diag, "Error: Base ROM '%s' holds no ROM bytes\n", name.c_str());
        return false;
    }
    return true;
}

// One past the last byte the link writes into the image, the checksum's header included.
std::uint64_t written_end(const std::vector<linked_block>& blocks, const rom_settings& settings)
{
    // Without a checksum or blocks this is 0, and the caller raises it to the smallest image.
    std::uint64_t end = settings.checksum ? settings.mapping.header_offset + ROM_HEADER_AREA_SIZE : 0;
    for (const linked_block& block : blocks)
        end = std::max<std::uint64_t>(end, std::uint64_t{block.file_offset} + block.bytes.size());
    return end;
}

} // namespace

bool prepare_starting_image(const rom_settings& settings, starting_image& image, diagnostics& diag)
{
    if (!settings.base_name.empty()) {
        if (!read_base_rom(settings.base_name, image, diag))
            return false;
        image.sized = true;
    }
    if (settings.size) {
        if (*settings.size < image.rom.size()) {
            report_error(diag, "Error: --image-size %u is smaller than the base ROM (%zu bytes)\n", *settings.size,
                         image.rom.size());
            return false;
        }
        // Without a base the ROM is still empty here, so this makes the whole blank image.
        image.rom.resize(*settings.size, settings.fill);
        image.sized = true;
    }
    return true;
}

void fill_free_space(free_space_map& map, const rom_settings& settings, const starting_image& image)
{
    if (settings.free.empty() && !settings.free_run_length)
        fill_initial_free_space(map);
    for (const file_range& range : settings.free)
        add_file_range(map, range.offset, range.length);
    if (settings.free_run_length)
        add_fill_runs(map, image.rom, settings.fill, *settings.free_run_length);
    // Ranges are taken out only after all additions, or a later --free range could bring reserved
    // bytes back.
    for (const file_range& range : settings.reserved)
        take_file_range(map, range.offset, range.length);
    if (!settings.image_name.empty() && !settings.free_header)
        take_file_range(map, settings.mapping.header_offset, ROM_HEADER_AREA_SIZE);
    const std::uint32_t whole = rom_image_size(map.mapping);
    // Without this, a module could be placed past the end and then be left out of the image. A 1
    // MiB image under a 4 MiB mapping loses $300000 bytes from offset $100000 on.
    if (image.sized && image.rom.size() < whole)
        take_file_range(map, static_cast<std::uint32_t>(image.rom.size()),
                        whole - static_cast<std::uint32_t>(image.rom.size()));
}

std::vector<std::uint8_t> rom_image_bytes(const o65_linker& linker, const rom_settings& settings,
                                          starting_image image, diagnostics& diag)
{
    const std::vector<linked_block> blocks = linked_blocks(linker, settings.mapping);
    if (!image.sized) {
        // A block that runs on past the 4 MiB the mapping covers is left out, not given room.
        const std::uint64_t end = std::max<std::uint64_t>(written_end(blocks, settings), smallest_image);
        image.rom.resize(std::min<std::uint64_t>(std::bit_ceil(end), rom_image_size(settings.mapping)), settings.fill);
    }
    // The span stays valid because the ROM is not resized from here on.
    const std::span<std::uint8_t> rom(image.rom);

    for (const linked_block& block : blocks) {
        // The remaining blocks are still written after such an error. The returned bytes do not
        // show it, so a caller learns of it only through `diag`.
        if (std::uint64_t{block.file_offset} + block.bytes.size() > rom.size()) {
            report_error(diag, "Error: %zu bytes at file offset $%06X lie past the end of the image (%zu bytes)\n",
                         block.bytes.size(), block.file_offset, rom.size());
            continue;
        }
        // Where blocks overlap, the later one in the list wins.
        std::copy(block.bytes.begin(), block.bytes.end(), rom.begin() + block.file_offset);
    }
    // The checksum comes last because it covers every ROM byte, the blocks included. The copier
    // header is not part of the sum.
    if (settings.checksum && !set_rom_checksum(rom, settings.mapping))
        report_error(diag, "Error: The image of %zu bytes is too small for a header checksum\n", rom.size());
    // The header's own vector becomes the output; when there was no copier header it is empty and
    // the result is just the ROM.
    image.copier_header.insert(image.copier_header.end(), image.rom.begin(), image.rom.end());
    return std::move(image.copier_header);
}

} // namespace kestrel::linker
