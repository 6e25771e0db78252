#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/chat/chat_client.h"

namespace Chat {

// The chat client of the chat service's wire format (services/chat/chat_protocol.h), whatever
// carries its frames: it turns calls into frames and frames into listener callbacks. A
// transport derives from it, carries frames both ways and hands each received frame to
// Receive (from any thread); Service dispatches them on the main thread and sends a ping when
// the link has been quiet, so the service does not take the client for gone.
class FrameChatClient : public ChatClient {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit FrameChatClient(Clock clock = nullptr);
    ~FrameChatClient() override;

    void SetListener(ChatListener* listener) override { _listener = listener; }
    void Connect(const std::string& appVersion, const ChatAuthentication& authentication) override;
    void Disconnect() override;
    bool IsConnected() const override { return _connected; }
    void Service() override;
    bool AddFriends(const std::vector<std::string>& userIds) override;
    bool SetOnlineStatus(int status) override;
    bool SendPrivateMessage(const std::string& target, const std::string& message) override;

    static constexpr std::chrono::seconds PING_INTERVAL{5};

  protected:
    // --- the transport's side
    // Opens a link; the connect frame follows at once (a transport queues it until open).
    virtual void OpenLink() = 0;
    virtual void CloseLink() = 0;
    virtual void Transmit(std::string frame) = 0;
    // From any thread: a frame of the service, or the link's end (`closed`).
    void Receive(std::string frame);
    void LinkClosed(std::string reason);

  private:
    struct Inbox;
    void Handle(const std::string& frame);
    void Send(const std::string& frame);
    std::chrono::steady_clock::time_point Now() const;

    Clock _clock;
    ChatListener* _listener = nullptr;
    std::shared_ptr<Inbox> _inbox;
    bool _linked = false;
    bool _connected = false;
    std::chrono::steady_clock::time_point _lastSent{};
};

}  // namespace Chat
