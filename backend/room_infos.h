#pragma once

#include <vector>

#include "backend/room_info.h"

namespace Tavrin::Model {

// The list of tables of title data "RoomInfos", in the order the game shows them; the first
// one is the single-player table.
class RoomInfos {
  public:
    static constexpr const char* KEY = "RoomInfos";

    auto begin() const { return _roomInfos.begin(); }
    auto end() const { return _roomInfos.end(); }

    // Reads the cache afresh on every call. A cached list that parses is used even when empty.
    static std::vector<RoomInfo> Default();

    TAVRIN_JSON_FIELDS(_roomInfos)

  private:
    std::vector<RoomInfo> _roomInfos;
};

}  // namespace Tavrin::Model
