/*
 * Runs the profile's reads and writes against the backend as coroutines and copies successful
 * results into the manager's fields. Loading must come before filling in details, because the name
 * and avatar that loading leaves empty decide what is still to be sent. The user data, token, name
 * and avatar writes share one sender, which changes the local copy only after the backend accepted
 * the write. An empty optional means success; an error ends the step at once.
 */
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
    // The numbers become text so that FromDict applies its own range check: a count beyond int,
    // such as 3000000000, would fail to parse and read as 0 chips.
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
        // Read once, so the number written and the number recorded afterwards agree even if the
        // device's chips change while the write is awaited.
        const int coins = ResourceManager::Coins();
        Engine::Completion<std::optional<BackendError>> write(
            [&m, coins](auto deliver) { m._coins->Write(coins, deliver); });
        auto written = co_await write;
        // A failed chip write ends the step before any name or avatar is sent.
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
        // The avatar offered by the log-in wins; the device's own is used only when there is none.
        std::string url = avatarUrl.empty() ? ResourceManager::AvatarUrl() : avatarUrl;
        co_return co_await Avatar(url);
    }
    co_return std::nullopt;
}

// Both callables are taken by value so that they live in the coroutine's frame and survive the
// wait for the answer.
template <class Write, class Applied>
ProfileRequests::Step ProfileRequests::Send(Write write, Applied applied) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    AwaitedBackend backend = m.Backend();
    auto request = write(backend);
    auto error = co_await request;
    if (!error)
        applied();
    co_return error;
}

ProfileRequests::Step ProfileRequests::Unchanged() {
    co_return std::nullopt;
}

ProfileRequests::Step ProfileRequests::UserData(PlayerStats stats) {
    // This is a plain function, not a coroutine, so the comparison uses the chips known at the
    // call, not those known when the step is awaited.
    if (stats.Coins() == _manager._playerStats.Coins())
        return Unchanged();
    return Send([data = stats.ToDict()](AwaitedBackend& backend) { return backend.UpdateUserData(data); },
                [this, stats] { _manager._playerStats = stats; });
}

ProfileRequests::Step ProfileRequests::PushToken(std::string token) {
    std::map<std::string, std::string> data{{"token", std::move(token)}};
    return Send([data](AwaitedBackend& backend) { return backend.UpdateUserData(data); }, [] {});
}

ProfileRequests::Step ProfileRequests::DisplayName(std::string displayName) {
    return Send([displayName](AwaitedBackend& backend) { return backend.UpdateDisplayName(displayName); },
                [this, displayName] { _manager._playerName = displayName; });
}

ProfileRequests::Step ProfileRequests::Avatar(std::string url) {
    return Send([url](AwaitedBackend& backend) { return backend.UpdateAvatarUrl(url); },
                [this, url] { _manager.SetAvatarUrl(url); });
}

ProfileRequests::Step ProfileRequests::FollowAvatar(std::string url) {
    return Send([url](AwaitedBackend& backend) { return backend.UpdateAvatarUrl(url); },
                [this, url] { _manager._avatarUrl = url; });
}

Engine::Task ProfileRequests::WriteStatistic(int coins, std::int64_t sequence, CoinsMirror::Answer answer) {
    std::map<std::string, std::int64_t> statistics{{PlayerStats::COINS, coins}};
    // The outcome is handed on for failures as well, so the receiver of the answer hears about
    // both cases.
    auto written = co_await _manager.Backend().UpdateStatistics(std::move(statistics), sequence);
    answer(written.error, written.value);
}
