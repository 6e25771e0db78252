/*
 * Keeps the player's friends with their statuses and carries private messages over the chat
 * service. After the log-in the friends are read from the backend, and Init stores them, registers
 * this object as the chat listener and connects. Update then drives the client through Service,
 * and the listener callbacks change the users or raise events. _users holds the player and the
 * friends together, while _user is a separate copy of the player. A lost connection leads through
 * Reconnect back to ConnectNow, and OnConnected sends the friend ids and the wanted status again.
 */
#include "social/messenger_manager.h"

#include <algorithm>

#include "backend/backend_manager.h"
#include "platform/backend/backend_service.h"
#include "platform/chat/chat_client.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/rooms/room_network_settings.h"
#include "sessions/game_manager.h"
#include "social/text_focus.h"
#include "table/game_constants.h"

namespace {

// The events belong to the world and are made on first use, so a listener can subscribe before a
// manager exists.
struct MessengerEvents {
    Engine::Event<const std::string&, const std::string&> gotMessage;
    Engine::Event<const std::string&> playerCodeChanged;
    Engine::Event<const std::string&, const std::string&> messageRefused;
    Engine::Event<> friendsChanged;
};

}  // namespace

Engine::Event<const std::string&, const std::string&>& MessengerManager::GotMessage(Engine::World& world) {
    return world.GetOrCreate<MessengerEvents>().gotMessage;
}

Engine::Event<const std::string&>& MessengerManager::PlayerCodeChanged(Engine::World& world) {
    return world.GetOrCreate<MessengerEvents>().playerCodeChanged;
}

Engine::Event<const std::string&, const std::string&>& MessengerManager::MessageRefused(
    Engine::World& world) {
    return world.GetOrCreate<MessengerEvents>().messageRefused;
}

Engine::Event<>& MessengerManager::FriendsChanged(Engine::World& world) {
    return world.GetOrCreate<MessengerEvents>().friendsChanged;
}

Engine::Log* MessengerManager::ListenerLog() const {
    return &GetWorld().GetLog();
}

void MessengerManager::OnEnable() {
    _loggedIn = BackendManager::LoggedIn(GetWorld()).Subscribe([this] { BackendManagerOnLoggedIn(); });
}

void MessengerManager::OnDisable() {
    _loggedIn.Reset();
}

// Runs on each log-in. The player code is asked for every time, the friends only until Init has
// run; a failed read leaves _initialized false, so the next log-in tries again.
void MessengerManager::BackendManagerOnLoggedIn() {
    if (auto* service = GetWorld().GetService<BackendService>())
        service->GetPlayerCode([this](const std::optional<BackendError>& error, const std::string& code) {
            // An unchanged code raises no event, so listeners hear of real changes only.
            if (error || code == _playerCode)
                return;
            _playerCode = code;
            PlayerCodeChanged(GetWorld()).Invoke(_playerCode);
        });
    BackendManager* backend = BackendManager::Instance(GetWorld());
    if (!backend || _initialized)
        return;
    backend->GetFriends(
        [this](const std::vector<Game::User>& friends, const std::optional<BackendError>& error) {
            if (error)
                return;
            // The answer can come later than the request, so the manager is looked up again and
            // not captured.
            BackendManager* backend = BackendManager::Instance(GetWorld());
            if (!backend)
                return;
            Game::User me;
            me.SetStatus(Game::UserStatus::Available);
            me.SetAvatarUrl(backend->AvatarUrl());
            me.SetId(backend->PlayerId());
            me.SetName(backend->PlayerName());
            Init(std::move(me), friends);
        });
}

