#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend_service.h"
#include "platform/engine/fwd.h"

class MainQueueLink;
class WebClient;
struct WebResponse;

// The backend service over tavrin-server's HTTP JSON API (/api/...). Requests go out on the web
// client's network thread; answers are read and completed on the main thread through the
// world's queue. A password is never sent over plain http to a host outside this machine
// unless `insecure` is set (put TLS in front of a remote server with a reverse proxy).
class HttpBackend : public BackendService {
  public:
    // baseUrl: "http://127.0.0.1:48210" and the like, without a trailing path.
    HttpBackend(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string baseUrl,
                bool insecure = false);
    ~HttpBackend() override;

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
    void ForgetSession() override { _ticket->clear(); }
    bool HasSession() const override { return !_ticket->empty(); }
    // The session ticket, for the other services of the same server.
    std::string Ticket() const { return *_ticket; }

    const std::string& BaseUrl() const { return _baseUrl; }
    // Whether a password may travel to this server: https, a loopback host, or insecure.
    bool MaySendPassword() const;

    // The error of an answer that is not a success; none for a 2xx answer.
    static std::optional<BackendError> ErrorOf(const WebResponse& response);

  private:
    // Reads a successful answer's JSON text into the result; throws on a malformed one.
    using Reader = std::function<void(const std::string& body)>;
    void Call(const std::string& method, const std::string& path, const std::string& body,
              std::function<void(const std::optional<BackendError>&, const std::string& body)> answered);
    void LogIn(const std::string& path, const std::string& body, bool withFlag, bool newlyCreated,
               Completed<BackendLogin> completed);
    void CallDone(const std::string& path, const std::string& body, Done completed);

    Engine::MainQueue& _queue;
    std::shared_ptr<MainQueueLink> _link;
    std::shared_ptr<WebClient> _web;
    std::string _baseUrl;
    bool _insecure;
    std::shared_ptr<std::string> _ticket = std::make_shared<std::string>();
};
