#include "backend/backend_manager.h"

#include "backend/device_secret.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "backend/social_manager.h"
#include "backend/title_data_cache.h"
#include "platform/backend/backend_service.h"
#include "platform/engine/invalid_operation.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/rooms/room_service.h"
#include "platform/social/social_access_token.h"

struct BackendManager::Shared {
    Engine::Event<> loggedIn;
    Engine::Event<> loggedOut;
};

namespace {

const char* const SOCIAL_FAILED = "Some thing went wrong!";
const char* const GUEST = "Guest";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

Engine::World& CurrentWorld() {
    Engine::World* world = Engine::World::Current();
    if (!world)
        throw Engine::InvalidOperation("No world is current");
    return *world;
}

}  // namespace

BackendManager::BackendManager() {
    _coins =
        std::make_unique<CoinsMirror>([this](int coins, std::int64_t sequence, CoinsMirror::Answer answer) {
            auto* service = Service();
            if (!service)
                return answer(BackendError{"Offline", "No backend server is available."}, false);
            auto self = Engine::HandleOf(this);
            service->UpdateStatistics({{PlayerStats::COINS, coins}}, sequence,
                                      [self, answer](const std::optional<BackendError>& error, bool applied) {
                                          if (self)
                                              answer(error, applied);
                                      });
        });
    // Each acknowledged write is the last known statistic; the device already holds the value.
    _coins->acknowledgedHook = [this](int coins) { _playerStats = PlayerStats(coins); };
}

BackendManager::~BackendManager() = default;

void BackendManager::OnInit() {
    GetWorld().SetInstance<PlayerProfileUpdates>(this);
}

void BackendManager::OnDestroy() {
    if (GetWorld().GetInstance<PlayerProfileUpdates>() == this)
        GetWorld().SetInstance<PlayerProfileUpdates>(nullptr);
}

BackendManager::Shared& BackendManager::SharedOfCurrentWorld() {
    return CurrentWorld().GetOrCreate<Shared>();
}

Engine::Event<>& BackendManager::LoggedIn() {
    return SharedOfCurrentWorld().loggedIn;
}

Engine::Event<>& BackendManager::LoggedOut() {
    return SharedOfCurrentWorld().loggedOut;
}

BackendService* BackendManager::Service() const {
    return GetWorld().GetService<BackendService>();
}

bool BackendManager::Offline(const Completed& completed) const {
    if (Service())
        return false;
    GetWorld().Queue().Post([completed] {
        if (completed)
            completed(BackendError{"Offline", "No backend server is available. You can still play offline."});
    });
    return true;
}

// --- state

void BackendManager::SetMLoginMethod(LoginMethod method) {
    _mLoginMethod = method;
    SetLastLogInMethod(method);
}

void BackendManager::SetPlayerStats(const PlayerStats& stats) {
    _playerStats = stats;
    if (stats.Coins() != 0 || ResourceManager::Coins() == 0)
        ResourceManager::SetCoins(stats.Coins());
}

void BackendManager::SetAvatarUrl(const std::string& url) {
    if (url == _avatarUrl)
        return;
    _avatarUrl = url;
    ResourceManager::SetAvatarUrl(url);
}

void BackendManager::SetIsLogIn(bool value) {
    if (value == _isLogIn)
        return;
    _isLogIn = value;
    if (value)
        LoggedIn().Invoke();
    else
        LoggedOut().Invoke();
}

LoginMethod BackendManager::LastLogInMethod() {
    const int stored = PrefManager::LastLogInMethod();
    return stored >= 0 && stored <= 3 ? static_cast<LoginMethod>(stored) : LoginMethod::None;
}

void BackendManager::SetLastLogInMethod(LoginMethod method) {
    PrefManager::SetLastLogInMethod(static_cast<int>(method));
}

std::string BackendManager::LastEmail() {
    return PrefManager::LastEmail();
}

void BackendManager::SetLastEmail(const std::string& email) {
    PrefManager::SetLastEmail(email);
}

std::string BackendManager::LastPassword() {
    return PrefManager::LastPassword();
}

void BackendManager::SetLastPassword(const std::string& password) {
    PrefManager::SetLastPassword(password);
}

// --- log-in

void BackendManager::FirstRequestFailed(const BackendError& error, const Completed& completed) {
    SetMLoginMethod(LoginMethod::None);
    if (completed)
        completed(error);
}

