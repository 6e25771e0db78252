// The network room adapter against a real tavrin-server on a free port, over real sockets.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/network_rooms.h"
#include "platform/rooms/room_callbacks.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "tests/platform/net/test_server.h"

namespace {

using namespace std::chrono_literals;

// Turns room callbacks into short texts such as "entered 2" and keeps them in order of arrival, so
// a test can wait for one by name or check that it never came. Reword a text here and the tests
// must follow: an EXPECT_FALSE on the old wording would pass whatever happened.
class Events : public Rooms::RoomCallbacks {
  public:
    void OnConnectedToMaster() override { Add("connected"); }
    void OnJoinedRoom() override { Add("joined"); }
    void OnPlayerEnteredRoom(const Rooms::RoomPlayer& p) override {
        Add("entered " + std::to_string(p.ActorNumber));
    }
    void OnPlayerLeftRoom(const Rooms::RoomPlayer& p) override {
        Add("left " + std::to_string(p.ActorNumber));
    }
    void OnPlayerDropped(const Rooms::RoomPlayer& p) override {
        Add("dropped " + std::to_string(p.ActorNumber));
    }
    void OnPlayerResumed(const Rooms::RoomPlayer& p) override {
        Add("resumed " + std::to_string(p.ActorNumber));
    }
    void OnDisconnected(const std::string& cause) override { Add("disconnected " + cause); }
    void OnLinkStateChanged(Rooms::LinkState state) override {
        // Only the two states the tests look for get a text of their own; the rest share "link
        // other".
        Add(state == Rooms::LinkState::Reconnecting ? "reconnecting"
            : state == Rooms::LinkState::Connected  ? "link up"
                                                    : "link other");
    }
    // Matches the whole text against everything since the last clear, so "left 3" is not found in
    // "left 30". A test that cares about one phase clears seen before it starts.
    bool Saw(const std::string& event) const {
        return std::find(seen.begin(), seen.end(), event) != seen.end();
    }
    void Add(std::string event) { seen.push_back(std::move(event)); }
    std::vector<std::string> seen;
};

// One player in miniature, with a world, a room service and a scene object of its own, so several
// can run side by side in one process. The message handler captures this, so a Client must stay at
// one address; the fixture holds each by unique_ptr.
struct Client {
    Client(const std::string& serverUrl, Rooms::NetworkRooms::Options options) {
        rooms = std::make_shared<Rooms::NetworkRooms>(world, serverUrl, options);
        world.SetService<Rooms::RoomService>(rooms);
        rooms->AddCallbackTarget(&events);
        scene = world.CreateObject("Table")->AddComponent<Rooms::NetworkObject>();
        // Records text and sender together, as in "7 from 1". The first argument must be a string,
        // since std::get throws on another type.
        scene->On("Deal", [this](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
            received.push_back(std::get<std::string>(args[0]) + " from " +
                               std::to_string(info.SenderActorNumber));
        });
        // Each client registers its own object under the same number, 5, and a message sent on one
        // client's object is expected at the handlers of the others.
        rooms->RegisterSceneObject(*scene, 5);
    }
    // Members are destroyed in reverse order, so events goes before rooms. Taking the target off
    // first leaves rooms no pointer to a dead listener.
    ~Client() { rooms->RemoveCallbackTarget(&events); }
    // Declared first because rooms is built on it, and so destroyed last.
    Engine::World world{{.seed = 1, .quietLog = true}};
    std::shared_ptr<Rooms::NetworkRooms> rooms;
    Events events;
    Rooms::NetworkObject* scene = nullptr;
    std::vector<std::string> received;
};

class NetworkRoomsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new server for each test, so no room or player carries over. Its grace of 3000 ms
        // equals the 3 s that Connected gives the clients.
        _server = std::make_unique<TestServer>([](Tavrin::Server::TavrinServerOptions& options) {
            options.relay.threads = 3;
            options.relay.relay.graceMs = 3000;
        });
    }
    void TearDown() override {
        // The clients go while the TestServer object still exists.
        _clients.clear();
        _server.reset();
    }

    // Returns a client that has reached the lobby. The reference stays good when later calls grow
    // _clients, because the vector moves the pointers and not the clients.
    Client& Connected(const std::string& player) {
        Rooms::NetworkRooms::Options options;
        options.grace = 3s;
        // A short first retry keeps the broken link test well inside the 5 s that RunUntil allows.
        options.firstRetry = 50ms;
        _clients.push_back(std::make_unique<Client>(_server->Url(), options));
        Client& client = *_clients.back();
        client.rooms->SetLocalPlayerName("Name " + player);
        // The token is issued by the running server itself for the same name that is sent as
        // username.
        client.rooms->Connect(
            {"2.0",
             {{"username", player},
              {"token", _server->server->GetServices().GetRealtimeTokens().Issue(player)}}});
        EXPECT_TRUE(RunUntil([&] { return client.rooms->InLobby(); })) << player;
        return client;
    }
    // Drives all clients from the test thread until done holds. Every one is ticked, not just the
    // one waited for, since its progress may hang on what another has yet to send. The limit is
    // real time, while each pass gives the worlds 0.01 s of their own. A condition that already
    // holds returns true without a tick.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto& client : _clients)
                client->world.Tick(0.01);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // Seats a, b and c in that order, waiting for each before the next asks, so their actor
    // numbers are 1, 2 and 3; the tests below rely on these. The three ways in differ: create,
    // random join by property, join by name.
    void ThreeAtATable(Client& a, Client& b, Client& c) {
        Rooms::RoomOptions options;
        options.MaxPlayers = 5;
        options.CustomRoomProperties = {{"RoomInfo", std::string("room_1")}};
        options.CustomRoomPropertiesForLobby = {"RoomInfo"};
        a.rooms->CreateRoom("", options);
        ASSERT_TRUE(RunUntil([&] { return a.rooms->InRoom(); }));
        b.rooms->JoinRandomRoom({{"RoomInfo", std::string("room_1")}}, 5);
        ASSERT_TRUE(RunUntil([&] { return b.rooms->InRoom(); }));
        c.rooms->JoinRoom(a.rooms->RoomName());
        // The last wait also covers a, which may hear of c later than c knows it is in.
        ASSERT_TRUE(RunUntil([&] { return c.rooms->InRoom() && a.rooms->PlayerCount() == 3; }));
    }

    std::unique_ptr<TestServer> _server;
    std::vector<std::unique_ptr<Client>> _clients;
};

