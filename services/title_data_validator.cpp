/*
 * Parses a title-data text and compares it with the shape that belongs to its key. Check picks the
 * shape, CheckList walks an array entry and CheckFields tests one object, using Matches for each
 * value. A problem travels back as a message and an empty string means success; the first problem
 * found ends the check.
 */
#include "services/title_data_validator.h"

#include <nlohmann/json.hpp>

namespace Tavrin::Services {

namespace {

using Json = nlohmann::json;

// Number takes whole and fractional values, Integer only whole ones.
enum class Kind { Number, Integer, Text };

struct Field {
    const char* name;
    Kind kind;
};

bool Matches(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::Number:
            return value.is_number();
        // Whole numbers must also fit a signed 32-bit integer: 2147483647 passes, 2147483648 does
        // not, and 5.0 fails because JSON reads it as a floating-point value.
        case Kind::Integer:
            return value.is_number_integer() && value.get<long long>() >= -2147483648LL &&
                   value.get<long long>() <= 2147483647LL;
        case Kind::Text:
            return value.is_string();
    }
    return false;
}

// Only fields that are present are tested, so a missing or unknown field passes, while a known
// field set to null has the wrong type. The `where` text starts the message, as in
// "GameSettings._dailyBonus has the wrong type".
std::string CheckFields(const Json& object, std::initializer_list<Field> fields, const std::string& where) {
    if (!object.is_object())
        return where + " must be a JSON object";
    for (const auto& field : fields) {
        auto found = object.find(field.name);
        if (found != object.end() && !Matches(*found, field.kind))
            return where + "." + field.name + " has the wrong type";
    }
    return "";
}

// An `exact` of 0 means that no exact count is asked for. Item problems carry their index from 0,
// so a bad third table reads "_roomInfos[2]._minBet has the wrong type".
std::string CheckList(const Json& root, const char* listName, std::initializer_list<Field> fields,
                      std::size_t minimum, std::size_t exact = 0) {
    if (!root.is_object())
        return "the entry must be a JSON object";
    auto list = root.find(listName);
    // The end test must stay first, since the iterator may not be dereferenced when the list is
    // absent.
    if (list == root.end() || !list->is_array())
        return std::string(listName) + " must be an array";
    if (list->size() < minimum)
        return std::string(listName) + " needs at least " + std::to_string(minimum) + " item";
    if (exact && list->size() != exact)
        return std::string(listName) + " must have exactly " + std::to_string(exact) + " items";
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto problem = CheckFields((*list)[i], fields, std::string(listName) + "[" + std::to_string(i) + "]");
        if (!problem.empty())
            return problem;
    }
    return "";
}

}  // namespace

// Keys are compared exactly, including case, so "store" is not checked as "Store".
std::string TitleDataValidator::Check(const std::string& key, const std::string& text) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded())
        return "not valid JSON";
    if (key == "GameSettings")
        return CheckFields(root,
                           {{"_playerTurnTime", Kind::Number},
                            {"_dailyBonus", Kind::Integer},
                            {"_bankerTurnTime", Kind::Number}},
                           "GameSettings");
    if (key == "RoomInfos")
        return CheckList(root, "_roomInfos",
                         {{"_id", Kind::Text},
                          {"_name", Kind::Text},
                          {"_chips", Kind::Integer},
                          {"_minBet", Kind::Integer}},
                         1);
    // The minimum of 0 allows an empty array, which leaves the store with nothing to sell.
    if (key == "Store")
        return CheckList(root, "_chipProducts",
                         {{"_productId", Kind::Text}, {"_value", Kind::Integer}, {"_price", Kind::Text}}, 0);
    // With both counts at 7, a shorter list is refused by the minimum and a longer one by the
    // exact count.
    if (key == "RoyaltyBonus")
        return CheckList(root, "_targetAndRewardChips",
                         {{"collectChips", Kind::Integer}, {"rewardChips", Kind::Integer}}, 7, 7);
    if (key == "FakeUsers")
        return CheckList(root, "users",
                         {{"_id", Kind::Text}, {"_name", Kind::Text}, {"_avatarUrl", Kind::Text}}, 0);
    // No shape is known for this key; having parsed is enough.
    return "";
}

}  // namespace Tavrin::Services
