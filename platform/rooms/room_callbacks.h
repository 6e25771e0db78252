#pragma once
#include <string>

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
};

}  // namespace Rooms
