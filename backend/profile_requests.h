#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/coins_mirror.h"
#include "backend/player_stats.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/sub_task.h"
#include "platform/engine/task.h"

class BackendManager;

// The player's profile as the backend manager reads and writes it, as straight-line steps: the
// combined player info, the details a new or incomplete profile lacks (chips, name, avatar), the
// user data, display name and avatar writes, and the chip statistic the coins mirror sends.
// Owned by the backend manager, whose frame tasks run these steps and whose fields they fill.
class ProfileRequests {
  public:
    using Step = Engine::SubTask<std::optional<BackendError>>;

    explicit ProfileRequests(BackendManager& manager) : _manager(manager) {}

    Step Load(std::string userId);
    // For a new account the device's chips, then a name when the profile has none (never empty:
    // "Guest" stands in), then an avatar when it has none.
    Step FillDetails(std::string recommendedName, std::string avatarUrl, bool newlyCreated);
    // Nothing is sent when the chips equal the last known statistic.
    Step UserData(PlayerStats stats);
    Step PushToken(std::string token);
    Step DisplayName(std::string displayName);
    Step Avatar(std::string url);
    // The device already holds the URL; on success only the manager's copy follows.
    Step FollowAvatar(std::string url);
    // One write of the coins mirror.
    Engine::Task WriteStatistic(int coins, std::int64_t sequence, CoinsMirror::Answer answer);

  private:
    // One write, sent when a backend is there; `applied` runs once it succeeded.
    template <class Write, class Applied>
    Step Send(Write write, Applied applied);
    static Step Unchanged();

    BackendManager& _manager;
};
