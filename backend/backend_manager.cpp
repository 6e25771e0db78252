/*
 * Holds the player's session state and connects the game to the helpers that talk to the backend.
 * A request starts a helper's coroutine through Run, which hands the result to the caller's
 * callback; the log-ins wrap that callback so that LogInFailed is raised first. The setters pass
 * changes on to the preferences, the ResourceManager or the log-in events. Coin writes take a
 * separate path: CoinsMirror decides when to send and calls back into the profile helper, and an
 * acknowledged write updates the stored statistics.
 */
#include "backend/backend_manager.h"

#include "backend/log_in_chain.h"
#include "backend/pref_manager.h"
#include "backend/profile_requests.h"
#include "backend/resource_manager.h"
#include "backend/title_data_cache.h"
#include "backend/user_lists.h"
#include "platform/backend/backend_service.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/rooms/room_service.h"
#include "platform/social/social_access_token.h"

// These events belong to the world and are created on first use, so code can subscribe before a
// manager exists and stay subscribed when one is destroyed.
struct BackendManager::Shared {
    Engine::Event<> loggedIn;
    Engine::Event<> loggedOut;
    Engine::Event<const BackendError&> logInFailed;
};

BackendManager::BackendManager()
    : _logIn(std::make_unique<LogInChain>(*this)),
      _profile(std::make_unique<ProfileRequests>(*this)),
      _lists(std::make_unique<UserLists>(*this)) {
    _coins =
        std::make_unique<CoinsMirror>([this](int coins, std::int64_t sequence, CoinsMirror::Answer answer) {
            // The backend is looked up at the time of each write, so a world without one answers
            // with an error and starts no coroutine.
            if (!Service())
                return answer(BackendError{"Offline", "No backend server is available."}, false);
            StartCoroutine(_profile->WriteStatistic(coins, sequence, std::move(answer)));
        });
    // Each acknowledged write is the last known statistic; the device already holds the value.
    _coins->acknowledgedHook = [this](int coins) { _playerStats = PlayerStats(coins); };
}

// Defined here because the header only forward-declares the helper classes, and unique_ptr needs
// their complete types to delete them.
BackendManager::~BackendManager() = default;

// Offers this manager to the world under the PlayerProfileUpdates interface, so that a sender of
// coins or avatars needs no knowledge of BackendManager.
void BackendManager::OnInit() {
    GetWorld().SetInstance<PlayerProfileUpdates>(this);
}

void BackendManager::OnDestroy() {
    // The slot is cleared only if it still holds this manager; a newer instance that has taken it
    // over stays registered.
    if (GetWorld().GetInstance<PlayerProfileUpdates>() == this)
        GetWorld().SetInstance<PlayerProfileUpdates>(nullptr);
}

Engine::Event<>& BackendManager::LoggedIn(Engine::World& world) {
    return world.GetOrCreate<Shared>().loggedIn;
}

Engine::Event<const BackendError&>& BackendManager::LogInFailed(Engine::World& world) {
    return world.GetOrCreate<Shared>().logInFailed;
}

BackendManager::Completed BackendManager::ReportingFailure(Completed completed) {
    // The callback keeps the world instead of the manager, and `completed` may be empty. On an
    // error the event comes first, so its listeners have run by the time the caller's completion
    // does.
    return [world = &GetWorld(), completed = std::move(completed)](const std::optional<BackendError>& error) {
        if (error)
            LogInFailed(*world).Invoke(*error);
        if (completed)
            completed(error);
    };
}

Engine::Event<>& BackendManager::LoggedIn() {
    return LoggedIn(Engine::World::RequireCurrent());
}

Engine::Event<>& BackendManager::LoggedOut(Engine::World& world) {
    return world.GetOrCreate<Shared>().loggedOut;
}

Engine::Event<>& BackendManager::LoggedOut() {
    return LoggedOut(Engine::World::RequireCurrent());
}

// Looked up on each call and null when the world has no backend, so callers test the result before
// using it.
BackendService* BackendManager::Service() const {
    return GetWorld().GetService<BackendService>();
}

// Removes spaces and tabs at both ends but leaves line breaks. For two spaces, "ab" and a tab,
// first is 2 and last is 3, so substr(2, 2) gives "ab"; text that is entirely blank gives an empty
// string.
std::string BackendManager::Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

