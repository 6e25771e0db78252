// What players may write as names and avatar URLs, and what the operator may store as title data.

#include <gtest/gtest.h>

#include "services/avatar_url_policy.h"
#include "services/display_name_policy.h"
#include "services/title_data_validator.h"

namespace Tavrin::Services {
namespace {

// Each row goes through the same check, so a new rule needs just a row with its verdict. The rows
// pin the built-in pictures to local/0 up to local/99 with nothing but digits after the slash, and
// they refuse a web address that carries a user name and password, has an empty host or holds a
// space or control byte.
TEST(AvatarUrlPolicyTest, AcceptsBuiltInSocialAndWebPicturesOnly) {
    struct Case {
        // A std::string rather than a character pointer, because the overlong row is built at run
        // time from 600 repeated letters.
        std::string url;
        bool accepted;
    } cases[] = {
        {"local/0", true},
        {"local/99", true},
        {"local/100", false},
        {"local/-1", false},
        {"local/", false},
        {"local/1x", false},
        {"http://127.0.0.1:48210/social/graph/ab12/picture?type=normal", true},
        {"https://pictures.example.com/a.png", true},
        {"https://[::1]:8080/a.png", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:image/png;base64,AAAA", false},
        {"ftp://example.com/a.png", false},
        {"https://user:pw@example.com/a.png", false},
        {"https://exa mple.com/a.png", false},
        {"https:///a.png", false},
        {"https://example.com/\x01", false},
        {"https://example.com/" + std::string(600, 'a'), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AvatarUrlPolicy::Accepts(c.url), c.accepted) << c.url;
}

// Normalize returns an optional: the trimmed name, or nothing when the name is refused.
TEST(DisplayNamePolicyTest, TrimsAndBoundsNames) {
    // The "?" stands in for a refusal, so a wrongly refused name fails the comparison and shows in
    // the output instead of throwing from the optional.
    EXPECT_EQ(DisplayNamePolicy::Normalize("  Ana  ").value_or("?"), "Ana");
    EXPECT_EQ(DisplayNamePolicy::Normalize("Zoë Ünal").value_or("?"), "Zoë Ünal");
    // The longest accepted length; the row of 26 letters below is the first one refused, so the
    // two together fix the bound.
    EXPECT_TRUE(DisplayNamePolicy::Normalize(std::string(25, 'x')));
    // Three spaces trim down to nothing and count as empty. The byte 0xff cannot occur in UTF-8,
    // and 0xc3 opens a two-byte character whose second byte is absent. Each item is spelled as
    // std::string because a braced list in a range-for needs one common type.
    for (std::string bad : {std::string(""), std::string("   "), std::string(26, 'x'), std::string("tab\x01"),
                            std::string("bad\xff"), std::string("cut\xc3")})
        EXPECT_FALSE(DisplayNamePolicy::Normalize(bad)) << bad;
}

// Problem explains a refusal and Normalize applies it; both run on each row so that the two cannot
// drift apart.
TEST(DisplayNamePolicyTest, KeepsEveryVisibleScriptAndRefusesWhatMisleads) {
    struct Case {
        const char* name;
        const char* problem;  // a word of the refusal; empty when the name is accepted
    } cases[] = {
        {"Ana", ""},
        {"Đorđe Łukasz", ""},
        {"Дмитрий", ""},
        {"Νίκος", ""},
        {"שירה", ""},
        {"مريم", ""},
        {"می\u200cخواهم", ""},  // Persian needs the zero-width non-joiner inside a word
        {"देवनागरी", ""},
        {"क्\u200dष", ""},
        {"山田太郎", ""},
        {"김민준", ""},
        {"ไทย", ""},
        {"ኢትዮጵያ", ""},
        {"👨\u200d👩\u200d👧 family", ""},
        {"Ana\u00a0Bell", ""},
        {"evil\u202ekcilc", "direction"},
        {"\u202dAna", "direction"},
        {"Ana\u2066x\u2069", "direction"},
        {"left\u200fright", "direction"},
        {"Ana\u200b", "invisible"},
        {"A\u200dna", "invisible"},  // a joiner inside Latin text only hides something
        {"\u200cAna", "invisible"},
        {"An\u00ada", "invisible"},
        {"An\u2060a", "invisible"},
        {"\ufeffAna", "invisible"},
        {"\u3164", "invisible"},
        {"Ana\U000e0041", "invisible"},
        {"\u3000\u2003", "visible"},
        {"line\u2028break", "control"},
        {"bell\u0085", "control"},
        {"\xc0\xafslash", "valid"},  // an overlong form
        {"\xed\xa0\x80", "valid"},   // a surrogate
    };
    for (const auto& c : cases) {
        std::string problem = DisplayNamePolicy::Problem(c.name);
        // Tests the first character, which is the terminating zero when the expected problem is
        // the empty string.
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "") << c.name;
            EXPECT_TRUE(DisplayNamePolicy::Normalize(c.name)) << c.name;
        } else {
            // Looks for one word inside the refusal, so the rest of the sentence may be reworded
            // without touching this table.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
            EXPECT_FALSE(DisplayNamePolicy::Normalize(c.name)) << c.name;
        }
    }
}

// Check returns a description of what is wrong and an empty string for valid data, hence the
// comparison of empty() with the verdict. A key without a known shape still has to hold parseable
// JSON: [1,2,3] passes and a lone brace does not.
TEST(TitleDataValidatorTest, ChecksTheShapesOfTheKnownKeys) {
    std::string seven = R"({"collectChips":1,"rewardChips":2})";
    // A JSON list of exactly seven reward entries, the length RoyaltyBonus accepts; the row with a
    // single entry in the list is refused.
    std::string week =
        "[" + seven + "," + seven + "," + seven + "," + seven + "," + seven + "," + seven + "," + seven + "]";
    // An empty GameSettings object passes, so none of its fields is required, but a field that is
    // present must fit: 1.5 is no whole number and 9999999999 exceeds 2147483647, the largest
    // signed 32-bit value. RoomInfos differs in that its list may not be empty.
    struct Case {
        const char* key;
        std::string text;
        bool valid;
    } cases[] = {
        {"GameSettings", R"({"_playerTurnTime":15.5,"_dailyBonus":5000,"_bankerTurnTime":20})", true},
        {"GameSettings", R"({})", true},
        {"GameSettings", R"({"_dailyBonus":1.5})", false},
        {"GameSettings", R"({"_dailyBonus":9999999999})", false},
        {"GameSettings", R"([])", false},
        {"GameSettings", R"(not json)", false},
        {"RoomInfos", R"({"_roomInfos":[{"_id":"r1","_name":"One","_chips":3000,"_minBet":100}]})", true},
        {"RoomInfos", R"({"_roomInfos":[]})", false},
        {"RoomInfos", R"({"_roomInfos":[{"_id":1}]})", false},
        {"Store", R"({"_chipProducts":[{"_productId":"p","_value":10,"_price":"$1"}]})", true},
        {"Store", R"({"_chipProducts":[{"_price":1}]})", false},
        {"RoyaltyBonus", R"({"_targetAndRewardChips":)" + week + "}", true},
        {"RoyaltyBonus", R"({"_targetAndRewardChips":[)" + seven + "]}", false},
        {"FakeUsers", R"({"users":[{"_id":"f","_name":"F","_avatarUrl":"local/1"}]})", true},
        {"FakeUsers", R"({"users":{}})", false},
        {"SomethingElse", R"([1,2,3])", true},
        {"SomethingElse", R"({)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleDataValidator::Check(c.key, c.text).empty(), c.valid) << c.key << " " << c.text;
}

}  // namespace
}  // namespace Tavrin::Services