void BackendManager::ContinueLogIn(LoginMethod method, const std::string& playerId,
                                   const std::string& recommendedName, const std::string& avatarUrl,
                                   bool newlyCreated, Completed completed) {
    // A new ticket: the coin writes of the session before it no longer count.
    _coins->BeginSession(_playerStats.Coins());
    auto self = Engine::HandleOf(this);
    RequestRealtimeToken(playerId, [=](const std::optional<BackendError>& error) {
        if (!self)
            return;
        if (error) {
            if (completed)
                completed(error);
            return;
        }
        self->SetMLoginMethod(method);
        self->LoadPlayer(playerId, completed, recommendedName, avatarUrl, newlyCreated);
    });
}

void BackendManager::LogInAsGuest(const std::string& displayName, Completed completed) {
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    Service()->LogInWithDevice(
        DeviceSecret::Get(GetWorld()), displayName,
        [self, displayName, completed](const std::optional<BackendError>& error, const BackendLogin& login) {
            if (!self)
                return;
            if (error)
                return self->FirstRequestFailed(*error, completed);
            self->ContinueLogIn(LoginMethod::Guest, login.playerId, login.newlyCreated ? displayName : "", "",
                                login.newlyCreated, completed);
        });
}

void BackendManager::LogInBackendUser(const std::string& email, const std::string& password,
                                      Completed completed) {
    SetLastEmail(email);
    SetLastPassword(password);
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    Service()->LogInWithEmail(
        email, password,
        [self, completed](const std::optional<BackendError>& error, const BackendLogin& login) {
            if (!self)
                return;
            if (error)
                return self->FirstRequestFailed(*error, completed);
            self->ContinueLogIn(LoginMethod::Email, login.playerId, GUEST, "", false, completed);
        });
}

void BackendManager::RegisterBackendUser(const std::string& displayName, const std::string& email,
                                         const std::string& password, Completed completed) {
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    Service()->Register(displayName, email, password,
                        [self, displayName, email, password, completed](
                            const std::optional<BackendError>& error, const BackendLogin& login) {
                            if (!self)
                                return;
                            if (error) {
                                // The remembered method and credentials stay those that last worked.
                                if (completed)
                                    completed(error);
                                return;
                            }
                            SetLastEmail(email);
                            SetLastPassword(password);
                            self->ContinueLogIn(LoginMethod::Email, login.playerId, displayName, "", true,
                                                completed);
                        });
}

void BackendManager::LogInWithSocial(SocialCompleted completed) {
    _debugMessage = "LogInWithSocial";
    SocialManager* social = SocialManager::Instance(GetWorld());
    if (!social) {
        _debugMessage = "LogInWithSocial Failed";
        return completed(std::runtime_error("The social network is not available."));
    }
    if (auto token = social->AccessToken())
        return SocialLogInWithToken(*token, std::move(completed));
    _debugMessage = "Try LogIn Social Manager";
    auto self = Engine::HandleOf(this);
    // The token the social log-in gives is used as it is: asking the SDK again could go round
    // forever when it never exposes one.
    social->LogIn(
        [self, social = Engine::HandleOf(social), completed](const std::optional<SocialAccessToken>& token) {
            if (!self)
                return;
            if (!token) {
                self->_debugMessage = "LogInWithSocial Failed";
                const std::string reason = social ? social->LastError() : "";
                return completed(std::runtime_error(reason.empty() ? SOCIAL_FAILED : reason));
            }
            self->SocialLogInWithToken(*token, completed);
        });
}

void BackendManager::SocialLogInWithToken(const SocialAccessToken& token, SocialCompleted completed) {
    LogInWithSocial(token, [completed](const std::optional<BackendError>& error) {
        if (error)
            completed(std::runtime_error(error->errorMessage));
        else
            completed(std::nullopt);
    });
}

void BackendManager::LogInWithSocial(const SocialAccessToken& accessToken, Completed completed) {
    if (Offline(completed))
        return;
    _debugMessage = "LogInWithSocial With AccessToke";
    auto self = Engine::HandleOf(this);
    const std::string userId = accessToken.UserId;
    Service()->LogInWithSocial(
        accessToken.TokenString,
        [self, userId, completed](const std::optional<BackendError>& error, const BackendLogin& login) {
            if (!self)
                return;
            if (error) {
                self->_debugMessage = "LogInWithSocial With AccessToken Failed!";
                return self->FirstRequestFailed(*error, completed);
            }
            self->_debugMessage = "Request For Realtime Token";
            SocialManager* social = SocialManager::Instance(self->GetWorld());
            const std::string name = social ? social->FullName() : "";
            self->ContinueLogIn(LoginMethod::Social, login.playerId, name,
                                SocialManager::BuildAvatarUrl(userId), login.newlyCreated, completed);
        });
}

