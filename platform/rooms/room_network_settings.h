#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/rooms/authentication_values.h"
#include "platform/rooms/room_service.h"

// What the room network service uses at its next connect: the local player's name and the
// authentication values, and how an online table makes its room service (the program knows the
// server; without it online tables have none). The backend manager writes them after the realtime token step
// (and names the local player on the world's Rooms::RoomService, when there is one); the multiplayer table
// puts them into its ConnectSettings when it connects. A world service.
class RoomNetworkSettings {
  public:
    const std::string& LocalPlayerName() const { return _localPlayerName; }
    void SetLocalPlayerName(std::string name) { _localPlayerName = std::move(name); }
    const std::optional<AuthenticationValues>& AuthValues() const { return _authValues; }
    void SetAuthValues(std::optional<AuthenticationValues> values) { _authValues = std::move(values); }

    using OnlineRoomsFactory = std::function<std::shared_ptr<Rooms::RoomService>(Engine::World&)>;
    void SetOnlineRooms(OnlineRoomsFactory factory) { _onlineRooms = std::move(factory); }
    std::shared_ptr<Rooms::RoomService> MakeOnlineRooms(Engine::World& world) const {
        return _onlineRooms ? _onlineRooms(world) : nullptr;
    }

  private:
    OnlineRoomsFactory _onlineRooms;
    std::string _localPlayerName;
    std::optional<AuthenticationValues> _authValues;
};
