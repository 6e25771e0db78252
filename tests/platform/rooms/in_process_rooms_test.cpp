/*
 * Plays several game clients against one relay inside a single process, without sockets or real
 * time. Each Client has its own world and room service; requests go to the shared relay, and their
 * results show up as callbacks when Frame ticks the worlds. Components and message handlers write
 * what they see as short strings, which the tests compare as whole lists, so a missing, extra or
 * misplaced event fails. The clocks of the tokens and the relay are plain numbers that a test
 * moves by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/network_singleton_in_scene.h"
#include "services/realtime_tokens.h"
#include "services/service_config.h"

namespace {

using Rooms::RoomValue;

// Writes each callback as a short string, in the order of arrival, so that one comparison checks
// both the events and their order.
class Listener : public Rooms::NetworkSingletonInScene<Listener> {
  public:
    void OnConnectedToMaster() override { events.push_back("connected"); }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnJoinRandomFailed(int code, const std::string&) override {
        events.push_back("random failed " + std::to_string(code));
    }
    void OnJoinRoomFailed(int code, const std::string&) override {
        events.push_back("join failed " + std::to_string(code));
    }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnPlayerEnteredRoom(const Rooms::RoomPlayer& player) override {
        events.push_back("entered " + std::to_string(player.ActorNumber));
    }
    void OnPlayerLeftRoom(const Rooms::RoomPlayer& player) override {
        events.push_back("player left " + std::to_string(player.ActorNumber));
    }
    void OnMasterClientSwitched(const Rooms::RoomPlayer& player) override {
        events.push_back("master " + std::to_string(player.ActorNumber));
    }
    void OnDisconnected(const std::string& cause) override { events.push_back("disconnected " + cause); }
    // Hands over the events and leaves the list empty, so the next call returns just what came
    // since.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// One client: a world with its room service, a listener, a "Player" template whose objects log
// the messages they receive, and a scene object with the fixed view 5.
struct Client {
    // The handlers below capture `this`, so a Client must stay at its address; the fixture holds
    // each one by unique_ptr for that.
    Client(std::shared_ptr<Rooms::InProcessRelay> relay, const std::string& id) : player(id) {
        rooms = std::make_shared<Rooms::InProcessRooms>(world, relay);
        world.SetService<Rooms::RoomService>(rooms);
        listener = world.CreateObject("Listener")->AddComponent<Listener>();
        // Runs for each "Player" object made in this world, both for this client's own and for the
        // copies of objects that others instantiate.
        world.RegisterTemplate("Player", [this](Engine::GameObject& object) {
            made.push_back(object.GetHandle());
            auto* network = object.AddComponent<Rooms::NetworkObject>();
            network->On("Balance", [this, network](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
                // Gives lines such as "1001 Balance 200 from 1": the view, the message, its
                // argument and the sender's actor number.
                received.push_back(std::to_string(network->ViewId()) + " Balance " +
                                   std::to_string(std::get<std::int32_t>(args[0])) + " from " +
                                   std::to_string(info.SenderActorNumber));
            });
        });
        scene = world.CreateObject("Table")->AddComponent<Rooms::NetworkObject>();
        scene->On("Deal", [this](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
            received.push_back("Deal " + std::get<std::string>(args[0]) + " from " +
                               std::to_string(info.SenderActorNumber));
        });
        // Every client registers its table under the same view number, which is how a message sent
        // on one client's table finds the table of the others.
        rooms->RegisterSceneObject(*scene, 5);
    }
    // The "Player" objects alive in this world.
    int Objects() const {
        int count = 0;
        for (const auto& object : made)
            count += static_cast<bool>(object);
        return count;
    }

    std::string player;
    Engine::World world{{.seed = 1, .quietLog = true}};
    std::shared_ptr<Rooms::InProcessRooms> rooms;
    Listener* listener = nullptr;
    Rooms::NetworkObject* scene = nullptr;
    std::vector<std::string> received;
    std::vector<Engine::Handle<Engine::GameObject>> made;
};

class InProcessRoomsTest : public ::testing::Test {
  protected:
    InProcessRoomsTest() {
        serviceConfig = Tavrin::Services::ServiceConfig::ForTests();
        // Both clocks read fields of the fixture, so time stands still until a test changes them.
        serviceConfig.now = [this] { return seconds; };
        tokens = std::make_unique<Tavrin::Services::RealtimeTokens>(std::string(32, 's'), serviceConfig);
        Tavrin::Services::RelayConfig config;
        config.nowMs = [this] { return millis; };
        // The relay is given the tokens by reference, and they are declared before it so as to
        // outlive it. The clients are declared last and go first.
        relay = std::make_shared<Rooms::InProcessRelay>(*tokens, config);
    }

    Client& Add(const std::string& player) {
        clients.push_back(std::make_unique<Client>(relay, player));
        return *clients.back();
    }
    // Issues a real token for this player, so a test that wants a refusal has to build its own
    // settings.
    Rooms::ConnectSettings Settings(const std::string& player, const std::string& version = "2.0") {
        return {version, {{"username", player}, {"token", tokens->Issue(player)}}};
    }
    // A client connected and in the lobby.
    Client& Connected(const std::string& player) {
        Client& client = Add(player);
        client.rooms->SetLocalPlayerName("Name " + player);
        client.rooms->Connect(Settings(player));
        // One frame is enough for both the connect and the lobby callback. Taking them here lets
        // each test start with an empty listener.
        Frame();
        EXPECT_EQ(client.listener->Take(), (std::vector<std::string>{"connected", "lobby"}));
        return client;
    }
    // Ticks the clients in the order they were added, once each.
    void Frame() {
        for (auto& client : clients)
            client->world.Tick(0.01);
    }
    void CreateTable(Client& client) {
        Rooms::RoomOptions options;
        options.MaxPlayers = 5;
        options.CustomRoomProperties = {{"RoomInfo", std::string("room_1")}};
        // Makes the property visible to the lobby, so that the filter in JoinTable can match the
        // room by it.
        options.CustomRoomPropertiesForLobby = {"RoomInfo"};
        client.rooms->CreateRoom("", options);
    }
    void JoinTable(Client& client) { client.rooms->JoinRandomRoom({{"RoomInfo", std::string("room_1")}}, 5); }
    // Three clients at one table, every callback so far taken.
    void ThreeAtATable() {
        for (const char* player : {"pa", "pb", "pc"})
            Connected(player);
        CreateTable(*clients[0]);
        Frame();
        JoinTable(*clients[1]);
        JoinTable(*clients[2]);
        Frame();
        for (auto& client : clients)
            client->listener->Take();
    }

    std::int64_t seconds = 1'000'000;
    std::int64_t millis = 0;
    Tavrin::Services::ServiceConfig serviceConfig;
    std::unique_ptr<Tavrin::Services::RealtimeTokens> tokens;
    std::shared_ptr<Rooms::InProcessRelay> relay;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(InProcessRoomsTest, ThreeWorldsMeetInOneRoom) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    // The relay handles this request before the room is made, although both fall in the same
    // frame. The failure leaves b in the lobby, free to try again below.
    JoinTable(b);  // before the room exists: no match
    CreateTable(a);
    Frame();
    EXPECT_EQ(a.listener->Take(), (std::vector<std::string>{"created", "joined"}));
    EXPECT_EQ(b.listener->Take(), (std::vector<std::string>{"random failed 32760"}));
    JoinTable(b);
    Frame();
    JoinTable(c);
    Frame();
    EXPECT_EQ(a.listener->Take(), (std::vector<std::string>{"entered 2", "entered 3"}));
    // A client that enters gets no "entered" events for the players already there; it finds them
    // in the room's player list.
    EXPECT_EQ(c.listener->Take(), (std::vector<std::string>{"joined"}));
    for (Client* client : {&a, &b, &c}) {
        EXPECT_EQ(client->rooms->RoomName(), a.rooms->RoomName());
        EXPECT_EQ(client->rooms->PlayerCount(), 3);
        EXPECT_EQ(client->rooms->MasterActorNumber(), 1);
        EXPECT_EQ(client->rooms->Player(2)->NickName, "Name pb");
    }
    EXPECT_EQ(c.rooms->LocalActorNumber(), 3);
    EXPECT_TRUE(a.rooms->IsMasterClient());
    EXPECT_TRUE(a.scene->IsMine()) << "scene objects belong to the master client";
    EXPECT_FALSE(c.scene->IsMine());

    b.rooms->SetRoomProperty("PlayStatus", std::int32_t{2});
    b.rooms->SetRoomProperties({{"TimeLeftToRestart", 3.0f}, {"Open", true}});
    // Player properties take the same way as room properties, but are read from the player's own
    // entry, here actor 2.
    b.rooms->SetLocalPlayerProperties({{"ExpectedIndex", std::int32_t{4}}});
    EXPECT_EQ(std::get<std::int32_t>(*b.rooms->FindRoomProperty("PlayStatus")), 2) << "the writer at once";
    EXPECT_EQ(a.rooms->FindRoomProperty("PlayStatus"), nullptr) << "the others after a frame";
    const RoomValue args[] = {std::string("K")};
    b.rooms->Send(*b.scene, "Deal", args, Rooms::Delivery::ToAll);
    // No frame has passed since Send, so the handler ran inside the call.
    EXPECT_EQ(b.received, (std::vector<std::string>{"Deal K from 2"})) << "the sender runs it at once";
    Frame();
    for (Client* client : {&a, &c}) {
        EXPECT_EQ(std::get<std::int32_t>(*client->rooms->FindRoomProperty("PlayStatus")), 2);
        EXPECT_EQ(std::get<float>(*client->rooms->FindRoomProperty("TimeLeftToRestart")), 3.0f)
            << "a whole float stays a float";
        EXPECT_TRUE(std::get<bool>(*client->rooms->FindRoomProperty("Open")));
        EXPECT_EQ(std::get<std::int32_t>(client->rooms->Player(2)->CustomProperties.at("ExpectedIndex")), 4);
        EXPECT_EQ(client->received, (std::vector<std::string>{"Deal K from 2"}));
    }
}

TEST_F(InProcessRoomsTest, ALateJoinerGetsTheObjectsAndTheLatestKeptState) {
    auto& a = Connected("pa");
    CreateTable(a);
    Frame();
    Engine::GameObject* seat = a.rooms->Instantiate("Player");
    ASSERT_NE(seat, nullptr);
    auto* network = seat->GetComponent<Rooms::NetworkObject>();
    EXPECT_EQ(network->ViewId(), 1001);
    EXPECT_TRUE(network->IsMine());
    // Both balances are kept under the same view and message, so the second replaces the first: b
    // receives 200 and not 100.
    for (std::int32_t balance : {100, 200}) {
        const RoomValue args[] = {balance};
        a.rooms->Send(*network, "Balance", args, Rooms::Delivery::ToAllKept);
    }
    const RoomValue deal[] = {std::string("Q")};
    a.rooms->Send(*a.scene, "Deal", deal, Rooms::Delivery::ToAllKept);
    // The same message again, but not kept. The late joiner gets "Deal Q" once, which shows that
    // this one was not stored.
    a.rooms->Send(*a.scene, "Deal", deal, Rooms::Delivery::ToAll);
    a.rooms->SetRoomProperty("GameCount", std::int32_t{3});

    auto& b = Connected("pb");
    JoinTable(b);
    Frame();
    EXPECT_EQ(b.Objects(), 1);
    // The view 1001 in the first line means that the object was made before its kept message was
    // delivered.
    EXPECT_EQ(b.received, (std::vector<std::string>{"1001 Balance 200 from 1", "Deal Q from 1"}));
    EXPECT_EQ(std::get<std::int32_t>(*b.rooms->FindRoomProperty("GameCount")), 3);
    EXPECT_EQ(std::get<std::string>(*b.rooms->FindRoomProperty("RoomInfo")), "room_1");
}

TEST_F(InProcessRoomsTest, WhenTheMasterLeavesTheNextPlayerTakesOverAndItsObjectsGo) {
    ThreeAtATable();
    auto& a = *clients[0];
    auto& b = *clients[1];
    auto& c = *clients[2];
    a.rooms->Instantiate("Player");
    Frame();
    EXPECT_EQ(c.Objects(), 1);
    a.rooms->LeaveRoom();
    Frame();
    EXPECT_EQ(a.listener->Take(), (std::vector<std::string>{"left"}));
    EXPECT_FALSE(a.rooms->InRoom());
    EXPECT_TRUE(a.rooms->InLobby());
    // Leaving also removes the leaver's own objects from its own world.
    EXPECT_EQ(a.Objects(), 0);
    for (Client* client : {&b, &c}) {
        // The departure is reported before the new master, who is the player with the lowest
        // remaining number, 2.
        EXPECT_EQ(client->listener->Take(), (std::vector<std::string>{"player left 1", "master 2"}));
        EXPECT_EQ(client->Objects(), 0) << "the leaver's objects vanish";
        EXPECT_EQ(client->rooms->PlayerCount(), 2);
    }
    EXPECT_TRUE(b.rooms->IsMasterClient());
    EXPECT_TRUE(b.scene->IsMine());
}

TEST_F(InProcessRoomsTest, ADroppedClientReturnsIntoItsSeatWithinTheGraceTime) {
    ThreeAtATable();
    auto& a = *clients[0];
    auto& b = *clients[1];
    auto& c = *clients[2];
    b.rooms->Instantiate("Player");
    c.rooms->Instantiate("Player");
    Frame();

    // b is away for 5,000 ms, which is within the grace time, so its seat, number and objects are
    // still there when it returns.
    b.rooms->DropConnection();
    millis += 5'000;
    relay->Tick();
    const RoomValue args[] = {std::string("7")};
    // Sent while b has no connection; it reaches b only because it is kept.
    a.rooms->Send(*a.scene, "Deal", args, Rooms::Delivery::ToAllKept);
    b.rooms->Reconnect();
    Frame();
    EXPECT_TRUE(b.rooms->InRoom());
    EXPECT_EQ(b.rooms->LocalActorNumber(), 2);
    // Its own object and c's, with no duplicates after the return.
    EXPECT_EQ(b.Objects(), 2);
    EXPECT_EQ(b.received, (std::vector<std::string>{"Deal 7 from 1"})) << "the kept state catches it up";
    EXPECT_TRUE(b.listener->Take().empty()) << "the game never saw the seat go";
    EXPECT_TRUE(a.listener->Take().empty());

    c.rooms->DropConnection();
    // This time the wait outlasts the grace time. The relay notices on its Tick, frees seat 3 and
    // tells the others.
    millis += 20'001;
    relay->Tick();
    Frame();
    EXPECT_EQ(a.listener->Take(), (std::vector<std::string>{"player left 3"}));
    EXPECT_EQ(a.Objects(), 1) << "only b's object is left";
    c.rooms->Reconnect();
    Frame();
    // The seat is gone, so reconnecting brings c back to the lobby, and it learns of the loss
    // through "left".
    EXPECT_EQ(c.listener->Take(), (std::vector<std::string>{"left", "lobby"}));
    EXPECT_EQ(c.Objects(), 0);
}

// Sees the seat and link callbacks that the table shows as a disconnected seat and "Reconnecting…".
class SeatWatcher : public Rooms::RoomCallbacks {
  public:
    void OnPlayerDropped(const Rooms::RoomPlayer& player) override {
        // The suffix records the flag as it is during the callback: "dropped 2 inactive" and then
        // "resumed 2" show that the player's entry is updated before the callback runs.
        events.push_back("dropped " + std::to_string(player.ActorNumber) +
                         (player.IsInactive ? " inactive" : ""));
    }
    void OnPlayerResumed(const Rooms::RoomPlayer& player) override {
        events.push_back("resumed " + std::to_string(player.ActorNumber) +
                         (player.IsInactive ? " inactive" : ""));
    }
    void OnLinkStateChanged(Rooms::LinkState state) override {
        events.push_back("link " + std::to_string(static_cast<int>(state)));
    }
    std::vector<std::string> events;
};

TEST_F(InProcessRoomsTest, OthersSeeADroppedSeatAndItsReturnAndTheDroppedClientSeesItsLink) {
    ThreeAtATable();
    auto& a = *clients[0];
    auto& b = *clients[1];
    SeatWatcher atA, atB;
    a.rooms->AddCallbackTarget(&atA);
    b.rooms->AddCallbackTarget(&atB);

    b.rooms->DropConnection();
    // The dropped client knows its own state at once, while the others learn of the drop in the
    // next frame.
    EXPECT_EQ(b.rooms->GetLinkState(), Rooms::LinkState::Reconnecting);
    Frame();
    EXPECT_EQ(atA.events, (std::vector<std::string>{"dropped 2 inactive"}));
    EXPECT_TRUE(a.rooms->Player(2)->IsInactive);
    b.rooms->Reconnect();
    Frame();
    EXPECT_EQ(atA.events, (std::vector<std::string>{"dropped 2 inactive", "resumed 2"}));
    EXPECT_FALSE(a.rooms->Player(2)->IsInactive);
    const auto reconnecting = std::to_string(static_cast<int>(Rooms::LinkState::Reconnecting));
    const auto connected = std::to_string(static_cast<int>(Rooms::LinkState::Connected));
    // b sees the changes of its link but no dropped or resumed event for its own seat.
    EXPECT_EQ(atB.events, (std::vector<std::string>{"link " + reconnecting, "link " + connected}));
    EXPECT_EQ(b.rooms->GetLinkState(), Rooms::LinkState::Connected);
    // The watchers live on this function's stack and the clients in the fixture, so they must be
    // removed before the test returns.
    a.rooms->RemoveCallbackTarget(&atA);
    b.rooms->RemoveCallbackTarget(&atB);
}

TEST_F(InProcessRoomsTest, ABadTokenOrAnotherVersionKeepsAClientOut) {
    auto& a = Connected("pa");
    CreateTable(a);
    auto& forger = Add("pf");
    // The token is genuine but was issued to pa, so it does not fit the name pf.
    forger.rooms->Connect({"2.0", {{"username", "pf"}, {"token", tokens->Issue("pa")}}});
    auto& old = Add("po");
    // Another version is not refused: the client connects and enters the lobby, but pa's room
    // cannot be found from there, neither by a random join nor by its exact name.
    old.rooms->Connect(Settings("po", "1.0"));
    Frame();
    EXPECT_EQ(forger.listener->Take(), (std::vector<std::string>{"disconnected InvalidAuthentication"}));
    EXPECT_FALSE(forger.rooms->IsConnected());
    JoinTable(old);
    old.rooms->JoinRoom(a.rooms->RoomName());
    Frame();
    EXPECT_EQ(old.listener->Take(),
              (std::vector<std::string>{"connected", "lobby", "random failed 32760", "join failed 32758"}));
}

}  // namespace
