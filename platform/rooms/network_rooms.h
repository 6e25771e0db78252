#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rooms/relay_rooms.h"

class MainQueueLink;
class WebSocketLink;

namespace Rooms {

// The room service of an online table: the relay's wire format over a WebSocket link to the game
// server's /rooms (wss when the server is https); frames and link events come back through the
// world's main queue. A link that breaks while connected is tried again with backoff for the
// relay's grace time, so that the client resumes its seat; meanwhile the link state is
// Reconnecting. Made by the table scene through RoomNetworkSettings; one per world.
class NetworkRooms : public RelayRooms {
  public:
    struct Options {
        // How long the relay holds a dropped seat: retries stop after it.
        std::chrono::milliseconds grace{20'000};
        std::chrono::milliseconds firstRetry{250};
        std::chrono::milliseconds longestRetry{4'000};
        // An idle client pings the relay this often.
        std::chrono::milliseconds ping{10'000};
    };

    // `serverUrl`: the game server's address, "http(s)://host:port"; the relay is at /rooms.
    NetworkRooms(Engine::World& world, const std::string& serverUrl, Options options);
    NetworkRooms(Engine::World& world, const std::string& serverUrl)
        : NetworkRooms(world, serverUrl, Options{}) {}
    ~NetworkRooms() override;

    // Breaks the link as a lost network would (for tests and tools): the service reconnects.
    void BreakLink();

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;
    void OnRelayConnected() override;

  private:
    void Open(std::chrono::milliseconds delay);
    void OnLinkFailed(const std::string& reason);

    Options _options;
    std::shared_ptr<MainQueueLink> _main;
    std::unique_ptr<WebSocketLink> _link;
    std::uint64_t _generation = 0;
    // Set while the service tries to come back into its seat.
    bool _reconnecting = false;
    std::chrono::steady_clock::time_point _giveUpAt;
    std::chrono::milliseconds _nextRetry{0};
};

}  // namespace Rooms
