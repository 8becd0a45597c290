/*
 * Checks the two parsers of ROM options against tables of texts and expected results, where an
 * empty optional means that the whole text must be rejected.
 */
#include "linker/rom_options.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

TEST(rom_options, NumbersInDecimalOrHexWithSizeSuffixes)
{
    struct row {
        const char* text;
        bool size_suffix;
        std::optional<std::uint32_t> value;
    };
    // K and M multiply by 1024 and 1024 * 1024, and only where a suffix is allowed: $10K is 16 *
    // 1024 = 0x4000. Both 4294967296 and 4096M are 2^32, one more than 32 bits hold.
    for (const row& r : {row{"255", false, 255}, {"$FF", false, 255}, {"0x1f", false, 31}, {"4M", true, 0x400000},
                         {"512k", true, 0x80000}, {"$10K", true, 0x4000}, {"4M", false, std::nullopt},
                         {"", false, std::nullopt}, {"$", false, std::nullopt}, {"12ab", false, std::nullopt},
                         {"4294967296", false, std::nullopt}, {"4096M", true, std::nullopt}, {"1MM", true, std::nullopt}})
        EXPECT_EQ(parse_option_number(r.text, r.size_suffix), r.value) << r.text;
}

TEST(rom_options, RangesAreCpuAddressesWithTheirEndIncluded)
{
    struct row {
        const char* text;
        rom_mapping mapping;
        std::optional<std::uint32_t> offset;
        std::uint32_t length = 0;
    };
    // The length counts file bytes, not addresses: LoROM banks $80 and $81 give their upper 0x8000
    // bytes each, so 808000-81FFFF is 0x10000 long although it spans 0x18000 addresses. 1000000 is
    // rejected because it needs more than 24 bits.
    for (const row& r : {row{"C10000-C1FFFF", HIROM_MAPPING, 0x10000, 0x10000},
                         {"$C0FFB0-$C0FFFF", HIROM_MAPPING, 0xFFB0, 0x50},
                         {"0x808000-0x81FFFF", LOROM_MAPPING, 0, 0x10000},
                         {"C00000-C00000", HIROM_MAPPING, 0, 1},
                         {"C10000-C0FFFF", HIROM_MAPPING, std::nullopt},
                         {"C10000", HIROM_MAPPING, std::nullopt},
                         {"C10000-", HIROM_MAPPING, std::nullopt},
                         {"1000000-1000001", HIROM_MAPPING, std::nullopt},
                         {"C10000-C1FFFF ", HIROM_MAPPING, std::nullopt}}) {
        const std::optional<file_range> range = parse_cpu_range(r.text, r.mapping);
        ASSERT_EQ(range.has_value(), r.offset.has_value()) << r.text;
        if (range) {
            EXPECT_EQ(range->offset, *r.offset) << r.text;
            EXPECT_EQ(range->length, r.length) << r.text;
        }
    }
}

} // namespace
} // namespace kestrel::linker
