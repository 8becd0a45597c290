#include "linker/placement.hpp"

#include "../support/stream_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrel::linker {
namespace {

using addresses = std::vector<std::optional<std::uint32_t>>;

struct module_entry {
    std::uint32_t size;
    link_kind kind = link_kind::none;
    std::uint32_t value = 0; // page, group or fixed address
};

// The free space as a fresh run has it, and placement of modules given by size and request.
struct placement_fixture : ::testing::Test {
    diagnostics diag{std::tmpfile()};
    free_space_map map;

    explicit placement_fixture(const rom_mapping& mapping = HIROM_MAPPING) : map{diag, mapping}
    {
        fill_initial_free_space(map);
    }
    ~placement_fixture() override { std::fclose(diag.stream); }

    std::string messages() { return kestrel::testing::stream_text(diag.stream); }

    addresses place(const std::vector<module_entry>& modules)
    {
        std::vector<std::uint32_t> sizes;
        std::vector<link_request> requests;
        std::vector<std::uint32_t> fixed;
        for (const module_entry& m : modules) {
            sizes.push_back(m.size);
            requests.push_back({m.kind, m.value});
            fixed.push_back(m.kind == link_kind::fixed ? m.value : 0);
        }
        return plan_placement(map, sizes, requests, fixed);
    }
};

constexpr auto page = link_kind::page;
constexpr auto group = link_kind::group;
constexpr auto fixed = link_kind::fixed;

TEST_F(placement_fixture, FreshRunHasAllPagesButTheLowerHalfOfPageZero)
{
    ASSERT_EQ(map.pages.size(), 64u);
    EXPECT_EQ(map.pages.at(0), (std::set<interval>{{0x8000, 0x10000}}));
    std::uint64_t total = 0;
    for (const auto& [number, free] : map.free_bytes) {
        if (number != 0) {
            EXPECT_EQ(map.pages.at(number), (std::set<interval>{{0, 0x10000}})) << number;
        }
        total += free;
    }
    EXPECT_EQ(total, 4161536u);
}

TEST_F(placement_fixture, NothingIsEverPlacedWhereARecordWouldReadEof)
{
    // File offset $454F46 lies in page $45, which the image does not have.
    EXPECT_EQ(map.pages.count(0x45), 0u);
    EXPECT_EQ(place({{1, page, 0x45}}), (addresses{std::nullopt}));
    EXPECT_EQ(messages(), "ERROR: Page 45 is totally empty.\n");
}

TEST_F(placement_fixture, UnconstrainedModulesGoToTheTightestFit)
{
    struct layout {
        std::vector<std::uint32_t> sizes;
        addresses expected;
    };
    const layout cases[] = {
        {{100}, {0xC08000}},
        // $10000 over all pages is page $01 offset 0: a real place, not a failure.
        {{40000, 30000}, {0xC10000, 0xC08000}},
        // Equal sizes are packed in module order.
        {{20000, 20000}, {0xC08000, 0xC10000}},
        // Back to back in one interval, in module order, though packed largest first.
        {{100, 30000, 200}, {0xC08000, 0xC08064, 0xC0F594}},
    };
    for (const layout& c : cases) {
        free_space_map fresh{diag};
        fill_initial_free_space(fresh);
        std::vector<link_request> requests(c.sizes.size());
        EXPECT_EQ(plan_placement(fresh, c.sizes, requests, std::vector<std::uint32_t>(c.sizes.size())), c.expected)
            << "first size " << c.sizes[0];
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, ModuleLargerThanAnyIntervalFailsWithoutNoSpaceMessage)
{
    // 70000 is packed first into page $00, which it overfills; 10 then fits page $01 best.
    EXPECT_EQ(place({{70000}, {10}}), (addresses{std::nullopt, 0xC10000}));
    EXPECT_EQ(messages(), "ERROR: Organization failed\n");
}

TEST_F(placement_fixture, MoreThanAllPagesHoldIsReportedAndTheRestStillPlaced)
{
    std::vector<module_entry> modules(65, {0x10000});
    const addresses placed = place(modules);
    for (std::uint32_t i = 0; i < 63; ++i)
        EXPECT_EQ(placed[i], 0xC00000 | ((i + 1) << 16)) << i;
    EXPECT_EQ(placed[63], std::nullopt);
    EXPECT_EQ(placed[64], std::nullopt);
    EXPECT_EQ(messages(), "ERROR: No 4259840 bytes of space available (only 4161536 there)!\n"
                          "ERROR: Organization failed\n");
}

TEST_F(placement_fixture, PageBoundModules)
{
    EXPECT_EQ(place({{100, page, 5}, {0x10000, page, 0}, {200, page, 5}}),
              (addresses{0xC50000, std::nullopt, 0xC50064}));
    EXPECT_EQ(messages(), "ERROR: Page 00 doesn't have 65536 bytes of space (only 32768 there)!\n"
                          "ERROR: Organization to page 00 failed\n");
}

TEST_F(placement_fixture, PageBoundBeforeGroupsBeforeUnconstrained)
{
    // In module order, the 100 bytes would take page $00 and leave too little for the rest.
    EXPECT_EQ(place({{100}, {32700, group, 1}, {68, page, 0}}), (addresses{0xC10000, 0xC08044, 0xC08000}));
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, GroupGoesToThePageItFillsMostTightly)
{
    // Page $07 keeps 1000 bytes; page $09 keeps 1200 in two holes of 600.
    const addresses placed = place({{0xFC18, fixed, 0xC70000},
                                    {0x200, fixed, 0x090000},
                                    {0xF950, fixed, 0x090458},
                                    {500, group, 2},
                                    {900, group, 4},
                                    {600, group, 5}});
    EXPECT_EQ(placed[3], 0xC7FC18u);
    EXPECT_EQ(placed[4], 0xC08000u); // page $07 has too little left, page $09 has no hole for it
    EXPECT_EQ(placed[5], 0xC90200u);
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, GroupOfOneGoesToPageZero)
{
    EXPECT_EQ(place({{500, group, 7}}), (addresses{0xC08000}));
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, GroupNoPageCanHoldFallsBackToTheLastPage)
{
    EXPECT_EQ(place({{40000, group, 1}, {30000, group, 1}}), (addresses{0xFF0000, std::nullopt}));
    EXPECT_EQ(messages(), "Warning: All pages seem to be too small\n"
                          "ERROR: Page 3F doesn't have 70000 bytes of space (only 65536 there)!\n"
                          "ERROR: Organization to page 3F failed\n");
    EXPECT_EQ(diag.warning_count, 1u);
    EXPECT_EQ(diag.error_count, 2u);
}

TEST_F(placement_fixture, FixedModulesKeepTheirAddressAndTheirBytes)
{
    // A block over the start of page $00's free half moves the module past it.
    EXPECT_EQ(place({{0x10, fixed, 0xC08000}, {100}}), (addresses{0xC08000, 0xC08010}));
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, RelocatableModuleAvoidsAnIpsBlockAt018000)
{
    // Without the block the module would go to $C10000 and cover it.
    EXPECT_EQ(place({{0x8000, fixed, 0x018000}, {0x9000}}), (addresses{0xC18000, 0xC20000}));
    EXPECT_EQ(messages(), "");
}

TEST_F(placement_fixture, FixedRangeAcrossAPageBoundaryIsTakenFromBothPages)
{
    place({{0x20, fixed, 0xC1FFF0}, {0x10000, fixed, 0xC30000}, {0x100, fixed, 0xFFFFF0}});
    EXPECT_EQ(map.pages.at(1), (std::set<interval>{{0, 0xFFF0}}));
    EXPECT_EQ(map.pages.at(2), (std::set<interval>{{0x10, 0x10000}}));
    EXPECT_TRUE(map.pages.at(3).empty());
    EXPECT_EQ(map.pages.at(0x3F), (std::set<interval>{{0, 0xFFF0}}));
    EXPECT_EQ(place({{1, page, 3}}), (addresses{std::nullopt}));
    EXPECT_EQ(messages(), "ERROR: Page 03 doesn't have 1 bytes of space (only 0 there)!\n"
                          "ERROR: Organization to page 03 failed\n");
}

// The same placement under LoROM: 128 banks of 32 KiB, all free, bank B at ($80 + B):$8000.
struct lorom_placement : placement_fixture {
    lorom_placement() : placement_fixture(LOROM_MAPPING) {}
};

TEST_F(lorom_placement, BanksOfThirtyTwoKibAtTheirLoRomAddresses)
{
    ASSERT_EQ(map.pages.size(), 128u);
    EXPECT_EQ(map.pages.at(0), (std::set<interval>{{0, 0x8000}}));
    EXPECT_EQ(map.pages.at(127), (std::set<interval>{{0, 0x8000}}));
    // Page-bound, a fixed block at file $8000 (bank 1) with what follows it there, and an
    // unconstrained module in the tightest fit that is left: after the one in bank 5.
    EXPECT_EQ(place({{0x100}, {0x10, page, 5}, {0x20, fixed, 0x8000}, {0x7FE0, page, 1}}),
              (addresses{0x858010, 0x858000, 0x818000, 0x818020}));
    EXPECT_EQ(messages(), "");
}

TEST_F(lorom_placement, ModulesNeverCrossABank)
{
    EXPECT_EQ(place({{0x8001}}), (addresses{std::nullopt}));
    EXPECT_EQ(place({{0x10, page, 128}}), (addresses{std::nullopt}));
    // A group that no bank takes falls back to the last one, $7F.
    EXPECT_EQ(place({{0x5000, group, 1}, {0x5000, group, 1}}), (addresses{0xFF8000, std::nullopt}));
    EXPECT_EQ(messages(), "ERROR: Organization failed\n"
                          "ERROR: Page 80 is totally empty.\n"
                          "Warning: All pages seem to be too small\n"
                          "ERROR: Page 7F doesn't have 40960 bytes of space (only 32768 there)!\n"
                          "ERROR: Organization to page 7F failed\n");
}

} // namespace
} // namespace kestrel::linker