TEST_F(NetworkRoomsTest, ClientsLookingForATableAtOnceMeetInOneRoom) {
    Rooms::RoomOptions options;
    // Five places for four players, so a full table cannot be what splits them.
    options.MaxPlayers = 5;
    options.CustomRoomProperties = {{"RoomInfo", std::string("room_1")}};
    options.CustomRoomPropertiesForLobby = {"RoomInfo"};
    std::vector<Client*> lookers;
    for (const char* player : {"pa", "pb", "pc", "pd"})
        lookers.push_back(&Connected(player));
    // All asked before any answer: a random join that failed for each, then a creation by each,
    // would leave every one of them alone at a table of its own.
    for (Client* client : lookers)
        client->rooms->JoinRandomOrCreateRoom({{"RoomInfo", std::string("room_1")}}, 5, options);
    // A member may hear of the last arrival after that one is in: wait for every count.
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(lookers.begin(), lookers.end(),
                           [](Client* c) { return c->rooms->InRoom() && c->rooms->PlayerCount() == 4; });
    }));
    // The count alone would not show that these are the same four; the shared room name does.
    for (Client* client : lookers) {
        EXPECT_EQ(client->rooms->RoomName(), lookers[0]->rooms->RoomName());
        EXPECT_EQ(client->rooms->PlayerCount(), 4);
    }
}

