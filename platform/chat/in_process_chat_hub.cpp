/*
 * Shares one chat service among several sessions, each with a sink for its frames. Send, Close and
 * Tick change the service and then call Flush, which delivers to every session made ready, not
 * just the caller's. All of it runs under _mutex, so a sink should only queue what it gets and not
 * call back into the hub.
 */
#include "platform/chat/in_process_chat_hub.h"

namespace Chat {

InProcessChatHub::InProcessChatHub(const Tavrin::Services::RealtimeTokens& tokens,
                                   Tavrin::Services::ChatService::FriendsLookup friends,
                                   Tavrin::Services::ChatConfig config)
    : _service(tokens, std::move(friends), std::move(config)) {}

InProcessChatHub::SessionId InProcessChatHub::Open(Sink sink) {
    std::lock_guard lock(_mutex);
    SessionId id = _service.Open();
    _sinks[id] = std::move(sink);
    return id;
}

void InProcessChatHub::Send(SessionId session, const std::string& frame) {
    std::lock_guard lock(_mutex);
    _service.Receive(session, frame);
    Flush();
}

void InProcessChatHub::Close(SessionId session) {
    std::lock_guard lock(_mutex);
    _service.Close(session);
    _sinks.erase(session);
    Flush();
}

void InProcessChatHub::Tick() {
    std::lock_guard lock(_mutex);
    _service.Tick();
    Flush();
}

std::size_t InProcessChatHub::OnlineCount() {
    std::lock_guard lock(_mutex);
    return _service.OnlineCount();
}

void InProcessChatHub::Flush() {
    for (auto id : _service.TakeReady()) {
        auto sink = _sinks.find(id);
        std::vector<std::string> frames;
        for (const auto& frame : _service.TakeOutgoing(id))
            frames.push_back(*frame);
        const bool ended = _service.Ended(id);
        // A session without a sink still has its frames taken; they are dropped.
        if (sink != _sinks.end())
            sink->second(std::move(frames), ended);
        // Cleanup follows delivery, so the last frames and the end reach the sink together.
        if (ended) {
            _service.Close(id);
            _sinks.erase(id);
        }
    }
}

}  // namespace Chat
