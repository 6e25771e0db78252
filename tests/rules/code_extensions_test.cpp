/*
 * Checks three small helpers: short texts for amounts, a random pick from a list and an ordered
 * walk over one.
 */
#include "rules/code_extensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/random.h"
#include "platform/engine/world.h"

namespace {

// Amounts from 1000 are divided into K and from 1000000 into M, with no trailing zeros; smaller
// and negative ones stay as they are, even -2000000. The results carry at most seven digits:
// INT_MAX is 2147.483647 million and comes out as 2147.484 M.
TEST(CodeExtensions, ToShortStringAtItsBoundaries) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {950, "950"},
        {999, "999"},
        {-5, "-5"},
        {-2000000, "-2000000"},
        {1000, "1 K"},
        {1500, "1.5 K"},
        {3000, "3 K"},
        {999999, "999.999 K"},
        {1000000, "1 M"},
        {2500000, "2.5 M"},
        {1234567, "1.234567 M"},
        {INT_MAX, "2147.484 M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeExtensions::ToShortString(c.value), c.text) << c.value;
}

TEST(CodeExtensions, GetRandomUsesTheWorldsGenerator) {
    const std::vector<int> values{10, 20, 30, 40};
    Engine::World world(Engine::WorldOptions{.seed = 9, .quietLog = true});
    Engine::Random replay(9);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int picked = CodeExtensions::GetRandom(values, world.GetRandom());
        // A second generator with the same seed stays in step only if each pick costs exactly one
        // draw from [0, 4).
        EXPECT_EQ(picked, values[replay.Range(0, 4)]);
        seen.insert(picked);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_THROW(CodeExtensions::GetRandom(std::vector<int>{}, world.GetRandom()), Engine::InvalidOperation);
}

TEST(CodeExtensions, ForEachRunsInOrder) {
    std::vector<int> seen;
    CodeExtensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
}

}  // namespace
