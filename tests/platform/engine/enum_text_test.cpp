/*
 * Checks the conversion between enumerators and their names that TAVRIN_ENUM_NAMES sets up for an
 * enum. Names must read back to the same value, and numbers or texts that match no enumerator must
 * be turned away.
 */
#include "platform/engine/enum_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Gaps and a negative value, as wire enumerations have; the list is spread over lines on purpose.
enum class Presence : std::int32_t { Offline = 0, Away = -1, Available = 2, Playing = 3 };
TAVRIN_ENUM_NAMES(Presence, Offline, Away, Available, Playing)

enum class Lone { Only };
TAVRIN_ENUM_NAMES(Lone, Only)

static_assert(Engine::ToString(Presence::Available) == "Available", "names are known at compile time");

TEST(EnumTextTest, NamesEveryEnumeratorAndReadsItBack) {
    const struct {
        Presence value;
        const char* name;
    } cases[] = {
        {Presence::Offline, "Offline"},
        {Presence::Away, "Away"},
        {Presence::Available, "Available"},
        {Presence::Playing, "Playing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::ToString(c.value), c.name);
        EXPECT_EQ(Engine::Parse<Presence>(c.name), c.value) << c.name;
        EXPECT_TRUE(Engine::IsNamed(c.value)) << c.name;
    }
    EXPECT_EQ(Engine::ToString(Lone::Only), "Only");
    EXPECT_EQ(Engine::Parse<Lone>("Only"), Lone::Only);
}

TEST(EnumTextTest, NumbersOutsideTheEnumerationGiveTheFallback) {
    // 1 lies in the gap between Offline and Available, -2 and 4 lie just outside the lowest and
    // highest values, and the last is far away. The fixed underlying type makes these casts well
    // defined.
    for (int number : {1, 4, -2, 1 << 30}) {
        const auto value = static_cast<Presence>(number);
        EXPECT_EQ(Engine::ToString(value), "?") << number;
        // The second argument replaces the default question mark.
        EXPECT_EQ(Engine::ToString(value, ""), "") << number;
        EXPECT_FALSE(Engine::IsNamed(value)) << number;
    }
}

TEST(EnumTextTest, ParsesOnlyTheExactName) {
    // The question mark is what ToString gives for an unknown value, so it must not parse back
    // into one.
    for (const std::string text : {"", "available", "Available ", " Available", "Avail", "1", "?"})
        EXPECT_EQ(Engine::Parse<Presence>(text), std::nullopt) << "'" << text << "'";
}

}  // namespace
