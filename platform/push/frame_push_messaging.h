#pragma once
#include <memory>
#include <string>

#include "platform/push/push_messaging.h"

namespace Engine {
class MainQueue;
}
class MainQueueLink;

namespace Push {

// The push client of the push topic's wire format (services/push/push_protocol.h), whatever
// carries its frames: a transport derives from it and hands each received frame to Receive
// (from any thread); what it means reaches the listener through the world's main queue.
class FramePushMessaging : public PushMessaging {
  public:
    explicit FramePushMessaging(Engine::MainQueue& queue);
    ~FramePushMessaging() override;

    void SetListener(PushListener* listener) override { _listener = listener; }
    void CheckDependencies(std::function<void(bool available)> done) override;
    void Subscribe(const std::string& topic, const std::string& token) override;
    void Unsubscribe() override;

  protected:
    virtual void OpenLink() = 0;
    virtual void CloseLink() = 0;
    virtual void Transmit(std::string frame) = 0;
    // From any thread.
    void Receive(const std::string& frame);
    void LinkClosed(const std::string& reason);

  private:
    std::shared_ptr<MainQueueLink> _queue;
    // Read on the main thread only; the posted callbacks check it is still this object's.
    PushListener* _listener = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _linked = false;
};

}  // namespace Push
