#pragma once
#include <string>

#include "platform/rooms/link_state.h"
#include "platform/rooms/room_player.h"

namespace Rooms {

// The room service's callbacks, delivered on the main thread. A receiver overrides only what
// it needs; registered receivers are called in registration order.
class RoomCallbacks {
  public:
    virtual ~RoomCallbacks() = default;

    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
    virtual void OnDisconnected(const std::string& /*cause*/) {}
    // Another member's link broke: the relay holds its seat for the grace time, after which it
    // leaves as usual (OnPlayerLeftRoom); a return within it resumes the seat.
    virtual void OnPlayerDropped(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerResumed(const RoomPlayer& /*player*/) {}
    // This client's own link: Reconnecting while it tries to come back into its seat.
    virtual void OnLinkStateChanged(LinkState /*state*/) {}
};

}  // namespace Rooms
