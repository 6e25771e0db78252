/*
 * Checks how structs that list their fields with TAVRIN_JSON_FIELDS are written to JSON and read
 * back. Record and Inner cover plain values, an enum, a wide integer and a nested list. Reading is
 * lenient about keys that are unknown or absent, but strict about types and ranges.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/json_utility.h"

namespace {

using Engine::JsonError;
using Engine::JsonUtility;

enum class Colour { Red = 0, Black = 1 };

struct Inner {
    int _value = 0;
    TAVRIN_JSON_FIELDS(_value)
};

// Several defaults are not zero or empty, so a kept default can be told from a cleared field.
struct Record {
    std::string _name = "default";
    int _count = 3;
    float _ratio = 0.5f;
    bool _flag = false;
    Colour _colour = Colour::Red;
    std::int64_t _ticks = 0;
    std::vector<Inner> _items;
    TAVRIN_JSON_FIELDS(_name, _count, _ratio, _flag, _colour, _ticks, _items)
};

TEST(JsonUtilityTest, WritesCompactTextInDeclarationOrder) {
    Record r;
    r._name = "Ann \"A\"";
    r._count = -2;
    r._ratio = 0.1f;
    r._flag = true;
    r._colour = Colour::Black;
    // This value does not fit in 32 bits, so it shows that the full width is kept.
    r._ticks = 638400000000000000;
    r._items = {{1}, {2}};
    // The float must come out as 0.1 and not as the longer digits of its widened double value. The
    // enum is written as its number.
    EXPECT_EQ(JsonUtility::ToJson(r),
              R"({"_name":"Ann \"A\"","_count":-2,"_ratio":0.1,"_flag":true,"_colour":1,)"
              R"("_ticks":638400000000000000,"_items":[{"_value":1},{"_value":2}]})");
    // Record has no equality operator, so the two are compared through their text.
    const auto back = JsonUtility::FromJson<Record>(JsonUtility::ToJson(r));
    EXPECT_EQ(JsonUtility::ToJson(back), JsonUtility::ToJson(r));
}

TEST(JsonUtilityTest, UnknownKeysAreIgnoredAndMissingKeysKeepDefaults) {
    // A null is treated like a missing key and leaves the default in place.
    const auto r = JsonUtility::FromJson<Record>(R"({"_count":9,"extra":{"deep":[1,2]},"_name":null})");
    EXPECT_EQ(r._count, 9);
    EXPECT_EQ(r._name, "default");
    EXPECT_FLOAT_EQ(r._ratio, 0.5f);
    EXPECT_TRUE(r._items.empty());
}

TEST(JsonUtilityTest, MalformedOrIllTypedTextIsAnErrorAndChangesNothing) {
    // Besides broken syntax, the list has valid JSON of the wrong shape: a fraction or a number
    // too large for an int, a 1 for a bool, an object for a list, and roots that are no object.
    const char* bad[] = {
        "",
        "{",
        "not json",
        R"({"_count":"many"})",
        R"({"_count":1.5})",
        R"({"_count":99999999999})",
        R"({"_flag":1})",
        R"({"_items":{"_value":1}})",
        R"({"_items":[{"_value":"x"}]})",
        "[1,2]",
        "\"text\"",
    };
    for (const char* text : bad) {
        Record r;
        // 42 differs from the default 3, so both a partial write and a reset to defaults would
        // show.
        r._count = 42;
        EXPECT_THROW(JsonUtility::FromJsonOverwrite(text, r), JsonError) << text;
        EXPECT_EQ(r._count, 42) << text;
        std::string reason;
        EXPECT_FALSE(JsonUtility::TryFromJson<Record>(text, &reason).has_value()) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

TEST(JsonUtilityTest, ErrorsNameTheOffendingField) {
    try {
        // The second item is at fault, and indexes count from 0, hence the 1 in the path.
        JsonUtility::FromJson<Record>(R"({"_items":[{"_value":1},{"_value":true}]})");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("_items[1]._value"), std::string::npos) << e.what();
    }
}

TEST(JsonUtilityTest, MapsAndListsOfPlainValuesRoundTrip) {
    // Added out of order on purpose; std::map sorts its keys, so the text starts with a.
    std::map<std::string, std::string> m{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(JsonUtility::ToJson(m), R"({"a":"1","b":"2"})");
    EXPECT_EQ(JsonUtility::FromJson<decltype(m)>(R"({"a":"1","b":"2"})"), m);
    std::vector<int> v{};
    EXPECT_EQ(JsonUtility::ToJson(v), "[]");
}

}  // namespace
