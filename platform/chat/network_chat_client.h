#pragma once
#include <memory>
#include <string>

#include "platform/chat/frame_chat_client.h"

class WebSocketLink;

namespace Chat {

// The chat client over the server's /chat WebSocket (wss when the server is https). The link's
// network thread only queues what arrives; the listener hears of it from Service, on the main
// thread.
class NetworkChatClient : public FrameChatClient {
  public:
    // `serverUrl`: the backend's address, "http(s)://host:port".
    explicit NetworkChatClient(std::string serverUrl);
    ~NetworkChatClient() override;

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;

  private:
    std::string _serverUrl;
    std::unique_ptr<WebSocketLink> _link;
};

}  // namespace Chat