void BackendManager::ConnectToSocial(std::function<void(bool)> completed) {
    SocialManager* social = SocialManager::Instance(GetWorld());
    auto* service = Service();
    if (!social || !service) {
        GetWorld().Queue().Post([completed] { completed(false); });
        return;
    }
    auto self = Engine::HandleOf(this);
    auto link = [self, completed](const SocialAccessToken& token) {
        if (!self)
            return;
        auto* backend = self->Service();
        if (!backend)
            return completed(false);
        backend->LinkSocial(
            token.TokenString, [self, token, completed](const std::optional<BackendError>& error) {
                if (!self)
                    return;
                if (error)
                    return completed(false);
                auto logIn = [self, token, completed] {
                    self->LogInWithSocial(token, [completed](const std::optional<BackendError>& e) {
                        completed(!e.has_value());
                    });
                };
                SocialManager* current = SocialManager::Instance(self->GetWorld());
                const std::string name = Trimmed(current ? current->FullName() : "");
                // A social profile without a name never blanks the player's name.
                if (name.empty())
                    return logIn();
                self->UpdatePlayerDisplayName(name,
                                              [self, logIn, completed](const std::optional<BackendError>& e) {
                                                  if (!self)
                                                      return;
                                                  if (e)
                                                      return completed(false);
                                                  logIn();
                                              });
            });
    };
    if (auto token = social->AccessToken())
        return link(*token);
    social->LogIn([link, completed](const std::optional<SocialAccessToken>& token) {
        if (!token)
            return completed(false);
        link(*token);
    });
}

void BackendManager::TryAutoLogIn(std::function<void(bool)> completed) {
    if (_isLogIn) {
        GetWorld().Queue().Post([completed] { completed(false); });
        return;
    }
    auto self = Engine::HandleOf(this);
    auto report = [self, completed] { completed(self && self->IsLogIn()); };
    switch (LastLogInMethod()) {
        case LoginMethod::Guest:
            return LogInAsGuest("", [report](const auto&) { report(); });
        case LoginMethod::Social:
            return LogInWithSocial([report](const auto&) { report(); });
        case LoginMethod::Email:
            return LogInBackendUser(LastEmail(), LastPassword(), [report](const auto&) { report(); });
        case LoginMethod::None:
            break;
    }
    GetWorld().Queue().Post([completed] { completed(false); });
}

void BackendManager::LogOut() {
    _playerId.clear();
    _playerName.clear();
    _avatarUrl.clear();
    PrefManager::SetAvatarUrl("");
    if (auto* service = Service())
        service->ForgetSession();
    _coins->EndSession();
    if (auto* rooms = GetWorld().Find<RoomNetworkSettings>())
        rooms->SetAuthValues(std::nullopt);
    SetIsLogIn(false);
}

void BackendManager::RequestRealtimeToken(const std::string& playerId, Completed completed) {
    if (Offline(completed))
        return;
    _debugMessage = "RequestRealtimeToken";
    auto self = Engine::HandleOf(this);
    Service()->GetRealtimeToken(
        [self, playerId, completed](const std::optional<BackendError>& error, const std::string& token) {
            if (!self)
                return;
            if (error) {
                self->_debugMessage = "RequestRealtimeToken Failed";
                if (completed)
                    completed(error);
                return;
            }
            self->_debugMessage = "Success RequestRealtimeToken";
            self->AuthenticateWithRealtime(playerId, token);
            if (completed)
                completed(std::nullopt);
        });
}

void BackendManager::AuthenticateWithRealtime(const std::string& playerId, const std::string& token) {
    Engine::World& world = GetWorld();
    auto* rooms = &world.GetOrCreate<RoomNetworkSettings>();
    rooms->SetLocalPlayerName(playerId);
    if (auto* service = world.GetService<Rooms::RoomService>())
        service->SetLocalPlayerName(playerId);
    AuthenticationValues values;
    values.AuthType = AuthenticationValues::CUSTOM;
    values.Parameters = {{"username", playerId}, {"token", token}};
    values.UserId = playerId;
    rooms->SetAuthValues(std::move(values));
}