void MessengerManager::Init(Game::User myUser, std::vector<Game::User> friends) {
    // Two log-ins close together can both have a friends request under way; the second answer
    // stops here and does not add everybody twice.
    if (_initialized)
        return;
    _user = myUser;
    _users.push_back(std::move(myUser));
    for (auto& user : friends) {
        // A status in the backend's list is not used: friends count as offline until the chat
        // service reports them.
        user.SetStatus(Game::UserStatus::Offline);
        _users.push_back(std::move(user));
    }
    _friendsReadAt = GetWorld().GetClock().UnscaledTime();
    _chatClient = GetWorld().GetService<Chat::ChatClient>();
    if (_chatClient) {
        // The listener is set before connecting, so it is in place for whatever the connection
        // reports first.
        _chatClient->SetListener(this);
        ConnectNow();
        _chatClient->Service();
    } else {
        GetWorld().GetLog().Write("No chat service: friends' statuses and invitations are off");
    }
    // Set without a chat client too, so the friends can still be listed, all offline. It comes
    // before the event, because RefreshFriends turns away a listener's call while it is false.
    _initialized = true;
    FriendsChanged(GetWorld()).Invoke();
}

void MessengerManager::ConnectNow() {
    Chat::ChatAuthentication authentication;
    // The stored values or their "token" entry may be missing; the connection is then tried with
    // the user id alone.
    authentication.userId = _user.Id();
    // The realtime token of the last log-in proves who this is; the service trusts nothing less.
    if (const auto& values = GetWorld().GetOrCreate<RoomNetworkSettings>().AuthValues())
        if (auto token = values->Parameters.find("token"); token != values->Parameters.end())
            authentication.token = token->second;
    _chatClient->Connect(Tavrin::GameConstants::GAME_VERSION, authentication);
}

void MessengerManager::Update() {
    if (_chatClient)
        _chatClient->Service();
    // Friends accepted elsewhere (the other player answered a request) join within a minute.
    if (_initialized && GetWorld().GetClock().UnscaledTime() - _friendsReadAt >= FRIENDS_REFRESH_SECONDS) {
        // The time is taken at the request and not at the answer, so a slow or failed one is
        // repeated after a full interval and not on every frame.
        _friendsReadAt = GetWorld().GetClock().UnscaledTime();
        RefreshFriends();
    }
    // The status follows the game: Playing while an online table is open, Available elsewhere.
    const int followed = Tavrin::GameManager::PlayingGame() && Tavrin::GameManager::MultiPlayer(GetWorld())
                             ? static_cast<int>(Game::UserStatus::Playing)
                             : static_cast<int>(Game::UserStatus::Available);
    // Only a change is sent, so a status set through UpdateMyStatus from elsewhere holds until the
    // game next enters or leaves an online table. Before Init the value is just remembered, and
    // OnConnected sends it.
    if (followed != _followedStatus) {
        _followedStatus = followed;
        if (_initialized)
            UpdateMyStatus(followed);
        else
            _wantedStatus = followed;
    }
    // Steps through the numbers 0, 1 and 2, with (2 + 1) % 3 going back to 0. The focus check
    // keeps a typed "u" from changing the status.
    if (_debugKeys && GetWorld().GetInput().GetKeyDown(Engine::KeyOf('u')) && !TextFieldHasFocus(GetWorld()))
        UpdateMyStatus((static_cast<int>(User().Status()) + 1) % 3);
}

// Gives copies, so a caller can keep them, but their statuses do not follow later updates.
std::vector<Game::User> MessengerManager::Friends() const {
    std::vector<Game::User> friends;
    for (const auto& user : _users)
        if (user.Id() != _user.Id())
            friends.push_back(user);
    return friends;
}

// The pointer leads into _users, which may move when RefreshFriends adds somebody, so use it at
// once and do not store it. The player's own id is found as well.
const Game::User* MessengerManager::GetUserById(const std::string& id) const {
    auto found =
        std::find_if(_users.begin(), _users.end(), [&](const Game::User& user) { return user.Id() == id; });
    return found == _users.end() ? nullptr : &*found;
}

void MessengerManager::UpdateMyStatus(Game::UserStatus status) {
    UpdateMyStatus(static_cast<int>(status));
}

