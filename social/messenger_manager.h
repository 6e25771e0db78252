#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/backend/backend_error.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "platform/engine/task.h"
#include "social/chat_client_listener.h"

namespace Chat {
class ChatClient;
}

// The game's link to the chat service (the world's Chat::ChatClient): after the first log-in of
// a run it loads the friends, connects under the player's backend id with the realtime token,
// watches every friend's status (and the player's own), publishes the player's status and passes
// private messages on through GotMessage. A dropped connection is connected again with growing
// pauses and the status published again, so presence and messages are not lost for the rest of
// the run. One per world for the whole run.
class MessengerManager : public Engine::Singleton<MessengerManager>, public ChatClientListener {
  public:
    // Raised for every private text message received: (sender, message). Shared by the world.
    static Engine::Event<const std::string&, const std::string&>& GotMessage(Engine::World& world);
    // Raised when the chat service refused a private message: (target, code such as
    // "UserOffline" or "NotAFriend"). Shared by the world.
    static Engine::Event<const std::string&, const std::string&>& MessageRefused(Engine::World& world);
    // Raised when the friends or a status changed (a friend joined, came online, left, or the
    // connection went), for views that show them live. Shared by the world.
    static Engine::Event<>& FriendsChanged(Engine::World& world);

    Chat::ChatClient* ChatClient() const { return _chatClient; }
    bool Initialized() const { return _initialized; }

    const Game::User& User() const { return _user; }
    const std::vector<Game::User>& Users() const { return _users; }
    // The users other than the player, in order.
    std::vector<Game::User> Friends() const;
    const Game::User* GetUserById(const std::string& id) const;
    void UpdateMyStatus(Game::UserStatus status);
    // Any integer, as the debugging key publishes the unnamed value 1.
    void UpdateMyStatus(int status);
    // Whether the message went to the chat service (false while not connected).
    bool SendMessage(const std::string& friendId, const std::string& message);
    void Init(Game::User myUser, std::vector<Game::User> friends);

    // --- friends by player code
    using Answered = std::function<void(const std::optional<BackendError>& error)>;
    // The player's own code, for the home screen; empty until the backend has given it after a
    // log-in. PlayerCodeChanged (shared by the world) tells when it arrives.
    const std::string& PlayerCode() const { return _playerCode; }
    static Engine::Event<const std::string&>& PlayerCodeChanged(Engine::World& world);
    // A request to the player with that code; when it makes the two friends at once (the other
    // had asked too) the friends list is read again and `becameFriends` is true.
    using Requested = std::function<void(const std::optional<BackendError>& error, bool becameFriends)>;
    void AddFriendByCode(const std::string& code, Requested answered);
    void GetFriendRequests(
        std::function<void(const std::vector<Game::User>& requests, const std::optional<BackendError>& error)>
            completed);
    void AnswerFriendRequest(const std::string& playerId, bool accept, Answered answered);
    // Reads the friends list again: new friends join the list (offline until the chat service
    // says otherwise) and are watched.
    void RefreshFriends();

    // Whether U cycles the status (the client's --debug).
    void SetDebugKeys(bool enabled) { _debugKeys = enabled; }
    // Pauses before the n-th attempt to connect again: 1, 2, 4, 8, 16, then 30 s.
    static double ReconnectDelay(int attempt);

    // --- chat listener
    void OnConnected() override;
    void OnDisconnected(const std::string& reason) override;
    void OnStatusUpdate(const std::string& user, int status, bool gotMessage,
                        const std::string& message) override;
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channelName) override;
    void OnMessageRefused(const std::string& target, const std::string& code,
                          const std::string& message) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    Engine::Log* ListenerLog() const override;

  private:
    void BackendManagerOnLoggedIn();
    void ConnectNow();
    Engine::Task Reconnect(double delay);

    Chat::ChatClient* _chatClient = nullptr;
    bool _initialized = false;
    bool _debugKeys = false;
    std::vector<Game::User> _users;
    Game::User _user;
    // What the player should show; published on every connection.
    int _wantedStatus = static_cast<int>(Game::UserStatus::Available);
    // What the game last called for (a debugging key may publish something else meanwhile).
    int _followedStatus = static_cast<int>(Game::UserStatus::Available);
    int _reconnectAttempt = 0;
    bool _reconnecting = false;
    Engine::Subscription _loggedIn;
    std::string _playerCode;
    static constexpr double FRIENDS_REFRESH_SECONDS = 60;
    double _friendsReadAt = 0;
};
