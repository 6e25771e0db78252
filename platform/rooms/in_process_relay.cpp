/*
 * Runs a room relay inside the process: frames go in through Send, and Flush hands what the relay
 * has ready to the sink of its session. One lock guards the relay and the sinks, and sinks run
 * while it is held, so a sink should only pass its frames on.
 */
#include "platform/rooms/in_process_relay.h"

namespace Rooms {

InProcessRelay::InProcessRelay(const Tavrin::Services::RealtimeTokens& tokens,
                               Tavrin::Services::RelayConfig config)
    : _relay(tokens, std::move(config)) {}

InProcessRelay::SessionId InProcessRelay::Open(Sink sink) {
    std::lock_guard lock(_mutex);
    const SessionId session = _relay.Open();
    _sinks.emplace(session, std::move(sink));
    return session;
}

void InProcessRelay::Send(SessionId session, const std::string& frame) {
    std::lock_guard lock(_mutex);
    _relay.Receive(session, frame);
    Flush();
}

// The sink goes first, so Flush sends nothing more to this session while the others still hear of
// the close.
void InProcessRelay::Close(SessionId session) {
    std::lock_guard lock(_mutex);
    _sinks.erase(session);
    _relay.Close(session);
    Flush();
}

void InProcessRelay::Tick() {
    std::lock_guard lock(_mutex);
    _relay.Tick();
    Flush();
}

std::size_t InProcessRelay::RoomCount() {
    std::lock_guard lock(_mutex);
    return _relay.RoomCount();
}

// Called with the lock held. An ended session gets its last frames before its sink is dropped.
void InProcessRelay::Flush() {
    for (SessionId session : _relay.TakeReady()) {
        std::vector<std::string> frames;
        for (const auto& frame : _relay.TakeOutgoing(session))
            frames.push_back(*frame);
        auto sink = _sinks.find(session);
        if (sink != _sinks.end() && !frames.empty())
            sink->second(std::move(frames));
        if (_relay.Ended(session)) {
            _sinks.erase(session);
            _relay.Close(session);
        }
    }
}

}  // namespace Rooms
