/*
 * Joins a world's room service to a shared relay by direct calls, with a session id in place of a
 * socket. Session 0 means no link, and frames sent then are dropped.
 */
#include "platform/rooms/in_process_rooms.h"

#include "platform/engine/world.h"

namespace Rooms {

InProcessRooms::InProcessRooms(Engine::World& world, std::shared_ptr<InProcessRelay> relay)
    : RelayRooms(world), _relay(std::move(relay)) {}

InProcessRooms::~InProcessRooms() {
    CloseLink();
}

void InProcessRooms::OpenLink() {
    CloseLink();
    Engine::MainQueue& queue = GetWorld().Queue();
    _session = _relay->Open([this, &queue, alive = Alive()](std::vector<std::string> frames, bool) {
        queue.Post([this, alive, frames = std::move(frames)] {
            // The check is made for each frame, since handling one may destroy this service.
            for (const std::string& frame : frames)
                if (alive.lock())
                    Receive(frame);
        });
    });
}

// The id is zeroed before the relay is told, so a second call does nothing.
void InProcessRooms::CloseLink() {
    if (_session != 0)
        _relay->Close(std::exchange(_session, 0));
}

void InProcessRooms::Transmit(std::string frame) {
    if (_session != 0)
        _relay->Send(_session, frame);
}

void InProcessRooms::DropConnection() {
    CloseLink();
    SetLinkState(LinkState::Reconnecting);
}

void InProcessRooms::Reconnect() {
    OpenLink();
    SendConnect();
}

}  // namespace Rooms