// Sends the status but does not touch _user or _users; those change in OnStatusUpdate, when the
// service reports the player's own id.
void MessengerManager::UpdateMyStatus(int status) {
    // Remembered even when it cannot be sent now, so OnConnected can send it later.
    _wantedStatus = status;
    if (!_chatClient) {
        GetWorld().GetLog().Write("Update Status: False (no chat client)");
        return;
    }
    const bool queued = _chatClient->SetOnlineStatus(status);
    GetWorld().GetLog().Write(std::string("Update Status:") + (queued ? "True" : "False"));
}

// True means that the client took the message, not that it arrived; a refusal comes later through
// OnMessageRefused.
bool MessengerManager::SendMessage(const std::string& friendId, const std::string& message) {
    if (_chatClient && _chatClient->SendPrivateMessage(friendId, message))
        return true;
    GetWorld().GetLog().Write("Message to " + friendId + " not sent: not connected to the chat service");
    return false;
}

void MessengerManager::OnConnected() {
    // A connection that succeeds starts the waits over at one second.
    _reconnectAttempt = 0;
    std::vector<std::string> ids;
    for (const auto& user : Friends())
        ids.push_back(user.Id());
    // The player's own id goes along with the friends'; OnStatusUpdate has a branch for it that
    // keeps _user in step.
    ids.push_back(_user.Id());
    _chatClient->AddFriends(ids);
    UpdateMyStatus(_wantedStatus);
}

void MessengerManager::OnDisconnected(const std::string& reason) {
    // Friends show offline until the service says otherwise again.
    for (auto& user : _users)
        if (user.Id() != _user.Id())
            user.SetStatus(Game::UserStatus::Offline);
    FriendsChanged(GetWorld()).Invoke();
    // Further disconnects during the pause still mark the friends offline, but do not start a
    // second wait.
    if (!_chatClient || _reconnecting)
        return;
    const double delay = ReconnectDelay(_reconnectAttempt++);
    GetWorld().GetLog().Write("Chat disconnected (" + reason + "); connecting again in " +
                              std::to_string(static_cast<int>(delay)) + " s");
    _reconnecting = true;
    StartCoroutine(Reconnect(delay));
}

// Attempts 0 to 4 wait 1, 2, 4, 8 and 16 seconds, later ones 30. The limit also keeps the shift
// within the width of an int however long the service is away.
double MessengerManager::ReconnectDelay(int attempt) {
    return attempt >= 5 ? 30.0 : static_cast<double>(1 << attempt);
}

Engine::Task MessengerManager::Reconnect(double delay) {
    // Waits in real time, so a paused or slowed game does not hold the connection back.
    Engine::WaitForSecondsRealtime pause{delay};
    co_await pause;
    // Cleared before the new try, so that a failure, which comes back through OnDisconnected, can
    // schedule the next one.
    _reconnecting = false;
    // A token that ran out is renewed first; the log-in keeps the new one where ConnectNow reads it.
    if (BackendManager* backend = BackendManager::Instance(GetWorld()); backend && backend->IsLogIn()) {
        bool done = false;
        // An error ends the wait as well; the connection is then tried with the token that is
        // stored.
        backend->RequestRealtimeToken(_user.Id(),
                                      [&done](const std::optional<BackendError>&) { done = true; });
        Engine::WaitUntil answered{[&done] { return done; }};
        co_await answered;
    }
    if (_chatClient)
        ConnectNow();
}

void MessengerManager::OnStatusUpdate(const std::string& user, int status, bool /*gotMessage*/,
                                      const std::string& /*message*/) {
    GetWorld().GetLog().Write("OnStatusUpdate " + user + " " + std::to_string(status));
    for (auto& entry : _users)
        if (entry.Id() == user) {
            const auto before = entry.Status();
            entry.SetStatus(static_cast<Game::UserStatus>(status));
            // _user is a copy of this entry, so both have to change together.
            if (user == _user.Id())
                _user.SetStatus(entry.Status());
            // A report that repeats the known status raises no event.
            if (entry.Status() != before)
                FriendsChanged(GetWorld()).Invoke();
            return;
        }
    // The service names a player only once it is a mutual friend: one who just accepted a request.
    if (user != _user.Id())
        RefreshFriends();
}

