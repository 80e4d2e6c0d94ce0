/*
 * Checks the shared colour palette by position: known entries and repeats, indexes outside the
 * range, and one instance for callers on several threads.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "content/ColorPalette.h"

using morvex::ColorPalette;

TEST(ColorPalette, FixedEntriesAndDuplicates) {
    const ColorPalette& p = ColorPalette::GetInstance();
    ASSERT_EQ(p.Size(), 254u);
    struct Case {
        int index;
        uint32_t color;
    } cases[] = {
        {0, 0xffffffffu}, {1, 0xff000000u}, {2, 0xff2c0001u}, {69, 0xff454d00u}, {70, 0xff454d00u},
        {71, 0xff6e9800u}, {93, 0xff6e9800u}, {120, 0xff8ee4c8u}, {253, 0xfffdd5ddu},
    };
    for (const Case& c : cases) EXPECT_EQ(p.GetColor(c.index), c.color) << c.index;
    const std::set<uint32_t> distinct(p.Colors().begin(), p.Colors().end());
    // Six of the 254 entries repeat an earlier colour, such as 70 after 69 and 93 after 71, so a
    // colour does not name one index.
    EXPECT_EQ(distinct.size(), 248u);
    for (uint32_t c : p.Colors()) EXPECT_EQ(c >> 24, 0xffu);
}

TEST(ColorPalette, OutOfRangeIsTransparentBlack) {
    const ColorPalette& p = ColorPalette::GetInstance();
    // 254 is the first index past the end, since the last entry is 253.
    for (int index : {-1, 254, 1000, INT32_MIN}) EXPECT_EQ(p.GetColor(index), 0u) << index;
}

TEST(ColorPalette, FirstUseFromManyThreadsBuildsOnce) {
    std::vector<const ColorPalette*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes only its own slot, so no lock
    // is needed; the joins come before the slots are read.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ColorPalette::GetInstance(); });
    for (auto& t : threads) t.join();
    for (const ColorPalette* p : seen) EXPECT_EQ(p, seen[0]);
}
