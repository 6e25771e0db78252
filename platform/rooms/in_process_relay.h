#pragma once
#include "platform/net/in_process_frame_hub.h"
#include "services/rooms/room_relay.h"

namespace Rooms {

// One relay node inside the process, shared by the InProcessRooms of several worlds.
class InProcessRelay : public InProcessFrameHub<Tavrin::Services::RoomRelay> {
  public:
    InProcessRelay(const Tavrin::Services::RealtimeTokens& tokens, Tavrin::Services::RelayConfig config)
        : InProcessFrameHub(tokens, std::move(config)) {}

    std::size_t RoomCount() {
        return With([](const Tavrin::Services::RoomRelay& relay) { return relay.RoomCount(); });
    }
};

}  // namespace Rooms