Engine::Completion<std::optional<BackendError>> BackendManager::Later(BackendError error) const {
    // `error` is copied into both lambdas because the parameter is gone by the time the queue runs
    // the inner one.
    return Engine::Completion<std::optional<BackendError>>(
        [&queue = GetWorld().Queue(), error](auto deliver) {
            queue.Post([deliver, error] { deliver(error); });
        });
}

Engine::Completion<std::optional<BackendError>> BackendManager::OfflineAnswer() const {
    return Later(BackendError{"Offline", "No backend server is available. You can still play offline."});
}

// For the Completed callbacks T is std::optional<BackendError>, deduced from both arguments. The
// template is defined in this source file, so calls that instantiate it belong here too.
template <class T>
void BackendManager::Run(Engine::SubTask<T> step, std::function<void(const T&)> completed) {
    StartCoroutine(Engine::Reported(std::move(step), std::move(completed)));
}

// --- state

void BackendManager::SetMLoginMethod(LoginMethod method) {
    _mLoginMethod = method;
    SetLastLogInMethod(method);
}

void BackendManager::SetPlayerStats(const PlayerStats& stats) {
    _playerStats = stats;
    // A backend value of 300 replaces 500 chips on the device, but a backend value of 0 leaves the
    // 500 alone. _playerStats takes the backend's value in both cases, so the two can differ.
    if (stats.Coins() != 0 || ResourceManager::Coins() == 0)
        ResourceManager::SetCoins(stats.Coins());
}

void BackendManager::SetAvatarUrl(const std::string& url) {
    if (url == _avatarUrl)
        return;
    // Stored before the ResourceManager is told, so a call that came back here with the same
    // address would stop at the comparison above.
    _avatarUrl = url;
    ResourceManager::SetAvatarUrl(url);
}

// The events mark changes only: writing the current value again raises nothing. The field is set
// first, so a listener that reads IsLogIn sees the new state.
void BackendManager::SetIsLogIn(bool value) {
    if (value == _isLogIn)
        return;
    _isLogIn = value;
    if (value)
        LoggedIn(GetWorld()).Invoke();
    else
        LoggedOut(GetWorld()).Invoke();
}