// --- profile

void BackendManager::LoadPlayer(const std::string& playerId, Completed completed,
                                const std::string& recommendedUserNameIfNull, const std::string& avatarUrl,
                                bool isNewlyCreated) {
    if (const std::string token = PrefManager::Token(); !token.empty())
        UpdatePushToken(token, nullptr);
    auto self = Engine::HandleOf(this);
    LoadPlayerProfile(playerId, [=](const std::optional<BackendError>& error) {
        if (!self)
            return;
        if (error) {
            if (completed)
                completed(error);
            return;
        }
        self->UpdateProfileDetailsIfNeeded(
            [self, completed](const std::optional<BackendError>& detailsError) {
                if (!self)
                    return;
                if (detailsError) {
                    if (completed)
                        completed(detailsError);
                    return;
                }
                self->LoadTitleData([self, completed](const std::optional<BackendError>&) {
                    if (!self)
                        return;
                    self->SetIsLogIn(true);
                    if (completed)
                        completed(std::nullopt);
                });
            },
            recommendedUserNameIfNull, avatarUrl, isNewlyCreated);
    });
}

void BackendManager::LoadPlayerProfile(const std::string& userId, Completed completed) {
    if (Offline(completed))
        return;
    _debugMessage = "LoadPlayerProfile";
    auto self = Engine::HandleOf(this);
    Service()->GetPlayerInfo(
        userId, [self, completed](const std::optional<BackendError>& error, const BackendPlayerInfo& info) {
            if (!self)
                return;
            if (error) {
                self->_debugMessage = "Load Player Failed!";
                if (completed)
                    completed(error);
                return;
            }
            std::map<std::string, std::string> dict;
            for (const auto& [name, value] : info.statistics)
                dict[name] = std::to_string(value);
            const PlayerStats stats = PlayerStats::FromDict(dict);
            // What the backend holds, before the device's count may follow it.
            self->_coins->SetAcknowledged(stats.Coins());
            self->SetPlayerStats(stats);
            // An empty profile avatar is left for the details step to fill; the device keeps its own.
            if (info.avatarUrl.empty())
                self->_avatarUrl.clear();
            else
                self->SetAvatarUrl(info.avatarUrl);
            self->_playerName = info.displayName;
            self->GetWorld().GetLog().Write("Avatar Url:" + info.avatarUrl);
            self->_debugMessage = "LoadPlayerProfile Loaded";
            self->_playerId = info.playerId;
            if (completed)
                completed(std::nullopt);
        });
}

void BackendManager::UpdateProfileDetailsIfNeeded(Completed completed,
                                                  const std::string& recommendedUserNameIfNull,
                                                  const std::string& avatarUrl, bool isNewlyCreated) {
    UpdateProfileDetails(std::move(completed), recommendedUserNameIfNull, avatarUrl, isNewlyCreated, false);
}

void BackendManager::UpdateProfileDetails(Completed completed, const std::string& name,
                                          const std::string& avatarUrl, bool isNewlyCreated, bool nameTried) {
    auto self = Engine::HandleOf(this);
    auto fail = [completed](const std::optional<BackendError>& error) {
        if (completed)
            completed(error);
    };
    if (isNewlyCreated) {
        const int coins = ResourceManager::Coins();
        return UpdatePlayerStats(PlayerStats(coins), [=](const std::optional<BackendError>& error) {
            if (!self)
                return;
            if (error)
                return fail(error);
            self->SetPlayerStats(PlayerStats(coins));
            self->UpdateProfileDetails(completed, name, avatarUrl, false, nameTried);
        });
    }
    if (_playerName.empty() && !nameTried) {
        // Run once; never an empty name, which could ask again and again.
        std::string chosen = Trimmed(name);
        if (chosen.empty())
            chosen = GUEST;
        return UpdatePlayerDisplayName(chosen, [=](const std::optional<BackendError>& error) {
            if (!self)
                return;
            if (error)
                return fail(error);
            self->UpdateProfileDetails(completed, name, avatarUrl, false, true);
        });
    }
    if (_avatarUrl.empty()) {
        const std::string url = avatarUrl.empty() ? ResourceManager::AvatarUrl() : avatarUrl;
        return UpdatePlayerAvatar(url, completed);
    }
    if (completed)
        completed(std::nullopt);
}

