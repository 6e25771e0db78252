#pragma once
#include <string>
#include <vector>

#include "platform/chat/chat_listener.h"

namespace Engine {
class Log;
}

// The chat service's listener with every callback doing nothing but DebugReturn, which writes
// to the log the derived class names. The messenger derives from it and overrides what it uses.
class ChatClientListener : public Chat::ChatListener {
  public:
    virtual void OnUserSubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    virtual void OnUserUnsubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    void DebugReturn(int level, const std::string& message) override;
    void OnDisconnected(const std::string& /*reason*/) override {}
    void OnConnected() override {}
    virtual void OnChatStateChange(int /*state*/) {}
    virtual void OnGetMessages(const std::string& /*channelName*/,
                               const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    void OnPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                          const std::string& /*channelName*/) override {}
    virtual void OnSubscribed(const std::vector<std::string>& /*channels*/,
                              const std::vector<bool>& /*results*/) {}
    virtual void OnUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    void OnStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                        const std::string& /*message*/) override {}
    void OnMessageRefused(const std::string& /*target*/, const std::string& /*code*/,
                          const std::string& /*message*/) override {}

  protected:
    virtual Engine::Log* ListenerLog() const = 0;
};
