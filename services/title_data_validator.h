#pragma once
// Checks the JSON shape of the five known title-data entries ("GameSettings", "RoomInfos",
// "Store", "RoyaltyBonus", "FakeUsers") before the operator stores them: an object, known fields
// of the right JSON type, at least one table, exactly seven royalty days. Other keys need only be
// valid JSON.

#include <string>

namespace Tavrin::Services {

class TitleDataValidator {
  public:
    // Empty when the text is acceptable, else what is wrong with it.
    static std::string Check(const std::string& key, const std::string& text);
};

}  // namespace Tavrin::Services
