#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rooms/relay_rooms.h"

class MainQueueLink;

namespace Rooms {

// The room service of an online table: the relay's wire format over a WebSocket to the game
// server's /rooms, on a network thread of its own (Beast stays in the .cpp); frames and link
// events come back through the world's main queue. A link that breaks while connected is tried
// again with backoff for the relay's grace time, so that the client resumes its seat; meanwhile
// the link state is Reconnecting. Made by the table scene through RoomNetworkSettings; one per
// world.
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

    // host and port of the game server; the relay is at /rooms.
    NetworkRooms(Engine::World& world, std::string host, std::uint16_t port, Options options);
    NetworkRooms(Engine::World& world, std::string host, std::uint16_t port)
        : NetworkRooms(world, std::move(host), port, Options{}) {}
    ~NetworkRooms() override;

    // Breaks the link as a lost network would (for tests and tools): the service reconnects.
    void BreakLink();

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;
    void OnRelayConnected() override;

  private:
    struct Net;
    void OnLinkFailed(std::uint64_t generation);
    void Retry();

    Options _options;
    std::shared_ptr<MainQueueLink> _main;
    std::shared_ptr<Net> _net;
    std::uint64_t _generation = 0;
    // Set while the service tries to come back into its seat.
    bool _reconnecting = false;
    std::chrono::steady_clock::time_point _giveUpAt;
    std::chrono::milliseconds _nextRetry{0};
};

}  // namespace Rooms
