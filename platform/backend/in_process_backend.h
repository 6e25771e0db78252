#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/backend/backend_service.h"
#include "platform/engine/fwd.h"

namespace Tavrin::Services {
class ServerServices;
struct Session;
}  // namespace Tavrin::Services

// The backend service without sockets: every operation runs the server's own services/ code at
// once and posts its completion to the main queue, so tests of the game's logic are fast and
// deterministic and still meet the server's real rules. The services must outlive it.
class InProcessBackend : public BackendService {
  public:
    InProcessBackend(Engine::MainQueue& queue, Tavrin::Services::ServerServices& services);

    void LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                         Completed<BackendLogin> completed) override;
    void LogInWithEmail(const std::string& email, const std::string& password,
                        Completed<BackendLogin> completed) override;
    void Register(const std::string& displayName, const std::string& email, const std::string& password,
                  Completed<BackendLogin> completed) override;
    void LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) override;
    void LinkSocial(const std::string& accessToken, Done completed) override;
    void GetRealtimeToken(Completed<std::string> completed) override;
    void GetPlayerInfo(const std::string& playerId, Completed<BackendPlayerInfo> completed) override;
    void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                          std::optional<std::int64_t> sequence, Completed<bool> completed) override;
    void UpdateUserData(const std::map<std::string, std::string>& data, Done completed) override;
    void UpdateDisplayName(const std::string& displayName, Done completed) override;
    void UpdateAvatarUrl(const std::string& avatarUrl, Done completed) override;
    void GetLeaderboard(const std::string& statistic, int start, int max,
                        Completed<BackendLeaderboard> completed) override;
    void GetFriends(Completed<std::vector<BackendFriend>> completed) override;
    void GetPlayerCode(Completed<std::string> completed) override;
    void RequestFriend(const std::string& code, Completed<bool> completed) override;
    void GetFriendRequests(Completed<std::vector<BackendFriend>> completed) override;
    void AnswerFriendRequest(const std::string& playerId, bool accept, Done completed) override;
    void GetTitleData(const std::vector<std::string>& keys, TitleDataSource::Completed completed) override;
    void ForgetSession() override { _ticket.clear(); }
    bool HasSession() const override { return !_ticket.empty(); }
    // The session ticket, for the other services of the same server.
    const std::string& Ticket() const { return _ticket; }

  private:
    // Runs work now; the error it throws (or none) and its result reach completed later.
    template <class T>
    void Run(std::function<T()> work, Completed<T> completed);
    void RunDone(std::function<void()> work, Done completed);
    Tavrin::Services::Session CurrentSession() const;
    void LogIn(std::function<BackendLogin()> work, Completed<BackendLogin> completed);

    Engine::MainQueue& _queue;
    Tavrin::Services::ServerServices& _services;
    std::string _ticket;
};
