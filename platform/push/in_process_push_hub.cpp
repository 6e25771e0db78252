/*
 * Passes frames between one push topic and the sinks of its sessions, with a single mutex around
 * both so that they change together.
 */
#include "platform/push/in_process_push_hub.h"

namespace Push {

InProcessPushHub::InProcessPushHub(Tavrin::Services::PushConfig config) : _topic(std::move(config)) {}

InProcessPushHub::SessionId InProcessPushHub::Open(Sink sink) {
    std::lock_guard lock(_mutex);
    SessionId id = _topic.Open();
    _sinks[id] = std::move(sink);
    return id;
}

void InProcessPushHub::Send(SessionId session, const std::string& frame) {
    std::lock_guard lock(_mutex);
    _topic.Receive(session, frame);
    Flush();
}

void InProcessPushHub::Close(SessionId session) {
    std::lock_guard lock(_mutex);
    _topic.Close(session);
    _sinks.erase(session);
}

void InProcessPushHub::Publish(const Tavrin::Services::PushMessage& message) {
    std::lock_guard lock(_mutex);
    _topic.Publish(message);
    Flush();
}

// Expects the caller to hold the mutex, and calls the sinks while it is held. Frames are copied
// out of the topic first, so a sink owns what it gets; those for a session without a sink are
// dropped.
void InProcessPushHub::Flush() {
    for (auto id : _topic.TakeReady()) {
        std::vector<std::string> frames;
        for (const auto& frame : _topic.TakeOutgoing(id))
            frames.push_back(*frame);
        if (auto sink = _sinks.find(id); sink != _sinks.end())
            sink->second(std::move(frames));
    }
}

}  // namespace Push
