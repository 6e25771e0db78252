#pragma once
#include <string>
#include <vector>

namespace Chat {

class ChatListener;

// Who connects: the player's backend id and its realtime token (the service checks the token;
// an id alone proves nothing).
struct ChatAuthentication {
    std::string userId;
    std::string token;
};

// The chat service as the game sees it: presence of friends, its own status and private
// messages. Calls return at once; what comes back reaches the listener from Service(), which
// the owner calls every frame on the main thread. A world service (Engine::World::GetService),
// set by the client or a test.
class ChatClient {
  public:
    virtual ~ChatClient() = default;

    virtual void SetListener(ChatListener* listener) = 0;
    virtual void Connect(const std::string& appVersion, const ChatAuthentication& authentication) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    // Dispatches what arrived to the listener, and keeps the connection alive.
    virtual void Service() = 0;
    // The calls below return whether the request was queued (false while not connected).
    virtual bool AddFriends(const std::vector<std::string>& userIds) = 0;
    virtual bool SetOnlineStatus(int status) = 0;
    virtual bool SendPrivateMessage(const std::string& target, const std::string& message) = 0;
};

}  // namespace Chat
