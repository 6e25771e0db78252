#pragma once

#include <string>

#include "platform/engine/json_fields.h"

namespace Tavrin::Model {

// One kind of table from title data "RoomInfos". Chips is both the balance every seat starts
// with there and the least of the player's own chips needed to enter.
class RoomInfo {
  public:
    const std::string& Id() const { return _id; }
    const std::string& Name() const { return _name; }
    int Chips() const { return _chips; }
    int MinBet() const { return _minBet; }

    TAVRIN_JSON_FIELDS(_id, _name, _chips, _minBet)

  private:
    std::string _id;
    std::string _name;
    int _chips = 0;
    int _minBet = 0;
};

}  // namespace Tavrin::Model
