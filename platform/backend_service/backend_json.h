#pragma once
// Reads the server's JSON answers into the backend records. A missing or ill-typed required field
// throws; the HTTP adapter reports that as an unreadable answer.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend_service/backend_friend.h"
#include "platform/backend_service/backend_leaderboard.h"
#include "platform/backend_service/backend_login.h"
#include "platform/backend_service/backend_player.h"

namespace Tavrin::Platform {

class BackendJson {
  public:
    static std::string Text(const nlohmann::json& object, const char* key, const std::string& fallback);
    static BackendLogin Login(const nlohmann::json& json);
    static BackendPlayer Player(const nlohmann::json& json);
    static BackendLeaderboard Leaderboard(const nlohmann::json& json);
    static std::vector<BackendFriend> Friends(const nlohmann::json& json);
    // The entries in the order the keys were asked for; keys the server lacks are left out.
    static std::vector<std::pair<std::string, std::string>> TitleData(const nlohmann::json& json,
                                                                      const std::vector<std::string>& keys);
};

}  // namespace Tavrin::Platform
