#include "backend/profile_requests.h"

#include <map>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/completion.h"
#include "platform/engine/world.h"

ProfileRequests::Step ProfileRequests::Load(std::string userId) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    m._debugMessage = "LoadPlayerProfile";
    auto answer = co_await m.Backend().GetPlayerInfo(userId);
    if (answer.error) {
        m._debugMessage = "Load Player Failed!";
        co_return answer.error;
    }
    const BackendPlayerInfo& info = answer.value;
    std::map<std::string, std::string> dict;
    for (const auto& [name, value] : info.statistics)
        dict[name] = std::to_string(value);
    const PlayerStats stats = PlayerStats::FromDict(dict);
    // What the backend holds, before the device's count may follow it.
    m._coins->SetAcknowledged(stats.Coins());
    m.SetPlayerStats(stats);
    // An empty profile avatar is left for the details step to fill; the device keeps its own.
    if (info.avatarUrl.empty())
        m._avatarUrl.clear();
    else
        m.SetAvatarUrl(info.avatarUrl);
    m._playerName = info.displayName;
    m.GetWorld().GetLog().Write("Avatar Url:" + info.avatarUrl);
    m._debugMessage = "LoadPlayerProfile Loaded";
    m._playerId = info.playerId;
    co_return std::nullopt;
}

ProfileRequests::Step ProfileRequests::FillDetails(std::string recommendedName, std::string avatarUrl,
                                                   bool newlyCreated) {
    BackendManager& m = _manager;
    if (newlyCreated) {
        const int coins = ResourceManager::Coins();
        Engine::Completion<std::optional<BackendError>> write(
            [&m, coins](auto deliver) { m._coins->Write(coins, deliver); });
        auto written = co_await write;
        if (written)
            co_return written;
        m.SetPlayerStats(PlayerStats(coins));
    }
    if (m._playerName.empty()) {
        // Asked once; never an empty name, which could ask again and again.
        std::string chosen = BackendManager::Trimmed(recommendedName);
        if (chosen.empty())
            chosen = BackendManager::GUEST_NAME;
        if (auto error = co_await DisplayName(chosen))
            co_return error;
    }
    if (m._avatarUrl.empty()) {
        std::string url = avatarUrl.empty() ? ResourceManager::AvatarUrl() : avatarUrl;
        co_return co_await Avatar(url);
    }
    co_return std::nullopt;
}

ProfileRequests::Step ProfileRequests::UserData(PlayerStats stats) {
    BackendManager& m = _manager;
    if (stats.Coins() == m._playerStats.Coins())
        co_return std::nullopt;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    std::map<std::string, std::string> data = stats.ToDict();
    auto error = co_await m.Backend().UpdateUserData(std::move(data));
    if (!error)
        m._playerStats = stats;
    co_return error;
}

ProfileRequests::Step ProfileRequests::PushToken(std::string token) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    std::map<std::string, std::string> data{{"token", token}};
    co_return co_await m.Backend().UpdateUserData(std::move(data));
}

ProfileRequests::Step ProfileRequests::DisplayName(std::string displayName) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    auto error = co_await m.Backend().UpdateDisplayName(displayName);
    if (!error)
        m._playerName = displayName;
    co_return error;
}

ProfileRequests::Step ProfileRequests::Avatar(std::string url) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    auto error = co_await m.Backend().UpdateAvatarUrl(url);
    if (!error)
        m.SetAvatarUrl(url);
    co_return error;
}

ProfileRequests::Step ProfileRequests::FollowAvatar(std::string url) {
    BackendManager& m = _manager;
    auto error = co_await m.Backend().UpdateAvatarUrl(url);
    if (!error)
        m._avatarUrl = url;
    co_return error;
}

Engine::Task ProfileRequests::WriteStatistic(int coins, std::int64_t sequence, CoinsMirror::Answer answer) {
    std::map<std::string, std::int64_t> statistics{{PlayerStats::COINS, coins}};
    auto written = co_await _manager.Backend().UpdateStatistics(std::move(statistics), sequence);
    answer(written.error, written.value);
}
