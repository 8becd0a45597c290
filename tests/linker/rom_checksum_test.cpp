#include "linker/rom_checksum.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel::linker {
namespace {

constexpr std::size_t MiB = 0x100000;

// An image whose bytes differ from part to part, so a part counted too often or too
// rarely changes the sum.
std::vector<std::uint8_t> patterned_image(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        image[i] = static_cast<std::uint8_t>(state >> 16);
    }
    return image;
}

// The sum as the console reads it: the 4 MiB of addresses it decodes, where an address
// past the end of a 3 MiB ROM reads the byte 1 MiB lower.
std::uint16_t sum_as_read(const std::vector<std::uint8_t>& image, std::size_t decoded)
{
    std::uint32_t sum = 0;
    for (std::size_t address = 0; address < decoded; ++address) {
        std::size_t at = address;
        while (at >= image.size())
            at -= MiB;
        sum += image[at];
    }
    return static_cast<std::uint16_t>(sum);
}

TEST(rom_checksum, PowerOfTwoSizesAreSummedOnce)
{
    for (std::size_t size : {1 * MiB, 4 * MiB}) {
        const std::vector<std::uint8_t> image = patterned_image(size);
        EXPECT_EQ(rom_checksum(image), sum_as_read(image, size)) << size;
    }
}

TEST(rom_checksum, ThreeMibImageCountsItsLastMibTwice)
{
    const std::vector<std::uint8_t> image = patterned_image(3 * MiB);
    const std::uint16_t expected = sum_as_read(image, 4 * MiB);
    EXPECT_EQ(rom_checksum(image), expected);
    // Summing the bytes once gives another number: the mirroring is what matters.
    std::uint32_t once = 0;
    for (std::uint8_t byte : image)
        once += byte;
    EXPECT_NE(static_cast<std::uint16_t>(once), expected);
}

TEST(rom_checksum, HeaderGetsTheSumAndItsComplement)
{
    struct layout {
        rom_mapping mapping;
        std::size_t size;
        std::size_t decoded;
    };
    for (const layout& c : {layout{HIROM_MAPPING, 3 * MiB, 4 * MiB}, {LOROM_MAPPING, 1 * MiB, 1 * MiB},
                            {HIROM_MAPPING, 4 * MiB, 4 * MiB}}) {
        std::vector<std::uint8_t> image = patterned_image(c.size);
        ASSERT_TRUE(set_rom_checksum(image, c.mapping));
        const std::size_t at = c.mapping.header_offset + 0x2C;
        const unsigned complement = image[at] | image[at + 1] << 8;
        const unsigned checksum = image[at + 2] | image[at + 3] << 8;
        EXPECT_EQ(checksum ^ 0xFFFF, complement);
        // The finished image sums to its own checksum.
        EXPECT_EQ(sum_as_read(image, c.decoded), checksum) << c.mapping.name << " " << c.size;
    }
}

TEST(rom_checksum, TooSmallForTheHeader)
{
    std::vector<std::uint8_t> image(0x8000);
    EXPECT_FALSE(set_rom_checksum(image, HIROM_MAPPING));
    EXPECT_TRUE(set_rom_checksum(image, LOROM_MAPPING));
    // A zero image: the sum is that of the placeholder pair, $1FE.
    EXPECT_EQ(image[0x7FDE] | image[0x7FDF] << 8, 0x1FE);
}

} // namespace
} // namespace kestrel::linker