void BackendManager::UpdatePlayerStats(const PlayerStats& stats, Completed completed) {
    _coins->Write(stats.Coins(), std::move(completed));
}

void BackendManager::UpdatePlayerData(const PlayerStats& stats, Completed completed) {
    if (stats.Coins() == _playerStats.Coins()) {
        if (completed)
            completed(std::nullopt);
        return;
    }
    if (Offline(completed))
        return;
    std::map<std::string, std::string> data = stats.ToDict();
    auto self = Engine::HandleOf(this);
    Service()->UpdateUserData(data, [self, stats, completed](const std::optional<BackendError>& error) {
        if (!self)
            return;
        if (!error)
            self->_playerStats = stats;
        if (completed)
            completed(error);
    });
}

void BackendManager::UpdatePushToken(const std::string& token, Completed completed) {
    if (Offline(completed))
        return;
    Service()->UpdateUserData({{"token", token}}, [completed](const std::optional<BackendError>& error) {
        if (completed)
            completed(error);
    });
}

void BackendManager::UpdatePlayerDisplayName(const std::string& displayName, Completed completed) {
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    Service()->UpdateDisplayName(displayName,
                                 [self, displayName, completed](const std::optional<BackendError>& error) {
                                     if (!self)
                                         return;
                                     if (!error)
                                         self->_playerName = displayName;
                                     if (completed)
                                         completed(error);
                                 });
}

void BackendManager::UpdatePlayerAvatar(const std::string& url, Completed completed) {
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    Service()->UpdateAvatarUrl(url, [self, url, completed](const std::optional<BackendError>& error) {
        if (!self)
            return;
        if (!error)
            self->SetAvatarUrl(url);
        if (completed)
            completed(error);
    });
}

void BackendManager::UpdatePlayerCoins(int coins) {
    UpdatePlayerStats(PlayerStats(coins), nullptr);
}

void BackendManager::UpdatePlayerAvatar(const std::string& url) {
    auto* service = Service();
    if (!service)
        return;
    auto self = Engine::HandleOf(this);
    // The device already holds the URL; on success only the manager's copy follows.
    service->UpdateAvatarUrl(url, [self, url](const std::optional<BackendError>& error) {
        if (self && !error)
            self->_avatarUrl = url;
    });
}

void BackendManager::GetLeadersBoard(const std::string& stats, UsersCompleted completed) {
    if (Offline([completed](const auto& error) { completed({}, error); }))
        return;
    Service()->GetLeaderboard(
        stats, 0, 100,
        [stats, completed](const std::optional<BackendError>& error, const BackendLeaderboard& board) {
            if (error)
                return completed({}, error);
            std::vector<Game::User> users;
            for (const auto& entry : board.entries) {
                Game::User user;
                user.SetName(entry.displayName);
                user.SetAvatarUrl(entry.avatarUrl);
                user.SetStats(PlayerStats::FromDict({{stats, std::to_string(entry.value)}}));
                user.SetId(entry.playerId);
                users.push_back(std::move(user));
            }
            completed(users, std::nullopt);
        });
}

void BackendManager::GetFriends(UsersCompleted completed) {
    if (Offline([completed](const auto& error) { completed({}, error); }))
        return;
    Service()->GetFriends(
        [completed](const std::optional<BackendError>& error, const std::vector<BackendFriend>& friends) {
            if (error)
                return completed({}, error);
            std::vector<Game::User> users;
            for (const auto& item : friends) {
                Game::User user;
                user.SetId(item.playerId);
                user.SetName(item.displayName);
                user.SetAvatarUrl(item.avatarUrl);
                users.push_back(std::move(user));
            }
            completed(users, std::nullopt);
        });
}

// --- title data

void BackendManager::LoadTitleData(Completed completed) {
    if (Offline(completed))
        return;
    auto self = Engine::HandleOf(this);
    TitleDataCache::Load(*Service(), _fakeUsers, [self, completed](const std::optional<std::string>& error) {
        if (!completed)
            return;
        if (error)
            completed(BackendError{"TitleDataError", *error});
        else
            completed(std::nullopt);
    });
}

std::string BackendManager::GetTitleDataForKey(const std::string& key, const std::string& def) {
    return TitleDataCache::GetTitleDataForKey(key, def);
}

void BackendManager::UpdateTitleData(const std::string& key, const std::string& value) {
    TitleDataCache::UpdateTitleData(key, value);
}
