#pragma once

#include <string>

#include <optional>

#include "backend/player_stats.h"
#include "backend/user_status.h"
#include "platform/engine/json_fields.h"

namespace Game {

// A person as the friends list, the chat, the leaderboard and fake seats see them. Only the id,
// the name and the avatar URL take part in the JSON form that title data uses.
class User {
  public:
    const std::string& Id() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // A web address of a picture, or a built-in avatar "local/{0}".
    const std::string& AvatarUrl() const { return _avatarUrl; }
    void SetAvatarUrl(std::string url) { _avatarUrl = std::move(url); }
    UserStatus Status() const { return _status; }
    void SetStatus(UserStatus status) { _status = status; }
    // Known for leaderboard rows; none otherwise.
    const std::optional<PlayerStats>& Stats() const { return _stats; }
    void SetStats(std::optional<PlayerStats> stats) { _stats = stats; }

    bool operator==(const User& other) const = default;

    TAVRIN_JSON_FIELDS(_id, _name, _avatarUrl)

  private:
    std::string _id;
    std::string _name;
    std::string _avatarUrl;
    UserStatus _status = UserStatus::Offline;
    std::optional<PlayerStats> _stats;
};

}  // namespace Game
