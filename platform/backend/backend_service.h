#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_error.h"
#include "platform/backend/backend_records.h"
#include "platform/backend/title_data_source.h"

// The game backend as the backend manager reaches it: the four log-ins, linking, the realtime
// token, the player's profile, statistics and user data, the leaderboard, friends and title
// data. A successful log-in keeps the session inside the service; later calls act for that
// player until the next log-in or ForgetSession.
//
// Every completion runs exactly once, on the main thread (through the world's main queue),
// never inside the call that started the request. A world holds one as a service.
class BackendService : public TitleDataSource {
  public:
    template <class T>
    using Completed = std::function<void(const std::optional<BackendError>& error, const T& result)>;
    using Done = std::function<void(const std::optional<BackendError>& error)>;

    ~BackendService() override = default;

    // deviceId: the client's own random device secret.
    virtual void LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                 Completed<BackendLogin> completed) = 0;
    virtual void LogInWithEmail(const std::string& email, const std::string& password,
                                Completed<BackendLogin> completed) = 0;
    virtual void Register(const std::string& displayName, const std::string& email,
                          const std::string& password, Completed<BackendLogin> completed) = 0;
    virtual void LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) = 0;
    virtual void LinkSocial(const std::string& accessToken, Done completed) = 0;
    virtual void GetRealtimeToken(Completed<std::string> completed) = 0;

    virtual void GetPlayerInfo(const std::string& playerId, Completed<BackendPlayerInfo> completed) = 0;
    // sequence: increasing within one session; the backend ignores a write older than one it has
    // applied and answers applied = false.
    virtual void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                  std::optional<std::int64_t> sequence, Completed<bool> completed) = 0;
    virtual void UpdateUserData(const std::map<std::string, std::string>& data, Done completed) = 0;
    virtual void UpdateDisplayName(const std::string& displayName, Done completed) = 0;
    virtual void UpdateAvatarUrl(const std::string& avatarUrl, Done completed) = 0;
    virtual void GetLeaderboard(const std::string& statistic, int start, int max,
                                Completed<BackendLeaderboard> completed) = 0;
    virtual void GetFriends(Completed<std::vector<BackendFriend>> completed) = 0;
    // Friends by player code. A backend without them answers "NotImplemented".
    virtual void GetPlayerCode(Completed<std::string> completed) { completed(NotImplemented(), {}); }
    // true: the other player had asked too, and the two are friends now.
    virtual void RequestFriend(const std::string& /*code*/, Completed<bool> completed) {
        completed(NotImplemented(), false);
    }
    virtual void GetFriendRequests(Completed<std::vector<BackendFriend>> completed) {
        completed(NotImplemented(), {});
    }
    virtual void AnswerFriendRequest(const std::string& /*playerId*/, bool /*accept*/, Done completed) {
        completed(NotImplemented());
    }

    virtual void ForgetSession() = 0;
    virtual bool HasSession() const = 0;

  protected:
    static BackendError NotImplemented() { return {"NotImplemented", "This backend has no player codes."}; }
};
