#pragma once

namespace Rooms {

// How the room service's link to its relay stands, for the HUD: a seat whose link dropped shows
// "Reconnecting…" while the service tries again within the relay's grace time.
enum class LinkState {
    Offline,
    Connecting,
    Connected,
    Reconnecting,
};

}  // namespace Rooms
