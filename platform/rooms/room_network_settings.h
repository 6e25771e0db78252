#pragma once

#include <optional>
#include <string>

#include "platform/rooms/authentication_values.h"

// What the room network service uses at its next connect: the local player's name and the
// authentication values. The backend manager writes them after the realtime token step (and
// names the local player on the world's Rooms::RoomService, when there is one); the multiplayer
// table puts them into its ConnectSettings when it connects. A world service.
class RoomNetworkSettings {
  public:
    const std::string& LocalPlayerName() const { return _localPlayerName; }
    void SetLocalPlayerName(std::string name) { _localPlayerName = std::move(name); }
    const std::optional<AuthenticationValues>& AuthValues() const { return _authValues; }
    void SetAuthValues(std::optional<AuthenticationValues> values) { _authValues = std::move(values); }

  private:
    std::string _localPlayerName;
    std::optional<AuthenticationValues> _authValues;
};
