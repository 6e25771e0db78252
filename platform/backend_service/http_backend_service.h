#pragma once
// BackendService over HTTP to a tavrin-server. Requests run one at a time on a network thread of
// the adapter's own, over one kept-alive connection; completions are posted to the world's
// MainQueue. A password is never sent over plain HTTP to a host off the loopback interface
// unless the adapter was told `insecure` (deployments put TLS in a reverse proxy). Owned by the
// game's backend manager for the run; destroying it drops completions not yet posted.

#include <chrono>
#include <memory>
#include <string>

#include "platform/backend_service/backend_service.h"

namespace Engine {
class MainQueue;
}

namespace Tavrin::Platform {

class HttpBackendService : public BackendService {
  public:
    struct Options {
        std::string baseUrl = "http://127.0.0.1:48210";
        bool insecure = false;
        std::chrono::milliseconds timeout{10000};
    };

    HttpBackendService(Engine::MainQueue& queue, Options options);
    ~HttpBackendService() override;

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
    void LogOut() override;

    // Whether a password may go to this server: TLS is not spoken here, so only loopback hosts
    // (or any host when told `insecure`).
    static bool MaySendPassword(const std::string& baseUrl, bool insecure);

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace Tavrin::Platform
