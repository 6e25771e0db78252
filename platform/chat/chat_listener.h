#pragma once
#include <string>

namespace Chat {

// What the chat client reports, on the main thread from its per-frame service step. Owned by the
// game (the messenger); the client keeps a plain pointer to it.
class ChatListener {
  public:
    virtual ~ChatListener() = default;
    virtual void DebugReturn(int level, const std::string& message) = 0;
    // The connection is gone (refused, dropped, or ended by the service); `reason` says why.
    virtual void OnDisconnected(const std::string& reason) = 0;
    virtual void OnConnected() = 0;
    virtual void OnPrivateMessage(const std::string& sender, const std::string& message,
                                  const std::string& channelName) = 0;
    virtual void OnStatusUpdate(const std::string& user, int status, bool gotMessage,
                                const std::string& message) = 0;
    // A private message the service refused ("UserOffline", "NotAFriend", ...).
    virtual void OnMessageRefused(const std::string& target, const std::string& code,
                                  const std::string& message) = 0;
};

}  // namespace Chat
