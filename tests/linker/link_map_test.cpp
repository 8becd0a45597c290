#include "linker/link_map.hpp"

#include "linker/rom_image.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace kestrel::linker {
namespace {

// The free-space section of a map: its bar lines, one per page or bank.
std::vector<std::string> bar_lines(const std::string& map)
{
    std::istringstream in(map.substr(map.find("Free space per page")));
    std::vector<std::string> lines;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The map shows the free space that the options leave: under LoROM 128 banks of 32
// characters, the first with the header area of an image taken out, a reserved range and
// what lies past an image of 64 KiB.
TEST(link_map, FreeSpaceFollowsTheMappingAndTheOptions)
{
    diagnostics diag{std::tmpfile()};
    o65_linker linker(diag);
    rom_settings settings;
    settings.mapping = LOROM_MAPPING;
    settings.image_name = "game.sfc";
    settings.reserved.push_back({0x8400, 0x800});
    starting_image image;
    image.rom.assign(0x10000, 0);
    image.sized = true;
    free_space_map space(diag, LOROM_MAPPING);
    fill_free_space(space, settings, image);

    const std::vector<std::string> bars = bar_lines(link_map_text(linker, space));
    ASSERT_EQ(bars.size(), 128u);
    EXPECT_EQ(bars[0], "  $00 ...............................+  32688 free");
    EXPECT_EQ(bars[1], "  $01 .##.............................  30720 free");
    EXPECT_EQ(bars[2], "  $02 ################################      0 free");
    EXPECT_EQ(bars[127], "  $7F ################################      0 free");
    std::fclose(diag.stream);
}

} // namespace
} // namespace kestrel::linker
