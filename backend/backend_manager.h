#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/coins_mirror.h"
#include "backend/login_method.h"
#include "backend/player_profile_updates.h"
#include "backend/player_stats.h"
#include "backend/user.h"
#include "platform/backend/awaited_backend.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "platform/engine/sub_task.h"

class BackendService;
class LogInChain;
class ProfileRequests;
class UserLists;
struct SocialAccessToken;

// The game's single gateway to the backend (the world's BackendService): the four log-ins and
// linking, automatic log-in, the realtime token handed to the room network, the player's
// profile and statistics, the "Coins" mirror of the device's chips, the leaderboard, friends
// and title data. One per world for the whole run. Every log-in ends in one chain (token,
// profile, missing details, title data); only then is the manager logged in.
//
// Every operation runs as a frame task of the manager, written straight through in the three
// helpers it owns: the log-in chain (LogInChain), the profile reads and writes (ProfileRequests)
// and the lists (UserLists). Every completion gets no error or the backend's error (a code and
// the server's message), which the panels show; a task ends unreported when the manager goes.
class BackendManager : public Engine::Singleton<BackendManager>, public PlayerProfileUpdates {
  public:
    using Completed = std::function<void(const std::optional<BackendError>& error)>;
    using UsersCompleted =
        std::function<void(const std::vector<Game::User>& users, const std::optional<BackendError>& error)>;

    BackendManager();
    ~BackendManager() override;

    // Shared by every instance of the world; raised inside the IsLogIn write. The forms without a
    // world read the current one (Engine::World::RequireCurrent).
    static Engine::Event<>& LoggedIn(Engine::World& world);
    static Engine::Event<>& LoggedIn();
    static Engine::Event<>& LoggedOut(Engine::World& world);
    static Engine::Event<>& LoggedOut();
    // Shared by every instance of the world; raised before the completion of a log-in (from a
    // panel or the automatic one) that ends in an error.
    static Engine::Event<const BackendError&>& LogInFailed(Engine::World& world);

    const std::string& PlayerId() const { return _playerId; }
    void SetPlayerId(std::string id) { _playerId = std::move(id); }
    LoginMethod MLoginMethod() const { return _mLoginMethod; }
    // Also writes the preference "LastLogInMethod".
    void SetMLoginMethod(LoginMethod method);
    const PlayerStats& GetPlayerStats() const { return _playerStats; }
    // Stores the value; it replaces the device's chips unless it is 0 while they are not.
    void SetPlayerStats(const PlayerStats& stats);
    const std::string& PlayerName() const { return _playerName; }
    void SetPlayerName(std::string name) { _playerName = std::move(name); }
    const std::string& DebugMessage() const { return _debugMessage; }
    const std::string& AvatarUrl() const { return _avatarUrl; }
    // An equal value does nothing; a new one is also given to ResourceManager::SetAvatarUrl.
    void SetAvatarUrl(const std::string& url);
    const std::vector<Game::User>& FakeUsers() const { return _fakeUsers; }
    bool IsLogIn() const override { return _isLogIn; }
    void SetIsLogIn(bool value);
    // The address of the server the client talks to, for the player to read; set by the client.
    const std::string& ServerName() const { return _serverName; }
    void SetServerName(std::string name) { _serverName = std::move(name); }

    static LoginMethod LastLogInMethod();
    static void SetLastLogInMethod(LoginMethod method);
    static std::string LastEmail();
    static void SetLastEmail(const std::string& email);
    static std::string LastPassword();
    static void SetLastPassword(const std::string& password);

