#pragma once
// A player's profile, statistics and user data. Writes always go to the calling session's own
// player. A statistics write may carry a sequence number: a write older than the newest one the
// same ticket has sent is ignored, so writes that overtake each other never roll a value back.
// Owned by ServerServices.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "services/player_profile.h"
#include "services/session.h"

namespace Tavrin::Services {

class Storage;
struct ServiceConfig;

class Players {
  public:
    static constexpr std::size_t MAX_ENTRIES = 32;
    static constexpr std::size_t MAX_KEY = 64;
    static constexpr std::size_t MAX_DATA_VALUE = 10000;

    Players(Storage& storage, const ServiceConfig& config) : _storage(storage), _config(config) {}

    PlayerProfile Get(const Session& viewer, const std::string& playerId) const;
    // Returns false when the write was stale and left the statistics as they were.
    bool UpdateStatistics(const Session& session, const std::map<std::string, std::int64_t>& statistics,
                          std::optional<std::int64_t> sequence);
    void UpdateUserData(const Session& session, const std::map<std::string, std::string>& data);
    void UpdateDisplayName(const Session& session, const std::string& displayName);
    void UpdateAvatarUrl(const Session& session, const std::string& avatarUrl);

    static bool IsValidKey(const std::string& key);
    // Told after every committed statistics write (the leaderboard drops its cached pages).
    void OnStatisticsWritten(std::function<void()> listener) { _written = std::move(listener); }

  private:
    std::function<void()> _written;
    Storage& _storage;
    const ServiceConfig& _config;
};

}  // namespace Tavrin::Services
