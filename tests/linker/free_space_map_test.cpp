#include "linker/free_space_map.hpp"

#include "../support/stream_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrel::linker {
namespace {

using intervals = std::set<interval>;

struct map_fixture : ::testing::Test {
    diagnostics diag{std::tmpfile()};
    free_space_map map{diag};

    ~map_fixture() override { std::fclose(diag.stream); }

    std::string messages() { return kestrel::testing::stream_text(diag.stream); }

    // The free bytes kept with the map must always be those of its intervals.
    void expect_totals_match()
    {
        for (const auto& [page, free] : map.pages) {
            std::uint64_t sum = 0;
            for (const interval& part : free)
                sum += part.second - part.first;
            EXPECT_EQ(map.free_bytes.at(page), sum) << "page " << page;
            EXPECT_TRUE(map.pages_by_free_bytes.count({sum, page})) << "page " << page;
        }
        EXPECT_EQ(map.pages_by_free_bytes.size(), map.pages.size());
    }
};

TEST_F(map_fixture, TakeSpaceCutsEveryOverlappedIntervalAndKeepsTheRest)
{
    struct cut {
        std::uint32_t begin, length;
        intervals left;
    };
    const cut cases[] = {
        {0x10, 0x10, {{0x00, 0x10}, {0x20, 0x100}, {0x200, 0x300}}}, // inside one interval
        {0x00, 0x100, {{0x200, 0x300}}},                             // one interval exactly
        {0x80, 0x200, {{0x00, 0x80}, {0x280, 0x300}}},               // across the gap
        {0x100, 0x100, {{0x00, 0x100}, {0x200, 0x300}}},             // only the gap
        {0x50, 0, {{0x00, 0x100}, {0x200, 0x300}}},                  // nothing at all
        {0x00, 0xFFFFFFFF, {}},                                      // everything, end kept in range
    };
    for (const cut& c : cases) {
        free_space_map fresh{diag};
        add_free(fresh, 1, 0x00, 0x100);
        add_free(fresh, 1, 0x200, 0x100);
        take_space(fresh, 1, c.begin, c.length);
        EXPECT_EQ(fresh.pages.at(1), c.left) << std::hex << c.begin << "+" << c.length;
    }
}

TEST_F(map_fixture, TakeSpaceInAPageNeverGivenSpaceLeavesItAbsent)
{
    take_space(map, 7, 0, 0x100);
    EXPECT_TRUE(map.pages.empty());
    EXPECT_TRUE(map.pages_by_free_bytes.empty());
}

TEST_F(map_fixture, AddFreeJoinsWhatItOverlapsOrTouches)
{
    add_free(map, 2, 0x00, 0x10);
    add_free(map, 2, 0x20, 0x10);
    add_free(map, 2, 0x40, 0x10);
    EXPECT_EQ(map.pages.at(2), (intervals{{0x00, 0x10}, {0x20, 0x30}, {0x40, 0x50}}));
    add_free(map, 2, 0x10, 0x10); // touches both neighbours
    EXPECT_EQ(map.pages.at(2), (intervals{{0x00, 0x30}, {0x40, 0x50}}));
    add_free(map, 2, 0x28, 0x20); // overlaps both
    EXPECT_EQ(map.pages.at(2), (intervals{{0x00, 0x50}}));
    take_space(map, 2, 0x08, 0x40);
    expect_totals_match();
    EXPECT_EQ(map.free_bytes.at(2), 0x10u);
}

TEST_F(map_fixture, AddFreeOfNothingMakesAFullPage)
{
    add_free(map, 3, 0x100, 0);
    ASSERT_EQ(map.pages.count(3), 1u);
    EXPECT_TRUE(map.pages.at(3).empty());
    expect_totals_match();
}

TEST_F(map_fixture, MergeAdjacentJoinsChainsOfTouchingIntervals)
{
    map.pages[4] = {{0, 1}, {1, 5}, {5, 6}, {8, 9}, {9, 10}};
    merge_adjacent(map, 4);
    EXPECT_EQ(map.pages.at(4), (intervals{{0, 6}, {8, 10}}));
}

TEST(BestFitPacking, WithoutBinsNoItemHasABin)
{
    const auto bins = best_fit_packing({}, {5, 0});
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_FALSE(bins[0]);
    EXPECT_FALSE(bins[1]);
}

TEST(BestFitPacking, LargestFirstIntoTheTightestFitLowestIndexOnATie)
{
    struct packing {
        std::vector<std::uint32_t> capacities, sizes;
        std::vector<std::size_t> bins;
    };
    const packing cases[] = {
        {{100, 50, 60}, {40}, {1}},             // tightest, not first
        {{60, 50, 50}, {50, 50, 10}, {1, 2, 0}}, // equal room: lowest index; 10 fits 60 only
        {{30, 20}, {10, 25}, {1, 0}},           // 25 first, into 30; then 10 into 20
        {{10, 20}, {30, 5}, {0, 1}},            // nothing fits 30: bin 0, overfull, never again
        {{10}, {4, 4, 4}, {0, 0, 0}},           // the third overfills the only bin
        {{8, 8}, {0, 8}, {0, 0}},               // an empty item fits a full bin most tightly
    };
    for (const packing& p : cases) {
        const auto bins = best_fit_packing(p.capacities, p.sizes);
        ASSERT_EQ(bins.size(), p.bins.size());
        for (std::size_t i = 0; i < bins.size(); ++i) {
            ASSERT_TRUE(bins[i]);
            EXPECT_EQ(*bins[i], p.bins[i]) << "case with first capacity " << p.capacities[0] << ", item " << i;
        }
    }
}

TEST(LayOut, RequestsOfABinLieBackToBackInRequestOrder)
{
    // Packed largest first: 70 fits nowhere and goes to bin 0, 30 to bin 1, 20 again to
    // bin 0, 10 to what is left of bin 1. Laid out in request order, 10 comes before 30,
    // and bin 0 serves 20 but has too little left for 70.
    const std::vector<place_request> requests{{10}, {30}, {20}, {70}};
    const auto places = lay_out({{5, 0x100, 60}, {6, 0, 40}}, requests);
    ASSERT_EQ(places.size(), 4u);
    const std::pair<std::uint32_t, std::uint32_t> expected[] = {{6, 0}, {6, 10}, {5, 0x100}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(places[i]) << i;
        EXPECT_EQ(std::make_pair(places[i]->page, places[i]->offset), expected[i]) << i;
    }
    EXPECT_FALSE(places[3]);
}

TEST_F(map_fixture, QuietSuppressesMessagesButNotTheOutcome)
{
    std::vector<place_request> requests{{10}};
    map.quiet = true;
    EXPECT_TRUE(organize_in_page(map, requests, 0x40));
    EXPECT_TRUE(organize(map, requests));
    EXPECT_EQ(messages(), "");
}

} // namespace
} // namespace kestrel::linker
