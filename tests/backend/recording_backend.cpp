/*
 * Sits between the game and a real backend, logs each request under a short name and can disturb
 * it on the way. The requests here start with Enter, mostly through the macro TAVRIN_FAIL_WITH; if
 * the name is listed in `failing`, the injected error is posted to the main queue and the inner
 * backend is never called. Otherwise the request goes on to `_inner` with the caller's own
 * completion. Statistic writes can also be parked in `_held`, from where ReleaseOne sends them in
 * their original order.
 */
#include "tests/backend/recording_backend.h"

#include "platform/engine/main_queue.h"

namespace Tavrin::Testing {

// The name is logged before the failure check, so `calls` also holds the requests that were made
// to fail.
bool RecordingBackend::Enter(const std::string& name) {
    calls.push_back(name);
    auto found = failing.find(name);
    if (found == failing.end())
        return false;
    // Erasing by iterator removes a single entry, while erasing by name would remove all equal
    // ones. With "email" listed twice, two e-mail log-ins fail and the third goes through.
    failing.erase(found);
    return true;
}

void RecordingBackend::ReleaseOne() {
    if (_held.empty())
        return;
    // The write leaves the queue before it is sent, so a completion that calls ReleaseOne again or
    // causes another held write finds `_held` in order.
    auto send = std::move(_held.front());
    _held.pop_front();
    send();
}

// What follows the name is pasted after the error, with its own leading comma: "device" gives
// completed(e, BackendLogin{}), "link" gives completed(e). The macro relies on a parameter called
// `completed`, and moves it only in the branch that returns, so the normal path can still pass it
// on.
#define TAVRIN_FAIL_WITH(name, ...)                                                                    \
    if (Enter(name)) {                                                                                 \
        _queue.Post([completed = std::move(completed), e = Injected()] { completed(e __VA_ARGS__); }); \
        return;                                                                                        \
    }

void RecordingBackend::LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                       Completed<BackendLogin> completed) {
    TAVRIN_FAIL_WITH("device", , BackendLogin{})
    _inner->LogInWithDevice(deviceId, displayName, std::move(completed));
}

void RecordingBackend::LogInWithEmail(const std::string& email, const std::string& password,
                                      Completed<BackendLogin> completed) {
    TAVRIN_FAIL_WITH("email", , BackendLogin{})
    _inner->LogInWithEmail(email, password, std::move(completed));
}

void RecordingBackend::Register(const std::string& displayName, const std::string& email,
                                const std::string& password, Completed<BackendLogin> completed) {
    TAVRIN_FAIL_WITH("register", , BackendLogin{})
    _inner->Register(displayName, email, password, std::move(completed));
}

void RecordingBackend::LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) {
    TAVRIN_FAIL_WITH("social", , BackendLogin{})
    _inner->LogInWithSocial(accessToken, std::move(completed));
}

void RecordingBackend::LinkSocial(const std::string& accessToken, Done completed) {
    TAVRIN_FAIL_WITH("link")
    _inner->LinkSocial(accessToken, std::move(completed));
}

void RecordingBackend::GetRealtimeToken(Completed<std::string> completed) {
    TAVRIN_FAIL_WITH("realtime", , std::string())
    _inner->GetRealtimeToken(std::move(completed));
}

void RecordingBackend::GetPlayerInfo(const std::string& playerId, Completed<BackendPlayerInfo> completed) {
    TAVRIN_FAIL_WITH("player", , BackendPlayerInfo{})
    _inner->GetPlayerInfo(playerId, std::move(completed));
}

void RecordingBackend::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                        std::optional<std::int64_t> sequence, Completed<bool> completed) {
    // An injected failure returns here, so the write shows up in `calls` but not in `sequences` or
    // `sentCoins`.
    TAVRIN_FAIL_WITH("statistics", , false)
    sequences.push_back(sequence.value_or(-1));
    auto coins = statistics.find("Coins");
    // -1 marks a write without coins, as it marks a missing sequence above. Both lists grow by one
    // per write, so equal indexes belong to the same write, and held writes are included.
    sentCoins.push_back(coins == statistics.end() ? -1 : coins->second);
    if (holdStatistics) {
        // The arguments are captured by value, because the references end with this call while the
        // write may be sent much later. The caller gets no answer until then.
        _held.push_back([this, statistics, sequence, completed = std::move(completed)] {
            _inner->UpdateStatistics(statistics, sequence, completed);
        });
        return;
    }
    _inner->UpdateStatistics(statistics, sequence, std::move(completed));
}

void RecordingBackend::UpdateUserData(const std::map<std::string, std::string>& data, Done completed) {
    TAVRIN_FAIL_WITH("user-data")
    _inner->UpdateUserData(data, std::move(completed));
}

void RecordingBackend::UpdateDisplayName(const std::string& displayName, Done completed) {
    TAVRIN_FAIL_WITH("display-name")
    _inner->UpdateDisplayName(displayName, std::move(completed));
}

void RecordingBackend::UpdateAvatarUrl(const std::string& avatarUrl, Done completed) {
    TAVRIN_FAIL_WITH("avatar-url")
    _inner->UpdateAvatarUrl(avatarUrl, std::move(completed));
}

void RecordingBackend::GetLeaderboard(const std::string& statistic, int start, int max,
                                      Completed<BackendLeaderboard> completed) {
    TAVRIN_FAIL_WITH("leaderboard", , BackendLeaderboard{})
    _inner->GetLeaderboard(statistic, start, max, std::move(completed));
}

void RecordingBackend::GetFriends(Completed<std::vector<BackendFriend>> completed) {
    TAVRIN_FAIL_WITH("friends", , std::vector<BackendFriend>{})
    _inner->GetFriends(std::move(completed));
}

void RecordingBackend::GetTitleData(const std::vector<std::string>& keys,
                                    TitleDataSource::Completed completed) {
    // Written out because this completion takes one result holding both error and data, which the
    // macro's argument list does not fit.
    if (Enter("title-data")) {
        _queue.Post([completed = std::move(completed), e = Injected()] { completed({e, {}}); });
        return;
    }
    _inner->GetTitleData(keys, std::move(completed));
}

#undef TAVRIN_FAIL_WITH

}  // namespace Tavrin::Testing
