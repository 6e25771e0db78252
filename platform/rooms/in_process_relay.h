#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/rooms/room_relay.h"

namespace Rooms {

// One relay node inside the process, shared by the InProcessRooms of several worlds: it runs the
// relay's own logic and hands each session's frames to that session's sink as soon as the relay
// queues them, so worlds meet without sockets and in a fixed order. Owned (shared) by the tests
// or the program that makes the worlds; safe to call from the worlds' threads.
class InProcessRelay {
  public:
    using SessionId = Tavrin::Services::RoomRelay::SessionId;
    using Sink = std::function<void(std::vector<std::string> frames)>;

    InProcessRelay(const Tavrin::Services::RealtimeTokens& tokens, Tavrin::Services::RelayConfig config);

    SessionId Open(Sink sink);
    void Send(SessionId session, const std::string& frame);
    // The connection is gone, as when a client crashes.
    void Close(SessionId session);
    // Lets the relay end grace times that ran out (call it after moving its clock).
    void Tick();

    std::size_t RoomCount();

  private:
    void Flush();

    std::mutex _mutex;
    Tavrin::Services::RoomRelay _relay;
    std::unordered_map<SessionId, Sink> _sinks;
};

}  // namespace Rooms