TEST_F(NetworkRoomsTest, ThreeClientsMeetThroughTheServerAndSeeEachOthersMessagesAndWrites) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    // Numbers follow the order of entry in ThreeAtATable.
    EXPECT_EQ(b.rooms->LocalActorNumber(), 2);
    EXPECT_EQ(c.rooms->LocalActorNumber(), 3);
    EXPECT_EQ(c.rooms->Player(1)->NickName, "Name pa");

    const Rooms::RoomValue deal[] = {std::string("7")};
    a.rooms->Send(*a.scene, "Deal", deal, Rooms::Delivery::ToAll);
    c.rooms->SetRoomProperty(Rooms::Name("Pot"), Rooms::RoomValue(std::int32_t{3}));
    // The message comes from a and the property from c, so neither is sure to arrive first; the
    // wait covers both.
    ASSERT_TRUE(RunUntil([&] {
        return b.received.size() == 1 && c.received.size() == 1 &&
               a.rooms->FindRoomProperty(Rooms::Name("Pot")) && b.rooms->FindRoomProperty(Rooms::Name("Pot"));
    }));
    EXPECT_EQ(b.received[0], "7 from 1");
    EXPECT_EQ(std::get<std::int32_t>(*b.rooms->FindRoomProperty(Rooms::Name("Pot"))), 3);
}

TEST_F(NetworkRoomsTest, ABrokenLinkComesBackIntoItsSeatAndOthersSeeTheSeatDropAndReturn) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    // Drops the "joined" of the first entry, which would otherwise fail the check below that
    // coming back raises no second one.
    b.events.seen.clear();

    b.rooms->BreakLink();
    ASSERT_TRUE(RunUntil([&] { return b.events.Saw("link up"); }));
    EXPECT_TRUE(b.events.Saw("reconnecting"));
    // The others learn of the drop and the return through the server, perhaps after b is back,
    // hence a wait of its own.
    EXPECT_TRUE(RunUntil([&] { return a.events.Saw("dropped 2") && a.events.Saw("resumed 2"); }));
    EXPECT_TRUE(b.rooms->InRoom());
    EXPECT_EQ(b.rooms->LocalActorNumber(), 2);
    EXPECT_FALSE(b.events.Saw("joined")) << "the game never saw the seat go";

    const Rooms::RoomValue deal[] = {std::string("9")};
    b.rooms->Send(*b.scene, "Deal", deal, Rooms::Delivery::ToAll);
    // Comparing the whole list shows that the message came once, and under the old number 2.
    EXPECT_TRUE(RunUntil([&] { return c.received == std::vector<std::string>{"9 from 2"}; }));
}

// What a client sent before it leaves goes out before its link closes, the leave last: the
// others get every message and never hold the seat for a return.
TEST_F(NetworkRoomsTest, AClientThatLeavesOnPurposeIsSeenToLeaveAndNotToDrop) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    a.events.seen.clear();

    // 40 messages of 2000 characters make 80,000 in all, and no tick runs between the sends and
    // Disconnect, so leaving has to deal with whatever is still queued.
    const std::string card(2000, 'x');
    const Rooms::RoomValue deal[] = {card};
    for (int i = 0; i < 40; ++i)
        c.rooms->Send(*c.scene, "Deal", deal, Rooms::Delivery::ToAll);
    c.rooms->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return a.events.Saw("left 3"); }));
    EXPECT_FALSE(a.events.Saw("dropped 3"));
    // Needs no further wait: the leave goes out last, so once "left 3" is seen all 40 must be in.
    EXPECT_EQ(a.received.size(), 40u);
    EXPECT_EQ(a.rooms->PlayerCount(), 2);
}

TEST_F(NetworkRoomsTest, AClientGivesUpAfterTheGraceWhenTheServerIsGone) {
    auto& a = Connected("pa");
    // Only the server inside is destroyed; the TestServer around it stays for TearDown.
    _server->server.reset();
    ASSERT_TRUE(RunUntil([&] { return a.events.Saw("reconnecting"); }));
    // The client keeps trying for its 3 s grace, so 6 s leaves room beyond that for the final
    // event.
    EXPECT_TRUE(RunUntil([&] { return a.events.Saw("disconnected ClientTimeout"); }, 6s));
    EXPECT_FALSE(a.rooms->IsConnected());
    EXPECT_EQ(a.rooms->GetLinkState(), Rooms::LinkState::Offline);
}

}  // namespace
