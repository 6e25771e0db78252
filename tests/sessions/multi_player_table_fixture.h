/*
 * Runs several game clients in one process against one relay, without real time passing. A test
 * opens clients with Open, then moves everything with Frame, directly or through Run and RunUntil:
 * the shared clock advances, the relay works, and each open client's world ticks. Views of the
 * seats and sums of chips are then compared between the worlds. A closed client leaves an empty
 * slot in the list, which the loops skip.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/world.h"
#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "services/realtime_tokens.h"
#include "services/service_config.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "sessions/table_scene.h"
#include "table/banker.h"
#include "table/player.h"

// Several headless game clients, each its own world with the table scene and an in-process
// room service over one relay, stepped together on a shared clock.
struct TableClient {
    TableClient(std::shared_ptr<Rooms::InProcessRelay> relay, const std::string& id, std::uint64_t seed)
        : player(id), world({.seed = seed, .quietLog = true}) {
        // Keeps the latest lines so that LogOf can add them to a failure's message.
        world.GetLog().KeepHistory(400);
        rooms = std::make_shared<Rooms::InProcessRooms>(world, std::move(relay));
        Tavrin::TableScene::SetOnlineRooms(world, rooms);
        Tavrin::TableScene::Register(world);
    }

    // Null while the world has no level manager or has one of another kind, so callers that may
    // run early check the result.
    Tavrin::MultiPlayer::LevelManager* Level() {
        return dynamic_cast<Tavrin::MultiPlayer::LevelManager*>(Tavrin::LevelManager::Instance(world));
    }
    Tavrin::Banker* Banker() { return Tavrin::Banker::Instance(world); }
    Tavrin::Player* Mine() { return Level() ? Level()->MyPlayer() : nullptr; }
    // Each client has its own object for the same seat, found here by the id that they share. For
    // a person it is the actor number in the room.
    Tavrin::Player* SeatWithId(int id) {
        for (auto* seat : Tavrin::Player::All(world))
            if (seat->Id() == id)
                return seat;
        return nullptr;
    }
    int Actor() const { return rooms->LocalActorNumber(); }

    std::string player;
    Engine::World world;
    std::shared_ptr<Rooms::InProcessRooms> rooms;
};

class MultiPlayerTableTest : public ::testing::Test {
  protected:
    static constexpr double FRAME = 0.05;

    MultiPlayerTableTest() {
        serviceConfig = Tavrin::Services::ServiceConfig::ForTests();
        // Services and relay read the same counter, the services in whole seconds: at 2500 millis
        // they see 1'000'002. Tokens therefore age with the simulated time. The lambdas hold the
        // fixture's address, which stays the same for the whole test.
        serviceConfig.now = [this] { return static_cast<std::int64_t>(1'000'000 + millis / 1000); };
        tokens = std::make_unique<Tavrin::Services::RealtimeTokens>(std::string(32, 's'), serviceConfig);
        Tavrin::Services::RelayConfig config;
        config.nowMs = [this] { return millis; };
        relay = std::make_shared<Rooms::InProcessRelay>(*tokens, config);
    }

    // A client that opens the online table of the kind (an invitation's room and seat when
    // given) and is stepped from then on.
    TableClient& Open(const std::string& player, Tavrin::LoadGameData data = {}) {
        // The seed is 100 for the first client, 101 for the second and so on. Closed clients keep
        // their slots, so no seed comes twice within a test.
        clients.push_back(std::make_unique<TableClient>(relay, player, 100 + clients.size()));
        // Stays valid when more clients are opened, because the list holds pointers and the client
        // itself doesn't move.
        TableClient& client = *clients.back();
        auto& settings = client.world.GetOrCreate<RoomNetworkSettings>();
        settings.SetLocalPlayerName("Name " + player);
        AuthenticationValues values;
        values.Parameters = {{"username", player}, {"token", tokens->Issue(player)}};
        values.UserId = player;
        // The name and the token are in place before the table is loaded below, so they are there
        // when it connects.
        settings.SetAuthValues(values);
        data.MultiPlayer = true;
        if (data.RoomInfoId.empty())
            data.RoomInfoId = "room_1";  // 5000 chips, minimum bet 100
        {
            Engine::World::Scope scope(client.world);
            Tavrin::GameManager::LoadTheGame(client.world, data);
        }
        // Gives the loaded scene one frame before its banker and level manager are looked up. The
        // shared clock and the relay don't move here.
        client.world.Tick(FRAME);
        if (auto* banker = client.Banker())
            banker->SetTurnTimes(3, 3);
        if (auto* level = client.Level())
            level->SetFakeUsers(fakeUsers);
        return client;
    }

    // Advances 50 milliseconds. The clock goes first and the clients last, in the order they were
    // opened, so all of them see the same time within a frame.
    void Frame() {
        millis += static_cast<std::int64_t>(FRAME * 1000);
        relay->Tick();
        for (auto& client : clients)
            if (client)
                client->world.Tick(FRAME);
    }
    // Tests the condition before each frame and once more at the end, so one that already holds
    // costs no time and one met in the last frame still counts. The limit is in simulated seconds:
    // 120 is about 2400 frames.
    bool RunUntil(const std::function<bool()>& done, double limit = 120) {
        for (double t = 0; t < limit && !done(); t += FRAME)
            Frame();
        return done();
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += FRAME)
            Frame();
    }
    // Removes a client as a closed window does: its world ends and the relay finds it gone.
    void Close(TableClient& client) {
        // Empties the slot instead of erasing it. The caller's reference is dead afterwards.
        for (auto& owned : clients)
            if (owned.get() == &client)
                owned.reset();
    }
    // A client whose level manager isn't there yet counts as not seated.
    bool AllSeated() {
        for (auto& client : clients)
            if (client && (!client->Level() ||
                           client->Level()->GetConnectionState() != Tavrin::ConnectionState::Connected))
                return false;
        return true;
    }

    // Every seat as one client sees it: id -> (real index, balance, cards, result).
    using SeatView = std::map<int, std::tuple<int, int, std::string, std::string>>;
    // Keyed by id because each client turns the table so that its own player comes first; the slot
    // numbers differ but the real index doesn't. Unused seats are left out, and a seat without a
    // bet result gives an empty text.
    static SeatView View(TableClient& client) {
        SeatView view;
        for (auto* seat : Tavrin::Player::All(client.world))
            if (seat->Status() != Tavrin::PlayerStatus::None)
                view[seat->Id()] = {seat->Index(), seat->PlayerBalance(), seat->Cards().ToJson(),
                                    seat->BetResult() ? seat->BetResult()->ToJson() : std::string()};
        return view;
    }
    void ExpectAllAgree() {
        TableClient* first = nullptr;
        for (auto& client : clients) {
            if (!client)
                continue;
            if (!first) {
                first = client.get();
                continue;
            }
            EXPECT_EQ(View(*client), View(*first)) << client->player << " and " << first->player << " differ";
        }
    }
    static std::string LogOf(TableClient& client) {
        std::string text;
        for (const auto& line : client.world.GetLog().History())
            text += client.player + ": " + line + "\n";
        return text;
    }
    // Adds up all seats, in use or not, so chips left on a seat that should be empty show up in
    // the sum.
    static long long Chips(TableClient& client) {
        long long sum = 0;
        for (auto* seat : Tavrin::Player::All(client.world))
            sum += seat->PlayerBalance();
        return sum;
    }

    std::int64_t millis = 0;
    std::vector<Game::User> fakeUsers;
    Tavrin::Services::ServiceConfig serviceConfig;
    std::unique_ptr<Tavrin::Services::RealtimeTokens> tokens;
    std::shared_ptr<Rooms::InProcessRelay> relay;
    // Declared last and so destroyed first, while the relay and the tokens that the clients work
    // with still exist.
    std::vector<std::unique_ptr<TableClient>> clients;
};