LoginMethod BackendManager::LastLogInMethod() {
    const int stored = PrefManager::LastLogInMethod();
    // The preference is a plain integer, so it is range-checked before the cast; a stored -1 or 4
    // reads as None.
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

void BackendManager::LogInAsGuest(const std::string& displayName, Completed completed) {
    Run(_logIn->AsGuest(displayName), ReportingFailure(std::move(completed)));
}

void BackendManager::LogInBackendUser(const std::string& email, const std::string& password,
                                      Completed completed) {
    Run(_logIn->AsEmailUser(email, password), ReportingFailure(std::move(completed)));
}

void BackendManager::RegisterBackendUser(const std::string& displayName, const std::string& email,
                                         const std::string& password, Completed completed) {
    Run(_logIn->Registration(displayName, email, password), ReportingFailure(std::move(completed)));
}

void BackendManager::LogInWithSocial(Completed completed) {
    Run(_logIn->WithSocial(), ReportingFailure(std::move(completed)));
}

void BackendManager::LogInWithSocial(const SocialAccessToken& accessToken, Completed completed) {
    Run(_logIn->WithSocialToken(accessToken), ReportingFailure(std::move(completed)));
}

void BackendManager::ConnectToSocial(Completed completed) {
    // Linking passes the completion on unwrapped, so this call reports an error to its caller
    // without raising LogInFailed for it.
    Run(_logIn->ConnectSocial(), std::move(completed));
}

void BackendManager::TryAutoLogIn(Completed completed) {
    Run(_logIn->Repeat(), ReportingFailure(std::move(completed)));
}

// The order matters: identity, backend session, coin session and room credentials are dropped
// first and SetIsLogIn comes last, so LoggedOut listeners find the session already ended. The
// log-in method and the player statistics are not reset here.
void BackendManager::LogOut() {
    _playerId.clear();
    _playerName.clear();
    _avatarUrl.clear();
    // Writes the preference directly; SetAvatarUrl would also go through the ResourceManager.
    PrefManager::SetAvatarUrl("");
    if (auto* service = Service())
        service->ForgetSession();
    _coins->EndSession();
    // Find, unlike GetOrCreate, does not create room settings just to clear them.
    if (auto* rooms = GetWorld().Find<RoomNetworkSettings>())
        rooms->SetAuthValues(std::nullopt);
    SetIsLogIn(false);
}

void BackendManager::RequestRealtimeToken(const std::string& playerId, Completed completed) {
    Run(_logIn->RealtimeToken(playerId), std::move(completed));
}

// Sends nothing itself: it leaves the player's name and credentials in the room settings for a
// later connection. The settings are created if needed, so this works before anything else has
// used them.
void BackendManager::AuthenticateWithRealtime(const std::string& playerId, const std::string& token) {
    Engine::World& world = GetWorld();
    auto* rooms = &world.GetOrCreate<RoomNetworkSettings>();
    rooms->SetLocalPlayerName(playerId);
    // A room service that already exists is given the name as well; without one, the settings
    // alone carry it.
    if (auto* service = world.GetService<Rooms::RoomService>())
        service->SetLocalPlayerName(playerId);
    AuthenticationValues values;
    values.AuthType = AuthenticationValues::CUSTOM;
    values.Parameters = {{"username", playerId}, {"token", token}};
    // The same id serves as local player name, user id and "username" parameter, so the three must
    // change together.
    values.UserId = playerId;
    rooms->SetAuthValues(std::move(values));
}

// --- profile

void BackendManager::LoadPlayer(const std::string& playerId, Completed completed,
                                const std::string& recommendedUserNameIfNull, const std::string& avatarUrl,
                                bool isNewlyCreated) {
    Run(_logIn->LoadPlayer(playerId, recommendedUserNameIfNull, avatarUrl, isNewlyCreated),
        std::move(completed));
}

void BackendManager::LoadPlayerProfile(const std::string& userId, Completed completed) {
    Run(_profile->Load(userId), std::move(completed));
}

void BackendManager::UpdateProfileDetailsIfNeeded(Completed completed,
                                                  const std::string& recommendedUserNameIfNull,
                                                  const std::string& avatarUrl, bool isNewlyCreated) {
    Run(_profile->FillDetails(recommendedUserNameIfNull, avatarUrl, isNewlyCreated), std::move(completed));
}

void BackendManager::UpdatePlayerStats(const PlayerStats& stats, Completed completed) {
    // Goes to the mirror instead of Run, so the completion is called by CoinsMirror and a write
    // may end without a request.
    _coins->Write(stats.Coins(), std::move(completed));
}

void BackendManager::UpdatePlayerData(const PlayerStats& stats, Completed completed) {
    Run(_profile->UserData(stats), std::move(completed));
}

void BackendManager::UpdatePushToken(const std::string& token, Completed completed) {
    Run(_profile->PushToken(token), std::move(completed));
}

void BackendManager::UpdatePlayerDisplayName(const std::string& displayName, Completed completed) {
    Run(_profile->DisplayName(displayName), std::move(completed));
}

void BackendManager::UpdatePlayerAvatar(const std::string& url, Completed completed) {
    Run(_profile->Avatar(url), std::move(completed));
}

void BackendManager::UpdatePlayerCoins(int coins) {
    // The coin store's path has nobody waiting for the outcome, so the completion is null.
    UpdatePlayerStats(PlayerStats(coins), nullptr);
}

void BackendManager::UpdatePlayerAvatar(const std::string& url) {
    // Without a backend the call does nothing and reports nothing; the overload that takes a
    // completion starts its task regardless.
    if (Service())
        Run(_profile->FollowAvatar(url), Completed());
}

// --- lists

void BackendManager::GetLeadersBoard(const std::string& stats, UsersCompleted completed) {
    // The type is named because T cannot be deduced from a lambda for a std::function parameter.
    // The lambda splits the helper's single result into the list and the error that the callback
    // expects.
    Run<UserLists::Users>(_lists->Leaderboard(stats), [completed](const UserLists::Users& result) {
        completed(result.value, result.error);
    });
}

void BackendManager::GetFriends(UsersCompleted completed) {
    Run<UserLists::Users>(_lists->Friends(), [completed](const UserLists::Users& result) {
        completed(result.value, result.error);
    });
}

// --- title data

void BackendManager::LoadTitleData(Completed completed) {
    Run(_logIn->TitleData(), std::move(completed));
}

std::string BackendManager::GetTitleDataForKey(const std::string& key, const std::string& def) {
    // Answered directly from TitleDataCache with no task started; being static, it needs no
    // manager.
    return TitleDataCache::GetTitleDataForKey(key, def);
}

void BackendManager::UpdateTitleData(const std::string& key, const std::string& value) {
    // Changes go to the cache class alone; no task of this manager is started for them.
    TitleDataCache::UpdateTitleData(key, value);
}
