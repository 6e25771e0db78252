#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/push/push_topic.h"

namespace Push {

// One push topic inside the process, shared by the InProcessPushMessaging of several worlds:
// the topic's own logic, with Publish standing in for the operator's admin command. Safe to call
// from the worlds' threads.
class InProcessPushHub {
  public:
    using SessionId = Tavrin::Services::PushTopic::SessionId;
    using Sink = std::function<void(std::vector<std::string> frames)>;

    explicit InProcessPushHub(Tavrin::Services::PushConfig config);

    SessionId Open(Sink sink);
    void Send(SessionId session, const std::string& frame);
    void Close(SessionId session);
    void Publish(const Tavrin::Services::PushMessage& message);

  private:
    void Flush();

    std::mutex _mutex;
    Tavrin::Services::PushTopic _topic;
    std::unordered_map<SessionId, Sink> _sinks;
};

}  // namespace Push
