/*
 * Checks the conversions between file offsets and CPU addresses under both mappings, using fixed
 * pairs tried in both directions. Mirror addresses are tried only towards the file, since several
 * of them fold onto one offset. The remaining tests cover the distance to the LoROM window and the
 * lookup of a mapping by name.
 */
#include "common/rom_mapping.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

struct mapped_place {
    std::uint32_t file_offset;
    std::uint32_t cpu_address;
};

TEST(rom_mapping, HiRomIsTheImageAtBankC0)
{
    for (const mapped_place& p : {mapped_place{0, 0xC00000}, {0x8000, 0xC08000}, {0x12345, 0xC12345},
                                  {0x3FFFFF, 0xFFFFFF}}) {
        EXPECT_EQ(cpu_address_of(HIROM_MAPPING, p.file_offset), p.cpu_address);
        EXPECT_EQ(file_offset_of(HIROM_MAPPING, p.cpu_address), p.file_offset);
    }
    // Every other bank folds as address AND $3FFFFF.
    EXPECT_EQ(file_offset_of(HIROM_MAPPING, 0x408000), 0x8000u);
    EXPECT_EQ(file_offset_of(HIROM_MAPPING, 0x00FFC0), 0xFFC0u);
}

TEST(rom_mapping, LoRomBanksAreThirtyTwoKibAtTheirUpperHalf)
{
    // File offset 0x12345 is bank 2 with 0x2345 left over, so it lands at $828000 + $2345 =
    // $82A345.
    for (const mapped_place& p : {mapped_place{0, 0x808000}, {0x7FFF, 0x80FFFF}, {0x8000, 0x818000},
                                  {0x12345, 0x82A345}, {0x3FFFFF, 0xFFFFFF}}) {
        EXPECT_EQ(cpu_address_of(LOROM_MAPPING, p.file_offset), p.cpu_address);
        EXPECT_EQ(file_offset_of(LOROM_MAPPING, p.cpu_address), p.file_offset);
    }
    // Banks $00-$7F show the same banks; the reset vector at $00FFFC is file $7FFC.
    EXPECT_EQ(file_offset_of(LOROM_MAPPING, 0x00FFFC), 0x7FFCu);
    EXPECT_EQ(file_offset_of(LOROM_MAPPING, 0x018000), 0x8000u);
}

TEST(rom_mapping, OnlyLoRomOffsetsJumpBackAtTheWindow)
{
    EXPECT_EQ(bytes_before_window(HIROM_MAPPING, 0xC07FFF), 0u);
    // The window opens at $8000 of each bank, so $817FFF is one byte short of it.
    EXPECT_EQ(bytes_before_window(LOROM_MAPPING, 0x817FFF), 1u);
    EXPECT_EQ(bytes_before_window(LOROM_MAPPING, 0x810000), 0x8000u);
    EXPECT_EQ(bytes_before_window(LOROM_MAPPING, 0x818000), 0u);
}

TEST(rom_mapping, NamedOnTheCommandLine)
{
    EXPECT_EQ(rom_mapping_named("hirom")->bank_size, 0x10000u);
    EXPECT_EQ(rom_mapping_named("lorom")->bank_size, 0x8000u);
    // Names match by exact case, and an unknown or empty one gives a result that tests false.
    EXPECT_FALSE(rom_mapping_named("HiROM"));
    EXPECT_FALSE(rom_mapping_named(""));
}

} // namespace
} // namespace kestrel