    // --- log-in
    void LogInAsGuest(const std::string& displayName, Completed completed);
    void LogInBackendUser(const std::string& email, const std::string& password, Completed completed);
    void RegisterBackendUser(const std::string& displayName, const std::string& email,
                             const std::string& password, Completed completed);
    // Without a token from the social network the error reads "Some thing went wrong!" (or the
    // network's own reason).
    void LogInWithSocial(Completed completed);
    void LogInWithSocial(const SocialAccessToken& accessToken, Completed completed);
    // No error once the player is linked and logged in through the social network.
    void ConnectToSocial(Completed completed);
    // No error when the remembered log-in ran and the manager is logged in afterwards.
    void TryAutoLogIn(Completed completed);
    void LogOut();
    void RequestRealtimeToken(const std::string& playerId, Completed completed);
    void AuthenticateWithRealtime(const std::string& playerId, const std::string& token);
    void OnBackendError(const BackendError&) {}

    // --- profile, statistics, leaderboard, friends
    void LoadPlayer(const std::string& playerId, Completed completed,
                    const std::string& recommendedUserNameIfNull, const std::string& avatarUrl,
                    bool isNewlyCreated);
    void LoadPlayerProfile(const std::string& userId, Completed completed);
    void UpdateProfileDetailsIfNeeded(Completed completed, const std::string& recommendedUserNameIfNull,
                                      const std::string& avatarUrl, bool isNewlyCreated);
    // Through the coins mirror: a value the backend already holds sends nothing.
    void UpdatePlayerStats(const PlayerStats& stats, Completed completed);
    void UpdatePlayerData(const PlayerStats& stats, Completed completed);
    void UpdatePushToken(const std::string& token, Completed completed);
    void UpdatePlayerDisplayName(const std::string& displayName, Completed completed);
    void UpdatePlayerAvatar(const std::string& url, Completed completed);
    void GetLeadersBoard(const std::string& stats, UsersCompleted completed);
    void GetFriends(UsersCompleted completed);

    // --- title data
    void LoadTitleData(Completed completed);
    static std::string GetTitleDataForKey(const std::string& key, const std::string& def);
    static void UpdateTitleData(const std::string& key, const std::string& value);

    // --- what the coin store and the avatar setting send while logged in
    void UpdatePlayerCoins(int coins) override;
    void UpdatePlayerAvatar(const std::string& url) override;

    const CoinsMirror& Coins() const { return *_coins; }
    // A write sequence for a request that sets "Coins" on the server's side (consuming a
    // purchase), so that the chip writes sent before it cannot land after it.
    std::int64_t ReserveCoinsSequence() { return _coins->ReserveSequence(); }
    // The server credited chips itself and now holds `coins`.
    void AdoptCoins(int coins) { _coins->Adopt(coins); }

  protected:
    void OnInit() override;
    void OnDestroy() override;

  private:
    friend class LogInChain;
    friend class ProfileRequests;
    friend class UserLists;
    static inline const std::string GUEST_NAME = "Guest";

    struct Shared;
    static std::string Trimmed(const std::string& text);
    BackendService* Service() const;
    // Only while Service() is there.
    AwaitedBackend Backend() const { return AwaitedBackend(*Service()); }
    // Answers `error` through the main queue, so that it arrives later, as a backend's would.
    Engine::Completion<std::optional<BackendError>> Later(BackendError error) const;
    // The error of a world without a backend, answered later.
    Engine::Completion<std::optional<BackendError>> OfflineAnswer() const;
    // `completed`, raising LogInFailed first on an error.
    Completed ReportingFailure(Completed completed);
    // Runs the step as a task of the manager and hands its value to `completed`, if any.
    template <class T>
    void Run(Engine::SubTask<T> step, std::function<void(const T&)> completed);

    std::string _playerId;
    LoginMethod _mLoginMethod = LoginMethod::None;
    PlayerStats _playerStats;
    std::string _playerName;
    std::string _debugMessage;
    std::string _avatarUrl;
    std::string _serverName;
    std::vector<Game::User> _fakeUsers;
    bool _isLogIn = false;
    std::unique_ptr<CoinsMirror> _coins;
    std::unique_ptr<LogInChain> _logIn;
    std::unique_ptr<ProfileRequests> _profile;
    std::unique_ptr<UserLists> _lists;
};
