#pragma once
#include <memory>
#include <string>

#include "platform/push/frame_push_messaging.h"

class WebSocketLink;

namespace Push {

// The push client over the server's /push WebSocket (wss when the server is https); the service's
// pings, which the transport answers, keep it alive.
class NetworkPushMessaging : public FramePushMessaging {
  public:
    NetworkPushMessaging(Engine::MainQueue& queue, std::string serverUrl);
    ~NetworkPushMessaging() override;

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;

  private:
    std::string _serverUrl;
    std::unique_ptr<WebSocketLink> _link;
};

}  // namespace Push
