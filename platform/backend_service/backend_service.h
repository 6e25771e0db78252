#pragma once
// The game backend as the game reaches it: log-ins, the realtime token, the player's profile,
// statistics and user data, the leaderboard, friends and title data. Every completion runs exactly
// once, on the main thread (through the world's MainQueue), never inside the call. After a
// successful log-in the adapter keeps the ticket and sends it with every later call.
// Adapters: HttpBackendService (talks to tavrin-server) and InProcessBackendService (runs the
// server's services/ code without sockets, for tests).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend_service/backend_friend.h"
#include "platform/backend_service/backend_leaderboard.h"
#include "platform/backend_service/backend_login.h"
#include "platform/backend_service/backend_player.h"
#include "platform/backend_service/backend_result.h"

namespace Tavrin::Platform {

class BackendService {
  public:
    template <class T>
    using Completed = std::function<void(const BackendResult<T>&)>;
    using TitleEntries = std::vector<std::pair<std::string, std::string>>;

    virtual ~BackendService() = default;

    virtual void LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                 Completed<BackendLogin> completed) = 0;
    virtual void LogInWithEmail(const std::string& email, const std::string& password,
                                Completed<BackendLogin> completed) = 0;
    virtual void Register(const std::string& displayName, const std::string& email,
                          const std::string& password, Completed<BackendLogin> completed) = 0;
    virtual void LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) = 0;
    virtual void LinkSocial(const std::string& accessToken, Completed<NoValue> completed) = 0;
    virtual void GetRealtimeToken(Completed<std::string> completed) = 0;

    virtual void GetPlayer(const std::string& playerId, Completed<BackendPlayer> completed) = 0;
    // `sequence` orders the writes of one log-in: the server ignores one older than the newest it
    // has applied and reports it as not applied (false).
    virtual void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                  std::optional<std::int64_t> sequence, Completed<bool> completed) = 0;
    virtual void UpdateUserData(const std::map<std::string, std::string>& data,
                                Completed<NoValue> completed) = 0;
    virtual void UpdateDisplayName(const std::string& displayName, Completed<NoValue> completed) = 0;
    virtual void UpdateAvatarUrl(const std::string& avatarUrl, Completed<NoValue> completed) = 0;

    virtual void GetLeaderboard(const std::string& statistic, int start, int max,
                                Completed<BackendLeaderboard> completed) = 0;
    virtual void GetFriends(Completed<std::vector<BackendFriend>> completed) = 0;
    // The friend is named by player id, or, when that is empty, by display name.
    virtual void AddFriend(const std::string& playerId, const std::string& displayName,
                           Completed<NoValue> completed) = 0;
    virtual void RemoveFriend(const std::string& playerId, const std::string& displayName,
                              Completed<NoValue> completed) = 0;
    virtual void GetTitleData(const std::vector<std::string>& keys, Completed<TitleEntries> completed) = 0;

    // Forgets the ticket; later calls that need one fail with "NotAuthenticated".
    virtual void LogOut() = 0;
};

}  // namespace Tavrin::Platform
