#pragma once
// A BackendService that passes every call on to a real adapter and records its name, so tests
// can check which requests the game made and in what order. A call can be made to fail before
// it reaches the backend, and statistic writes can be held back and released later.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend_service.h"
#include "platform/engine/fwd.h"

namespace Tavrin::Testing {

class RecordingBackend : public BackendService {
  public:
    explicit RecordingBackend(std::shared_ptr<BackendService> inner, Engine::MainQueue& queue)
        : _inner(std::move(inner)), _queue(queue) {}

    std::vector<std::string> calls;
    std::vector<std::int64_t> sequences;  // of the statistic writes, in order
    std::vector<std::int64_t> sentCoins;
    // Names of operations that fail (once each) with `injected` before reaching the backend.
    std::multiset<std::string> failing;
    BackendError injected{"Injected", "Injected failure"};
    bool holdStatistics = false;
    std::size_t Held() const { return _held.size(); }
    void ReleaseOne();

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
    void GetTitleData(const std::vector<std::string>& keys, TitleDataSource::Completed completed) override;
    void GetPlayerCode(Completed<std::string> completed) override {
        _inner->GetPlayerCode(std::move(completed));
    }
    void RequestFriend(const std::string& code, Completed<bool> completed) override {
        _inner->RequestFriend(code, std::move(completed));
    }
    void GetFriendRequests(Completed<std::vector<BackendFriend>> completed) override {
        _inner->GetFriendRequests(std::move(completed));
    }
    void AnswerFriendRequest(const std::string& playerId, bool accept, Done completed) override {
        _inner->AnswerFriendRequest(playerId, accept, std::move(completed));
    }
    void ForgetSession() override { _inner->ForgetSession(); }
    bool HasSession() const override { return _inner->HasSession(); }

    BackendService& Inner() { return *_inner; }

  private:
    // Records the call; true when it is to fail instead.
    bool Enter(const std::string& name);
    BackendError Injected() const { return injected; }

    std::shared_ptr<BackendService> _inner;
    Engine::MainQueue& _queue;
    std::deque<std::function<void()>> _held;
};

}  // namespace Tavrin::Testing
