#pragma once
#include "platform/net/in_process_frame_hub.h"
#include "services/push/push_topic.h"

namespace Push {

// One push topic inside the process, shared by the InProcessPushMessaging of several worlds, with
// Publish standing in for the operator's admin command.
class InProcessPushHub : public InProcessFrameHub<Tavrin::Services::PushTopic> {
  public:
    explicit InProcessPushHub(Tavrin::Services::PushConfig config) : InProcessFrameHub(std::move(config)) {}

    void Publish(const Tavrin::Services::PushMessage& message) {
        With([&](Tavrin::Services::PushTopic& topic) { topic.Publish(message); });
    }
};

}  // namespace Push
