/*
 * Exercises a room service for one local player who is connected, seated and master from the
 * start, with no server behind it. The fixture installs it in a World as the RoomService and keeps
 * that world in scope for the whole test. Two timings matter: property writes and messages take
 * effect inside the call, while callbacks wait in the main queue until world.Tick. The tests
 * therefore look once right after a call and again after a tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/network_singleton_in_scene.h"
#include "platform/rooms/offline_rooms.h"

namespace {

// Keeps the callbacks it gets in order. No test adds it to rooms as a target: being a component in
// the world is enough for it to be called.
class Listener : public Rooms::NetworkSingletonInScene<Listener> {
  public:
    void OnJoinRandomFailed(int, const std::string&) override { events.push_back("random failed"); }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    std::vector<std::string> events;
};

class OfflineRoomsTest : public ::testing::Test {
  protected:
    OfflineRoomsTest() {
        rooms = std::make_shared<Rooms::OfflineRooms>(world);
        world.SetService<Rooms::RoomService>(rooms);
    }
    Engine::World world{{.seed = 1, .quietLog = true}};
    // Declared after world, so it ends before the world is destroyed.
    Engine::World::Scope scope{world};
    std::shared_ptr<Rooms::OfflineRooms> rooms;
};

TEST_F(OfflineRoomsTest, OneLocalMasterClientInARoomOfItsOwn) {
    // Nothing has been connected, created or joined before these checks.
    EXPECT_TRUE(rooms->IsConnected());
    EXPECT_TRUE(rooms->InRoom());
    EXPECT_TRUE(rooms->IsMasterClient());
    EXPECT_EQ(rooms->PlayerCount(), 1);
    EXPECT_EQ(rooms->LocalActorNumber(), rooms->MasterActorNumber());
    rooms->SetLocalPlayerProperties({{"ExpectedIndex", std::int32_t{3}}});
    auto me = rooms->Player(rooms->LocalActorNumber());
    // Stops here when there is no such player, as the next line reads through me.
    ASSERT_TRUE(me);
    EXPECT_EQ(std::get<std::int32_t>(me->CustomProperties.at("ExpectedIndex")), 3);
}

TEST_F(OfflineRoomsTest, OwnPropertyWritesAreReadAtOnceAndAbsentKeysAreNone) {
    // An absent key gives a null pointer, so callers must test before they read.
    EXPECT_EQ(rooms->FindRoomProperty("PlayStatus"), nullptr);
    rooms->SetRoomProperty("PlayStatus", std::int32_t{2});
    rooms->SetRoomProperties({{"RoomFakeUsers", std::string("a,b")}});
    // PlayStatus is still there after the write of RoomFakeUsers: setting several properties adds
    // to the room's and does not replace them.
    ASSERT_NE(rooms->FindRoomProperty("PlayStatus"), nullptr);
    EXPECT_EQ(std::get<std::int32_t>(*rooms->FindRoomProperty("PlayStatus")), 2);
    EXPECT_EQ(std::get<std::string>(*rooms->GetRoomProperty("RoomFakeUsers")), "a,b");
    rooms->LeaveRoom();
    EXPECT_EQ(rooms->FindRoomProperty("PlayStatus"), nullptr) << "no room, no properties";
}

TEST_F(OfflineRoomsTest, CallbacksArriveBetweenFramesAndMessagesRunOnTheSenderAtOnce) {
    auto* listener = world.CreateObject("Listener")->AddComponent<Listener>();
    // There is no other room to find, so a random join fails and a game falls back on creating
    // one. Both calls are made before the tick, to show that their callbacks keep the order of the
    // calls.
    rooms->JoinRandomRoom({{"RoomInfo", std::string("room_1")}}, 5);
    rooms->CreateRoom("", {});
    EXPECT_TRUE(listener->events.empty()) << "callbacks go through the main queue";
    world.Tick(0.01);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"random failed", "created", "joined"}));

    Engine::GameObject* object = world.CreateObject("Seat");
    auto* network = object->AddComponent<Rooms::NetworkObject>();
    rooms->RegisterSceneObject(*network, 7);
    int received = 0;
    network->On("PingRPC", [&](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
        received += std::get<std::int32_t>(args[0]);
        EXPECT_EQ(info.SenderActorNumber, rooms->LocalActorNumber());
    });
    const Rooms::RoomValue args[] = {std::int32_t{5}};
    rooms->Send(*network, "PingRPC", args, Rooms::Delivery::ToAll);
    // No tick since Send: the handler has already run inside it and added the 5.
    EXPECT_EQ(received, 5);

    // From here on listener must not be read. The test passes if the tick gets through the
    // callbacks of this join without reaching the destroyed component.
    world.Destroy(listener->GetGameObject().GetComponent<Listener>());
    rooms->JoinRoom("elsewhere");
    world.Tick(0.01);  // the listener is gone: nothing is delivered to it
}

}  // namespace
