/*
 * Builds a room relay on clocks the tests move by hand, and clients that talk to it in JSON.
 * Frames pass from the relay's queue into a client's inbox, and taking them empties both. Open
 * gives a bare session, Connect also authenticates and names it, and Host goes on to create a
 * room.
 */
#include "tests/services/relay_fixture.h"

namespace Tavrin::Services {

RelayFixture::RelayFixture() {
    serviceConfig = ServiceConfig::ForTests();
    // Reads the member at each call, so a test moves time by assigning to it.
    serviceConfig.now = [this] { return seconds; };
    // Comes before the relay, which is constructed with a reference to it.
    tokens = std::make_unique<RealtimeTokens>(std::string(32, 'k'), serviceConfig);
    relayConfig.nowMs = [this] { return millis; };
    // A fixed seed makes the relay's random choices repeat from run to run.
    relayConfig.seed = 7;
    relay = std::make_unique<RoomRelay>(*tokens, relayConfig);
}

std::vector<nlohmann::json> RelayFixture::Client::Take() {
    for (const auto& frame : fixture->relay->TakeOutgoing(session))
        inbox.push_back(nlohmann::json::parse(*frame));
    return std::exchange(inbox, {});
}

std::vector<nlohmann::json> RelayFixture::Client::Take(const std::string& event) {
    std::vector<nlohmann::json> found;
    // Frames of other events are dropped here, so ask for one kind per exchange.
    for (auto& frame : Take())
        if (frame["ev"] == event)
            found.push_back(std::move(frame));
    return found;
}

nlohmann::json RelayFixture::Client::Last(const std::string& event) {
    auto found = Take(event);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // a null value returned.
    EXPECT_FALSE(found.empty()) << "no " << event;
    return found.empty() ? nlohmann::json() : found.back();
}

RelayFixture::Client& RelayFixture::Open(const std::string& player) {
    // Held by pointer so that references given out earlier stay valid when the vector grows.
    clients.push_back(std::make_unique<Client>(Client{this, relay->Open(), player, {}}));
    return *clients.back();
}

void RelayFixture::ConnectWith(Client& client, const std::string& version, const std::string& username,
                               const std::string& token) {
    client.Send({{"op", "connect"}, {"version", version}, {"username", username}, {"token", token}});
}

RelayFixture::Client& RelayFixture::Connect(const std::string& player, const std::string& version) {
    Client& client = Open(player);
    ConnectWith(client, version, player, tokens->Issue(player));
    client.Send({{"op", "setName"}, {"name", "Name of " + player}});
    auto frames = client.Take();
    // Setting the name brings no frame of its own; the two are the connection and the lobby.
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.at(0)["ev"], "connected");
    return client;
}

RelayFixture::Client& RelayFixture::Host(const std::string& player, const std::string& room, int maxPlayers,
                                         bool open) {
    Client& client = Connect(player);
    client.Send({{"op", "create"},
                 {"room", ""},
                 {"maxPlayers", maxPlayers},
                 {"props", {{"RoomInfo", room}}},
                 {"lobbyKeys", {"RoomInfo"}},
                 {"open", open}});
    auto joined = client.Last("joined");
    EXPECT_EQ(joined["created"], true);
    return client;
}

}  // namespace Tavrin::Services