void MessengerManager::OnPrivateMessage(const std::string& sender, const std::string& message,
                                        const std::string& /*channelName*/) {
    GetWorld().GetLog().Write("Sender-" + sender + " Message-" + message);
    // Nothing is sorted here: game messages and lines of chat raise the same event, and the
    // receiver has to tell them apart.
    GotMessage(GetWorld()).Invoke(sender, message);
}

void MessengerManager::OnMessageRefused(const std::string& target, const std::string& code,
                                        const std::string& message) {
    GetWorld().GetLog().Write("Message to " + target + " refused: " + code + " (" + message + ")");
    MessageRefused(GetWorld()).Invoke(target, code);
}

// Without a backend the answer is given before this method returns, otherwise from the service's
// callback. No error together with false means that the request went through but the two are not
// friends yet.
void MessengerManager::AddFriendByCode(const std::string& code, Requested answered) {
    auto* service = GetWorld().GetService<BackendService>();
    if (!service)
        return answered(BackendError{"NotConnected", "No backend."}, false);
    service->RequestFriend(code,
                           [this, answered](const std::optional<BackendError>& error, bool becameFriends) {
                               // The refresh may still be under way when answered runs;
                               // FriendsChanged tells when the new friend is in the list.
                               if (!error && becameFriends)
                                   RefreshFriends();
                               answered(error, !error && becameFriends);
                           });
}

void MessengerManager::GetFriendRequests(
    std::function<void(const std::vector<Game::User>&, const std::optional<BackendError>&)> completed) {
    auto* service = GetWorld().GetService<BackendService>();
    if (!service)
        return completed({}, BackendError{"NotConnected", "No backend."});
    service->GetFriendRequests(
        [completed](const std::optional<BackendError>& error, const std::vector<BackendFriend>& requests) {
            // Only the id, name and picture address are filled in; the status keeps the default of
            // Game::User. The error is passed on beside the list, so a caller should look at it
            // first.
            std::vector<Game::User> users;
            for (const auto& item : requests) {
                Game::User user;
                user.SetId(item.playerId);
                user.SetName(item.displayName);
                user.SetAvatarUrl(item.avatarUrl);
                users.push_back(std::move(user));
            }
            completed(users, error);
        });
}

void MessengerManager::AnswerFriendRequest(const std::string& playerId, bool accept, Answered answered) {
    auto* service = GetWorld().GetService<BackendService>();
    if (!service)
        return answered(BackendError{"NotConnected", "No backend."});
    service->AnswerFriendRequest(playerId, accept,
                                 [this, accept, answered](const std::optional<BackendError>& error) {
                                     // Only an accepted request can bring a new friend, so a
                                     // refusal reads nothing again.
                                     if (!error && accept)
                                         RefreshFriends();
                                     answered(error);
                                 });
}

// Merges the backend's list into _users: unknown ids are added as offline, and known entries keep
// the status the chat service gave them.
void MessengerManager::RefreshFriends() {
    BackendManager* backend = BackendManager::Instance(GetWorld());
    if (!backend || !_initialized)
        return;
    backend->GetFriends(
        [this](const std::vector<Game::User>& friends, const std::optional<BackendError>& error) {
            if (error)
                return;
            bool joined = false;
            // Each added user is found by the next look-up, so an id that occurs twice in the
            // answer is added once.
            for (auto user : friends)
                if (user.Id() != _user.Id() && !GetUserById(user.Id())) {
                    user.SetStatus(Game::UserStatus::Offline);
                    _users.push_back(std::move(user));
                    joined = true;
                }
            // The full list of ids is sent, even if nobody joined. Without a connection nothing is
            // lost, because OnConnected sends them all.
            if (_chatClient && _chatClient->IsConnected()) {
                std::vector<std::string> ids;
                for (const auto& user : Friends())
                    ids.push_back(user.Id());
                ids.push_back(_user.Id());
                _chatClient->AddFriends(ids);
            }
            if (joined)
                FriendsChanged(GetWorld()).Invoke();
        });
}
