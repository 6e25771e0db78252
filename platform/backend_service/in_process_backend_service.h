#pragma once
// BackendService without sockets: runs the server's own services/ code in this process, so tests
// of several clients (and the game with an embedded server) share the server's logic rather than
// imitate it. Calls run at once on the caller's thread; completions are still posted to the
// MainQueue, as the network adapter's are. One per client; the services must outlive it.

#include <string>

#include "platform/backend_service/backend_service.h"

namespace Engine {
class MainQueue;
}

namespace Tavrin::Services {
class ServerServices;
}

namespace Tavrin::Platform {

class InProcessBackendService : public BackendService {
  public:
    InProcessBackendService(Engine::MainQueue& queue, Services::ServerServices& services,
                            std::string address = "in-process");

    void LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                         Completed<BackendLogin> completed) override;
    void LogInWithEmail(const std::string& email, const std::string& password,
                        Completed<BackendLogin> completed) override;
    void Register(const std::string& displayName, const std::string& email, const std::string& password,
                  Completed<BackendLogin> completed) override;
    void LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) override;
    void LinkSocial(const std::string& accessToken, Completed<NoValue> completed) override;
    void GetRealtimeToken(Completed<std::string> completed) override;
    void GetPlayer(const std::string& playerId, Completed<BackendPlayer> completed) override;
    void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                          std::optional<std::int64_t> sequence, Completed<bool> completed) override;
    void UpdateUserData(const std::map<std::string, std::string>& data,
                        Completed<NoValue> completed) override;
    void UpdateDisplayName(const std::string& displayName, Completed<NoValue> completed) override;
    void UpdateAvatarUrl(const std::string& avatarUrl, Completed<NoValue> completed) override;
    void GetLeaderboard(const std::string& statistic, int start, int max,
                        Completed<BackendLeaderboard> completed) override;
    void GetFriends(Completed<std::vector<BackendFriend>> completed) override;
    void AddFriend(const std::string& playerId, const std::string& displayName,
                   Completed<NoValue> completed) override;
    void RemoveFriend(const std::string& playerId, const std::string& displayName,
                      Completed<NoValue> completed) override;
    void GetTitleData(const std::vector<std::string>& keys, Completed<TitleEntries> completed) override;
    void LogOut() override { _ticket.clear(); }

  private:
    template <class T, class Work>
    void Run(Completed<T> completed, Work&& work);

    Engine::MainQueue& _queue;
    Services::ServerServices& _services;
    std::string _address;
    std::string _ticket;
};

}  // namespace Tavrin::Platform
