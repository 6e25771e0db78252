#pragma once
#include <memory>
#include <string>

#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/relay_rooms.h"

namespace Rooms {

// The room service of one world over an InProcessRelay: the relay's own logic without sockets,
// for tests and tools that run several clients in one process. Frames from the relay are posted
// to the world's main queue, so they arrive between frames as they would from the network.
class InProcessRooms : public RelayRooms {
  public:
    InProcessRooms(Engine::World& world, std::shared_ptr<InProcessRelay> relay);
    ~InProcessRooms() override;

    // The connection breaks as in a crash: the relay holds the seat for its grace time and this
    // client keeps its room as it was.
    void DropConnection();
    // A new connection with the settings of the last Connect, back into the held seat.
    void Reconnect();

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;

  private:
    std::shared_ptr<InProcessRelay> _relay;
    InProcessRelay::SessionId _session = 0;
};

}  // namespace Rooms
