#pragma once
#include <memory>

#include "platform/push/frame_push_messaging.h"
#include "platform/push/in_process_push_hub.h"

namespace Push {

// The push client of one world over an InProcessPushHub, for tests of several worlds.
class InProcessPushMessaging : public FramePushMessaging {
  public:
    InProcessPushMessaging(Engine::MainQueue& queue, std::shared_ptr<InProcessPushHub> hub);
    ~InProcessPushMessaging() override;

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;

  private:
    std::shared_ptr<InProcessPushHub> _hub;
    InProcessPushHub::SessionId _session = 0;
};

}  // namespace Push
