#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/realtime_tokens.h"
#include "services/rooms/room_relay.h"
#include "services/service_config.h"

namespace Tavrin::Services {

// One relay with hand-moved clocks (the token clock in seconds, the relay's in milliseconds)
// and clients that speak its wire format and keep what they are sent.
class RelayFixture : public ::testing::Test {
  protected:
    struct Client {
        RelayFixture* fixture;
        RoomRelay::SessionId session;
        std::string player;
        std::vector<nlohmann::json> inbox;

        void Send(const nlohmann::json& message) { fixture->relay->Receive(session, message.dump()); }
        // Everything the relay queued for this client since the last call.
        std::vector<nlohmann::json> Take();
        // The events of one kind among them.
        std::vector<nlohmann::json> Take(const std::string& event);
        // The last event of that kind, failing the test when there is none.
        nlohmann::json Last(const std::string& event);
    };

    RelayFixture();

    // A connected client in the lobby (its connection frames already taken).
    Client& Connect(const std::string& player, const std::string& version = "2.0");
    // A new connection of a player; its frames are left in its inbox.
    Client& Open(const std::string& player);
    void ConnectWith(Client& client, const std::string& version, const std::string& username,
                     const std::string& token);
    // A client in a new room named `room`, listed by "RoomInfo".
    Client& Host(const std::string& player, const std::string& room, int maxPlayers = 5, bool open = true);

    std::int64_t seconds = 1'000'000;
    std::int64_t millis = 0;
    ServiceConfig serviceConfig;
    std::unique_ptr<RealtimeTokens> tokens;
    RelayConfig relayConfig;
    std::unique_ptr<RoomRelay> relay;
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace Tavrin::Services
