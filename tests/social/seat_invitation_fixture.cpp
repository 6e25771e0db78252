/*
 * Several game clients run in one process and are advanced together: Run moves the relay's clock,
 * the relay and each client's world one frame at a time, and the waiting helpers here go through
 * it. A player goes through Join, then any friendships, then Enter, and only then to a table. The
 * remaining helpers look up the table, HUD or pop-up of one client and give null where it has none
 * yet, so they double as wait conditions. Shared UI lookups take no world, which is why callers
 * open a World::Scope first.
 */
#include "tests/social/seat_invitation_fixture.h"

#include <chrono>
#include <thread>

#include "apps/tavrin/table_entry.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/network_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "services/server_services.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "social/invitation_notification_panel.h"
#include "social/invitation_panel.h"
#include "social/invitation_seat_panel.h"
#include "social/invitation_tile_ui.h"
#include "social/seat_tile_ui.h"
#include "table/banker.h"
#include "table/player.h"
#include "table_view/ui_manager.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace Tavrin::Testing {

void SeatInvitationFixture::SetUp() {
    SocialFixture::SetUp();
    Services::RelayConfig config;
    // The relay reads the fixture's own counter, so its time stands still except while Run is
    // adding frames to it.
    config.nowMs = [this] { return _millis; };
    _relay = std::make_shared<Rooms::InProcessRelay>(GetServer().GetServices().GetRealtimeTokens(), config);
}

void SeatInvitationFixture::TearDown() {
    // The clients' rooms reach the relay, and the relay the server's tokens.
    _players.clear();
    _relay.reset();
    SocialFixture::TearDown();
}

SocialPlayer& SeatInvitationFixture::Join(const std::string& name) {
    SocialPlayer& player = NewPlayer(name);
    Engine::World& world = *player.client->world;
    {
        Engine::World::Scope scope(world);
        world.SetService<Engine::Audio>(std::make_shared<Engine::SilentAudio>());
        // The callback keeps a reference to the player. That holds because _players stores
        // pointers, so a later Join can grow the vector without moving this player.
        world.RegisterScene("MainMenu", [this, &player](Engine::World& w) {
            BuildSharedUI(w);
            ++_menus[&player];
        });
        auto& settings = world.GetOrCreate<RoomNetworkSettings>();
        if (GetParam() == Adapter::Http)
            settings.SetOnlineRooms([url = ServerUrl()](Engine::World& w) {
                return std::make_shared<Rooms::NetworkRooms>(w, url);
            });
        else
            settings.SetOnlineRooms([relay = _relay](Engine::World& w) {
                return std::make_shared<Rooms::InProcessRooms>(w, relay);
            });
        SetUpTableEntry(world, {.autoPlay = true});
    }
    return player;
}

void SeatInvitationFixture::Enter(SocialPlayer& player) {
    // Start comes first because it creates the messenger and the invitation manager in this world
    // and logs in again; the pop-up is built afterwards.
    Start(player);
    Engine::World& world = *player.client->world;
    {
        Engine::World::Scope scope(world);
        BuildInvitationNotificationPanel(*BuildSharedUI(world));
    }
    SettleAll(2);
}

void SeatInvitationFixture::OpenOnline(SocialPlayer& player, const std::string& roomInfoId) {
    Engine::World::Scope scope(*player.client->world);
    OpenOnlineTable(*player.client->world, roomInfoId);
}

void SeatInvitationFixture::OpenSinglePlayer(SocialPlayer& player) {
    Engine::World::Scope scope(*player.client->world);
    OpenFirstSinglePlayerTable(*player.client->world);
}

// The condition is tested before the first frame, so one that already holds costs no time. It is
// tested outside any client's scope, so a condition that uses the shared UI must open one itself.
bool SeatInvitationFixture::Run(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (double t = 0; !condition(); t += FRAME) {
        if (t > seconds || std::chrono::steady_clock::now() > deadline)
            return false;
        // The cast drops the fraction: a frame of 33.33 ms adds 33, so 30 frames move the relay's
        // clock by 990 ms while each world has advanced a full second.
        _millis += static_cast<std::int64_t>(FRAME * 1000);
        // The relay goes before the clients, so what they send it in this frame is handled on the
        // next pass at the earliest.
        _relay->Tick();
        for (auto& player : _players) {
            Engine::World& world = *player->client->world;
            Engine::World::Scope scope(world);
            // Short turns and no computer seats, so that only people sit and rounds are quick.
            if (auto* banker = Banker::Instance(world); banker && _configured[player.get()].Get() != banker) {
                _configured[player.get()] = Engine::HandleOf(banker);
                banker->SetTurnTimes(3, 3);
                // At a single-player table Level gives null, and then only the turn times change.
                if (auto* level = Level(*player))
                    level->SetFakeUsers({});
            }
            // Ticked after the settings above, so a new banker has them from the first tick this
            // loop gives it.
            world.Tick(FRAME);
        }
        // Sockets need real time to carry what the frames sent.
        std::this_thread::sleep_for(std::chrono::microseconds(GetParam() == Adapter::Http ? 1500 : 100));
    }
    return true;
}

void SeatInvitationFixture::RunFor(double seconds) {
    double left = seconds;
    // The condition counts frames by lowering the remainder at each test: 0.5 s gives about 15
    // frames. The extra second keeps Run's own limit from being reached first.
    Run([&] { return (left -= FRAME) < 0; }, seconds + 1);
}

// Press and release each get a tick of their own, so the UI sees two separate pointer states. Only
// this client's world moves, so anything the tap sends to others needs a later Run to arrive. The
// ASSERTs leave just this method, not the test that called it.
void SeatInvitationFixture::Click(SocialPlayer& player, Engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->ActiveInHierarchy()) << object->Name() << " is not on screen";
    Engine::World& world = *player.client->world;
    Engine::World::Scope scope(world);
    const Engine::Rect r = Engine::RectTransform::Of(*object)->WorldRect();
    world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
    world.Tick(1.0 / 60);
    world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
    world.Tick(1.0 / 60);
}

// Gives null both without a table and at a single-player one, whose level manager is of another
// type.
MultiPlayer::LevelManager* SeatInvitationFixture::Level(SocialPlayer& player) {
    return dynamic_cast<MultiPlayer::LevelManager*>(LevelManager::Instance(*player.client->world));
}

Tavrin::Player* SeatInvitationFixture::Mine(SocialPlayer& player) {
    auto* level = Level(player);
    return level ? level->MyPlayer() : nullptr;
}

// The connection alone is not enough: the level can be connected before it has a local player.
bool SeatInvitationFixture::Seated(SocialPlayer& player) {
    auto* level = Level(player);
    return level && level->GetConnectionState() == ConnectionState::Connected && level->MyPlayer();
}

InvitationSeatPanel* SeatInvitationFixture::SeatPanel(SocialPlayer& player) {
    auto* hud = UIManager::Instance(*player.client->world);
    return hud ? dynamic_cast<InvitationSeatPanel*>(hud->InvitationSeatPanel()) : nullptr;
}

InvitationPanel* SeatInvitationFixture::FriendList(SocialPlayer& player) {
    auto* hud = UIManager::Instance(*player.client->world);
    return hud ? dynamic_cast<InvitationPanel*>(hud->InvitationPanel()) : nullptr;
}

InvitationNotificationPanel* SeatInvitationFixture::Notification(SocialPlayer& player) {
    Engine::World::Scope scope(*player.client->world);
    return SharedUIManager::InvitationNotificationPanel();
}

InvitationTileUI* SeatInvitationFixture::TileOf(SocialPlayer& inviter, const SocialPlayer& friendPlayer) {
    InvitationPanel* list = FriendList(inviter);
    if (!list)
        return nullptr;
    // Tiles are matched by player id, since names need not be unique, and an empty entry is passed
    // over before its user is read.
    for (const auto& tile : list->Tiles())
        if (tile && tile->User().Id() == friendPlayer.id)
            return tile.Get();
    return nullptr;
}

// The slot counts from this client's own seat, which is slot 0, while the list keeps the table's
// real seat index. The last check compares the two through the level's conversion, so a tap on the
// wrong seat shows up here and not later as a friend in the wrong place.
void SeatInvitationFixture::OpenFriendList(SocialPlayer& inviter, int slot) {
    InvitationSeatPanel* seats = SeatPanel(inviter);
    ASSERT_NE(seats, nullptr);
    ASSERT_TRUE(seats->Showing()) << "the seat buttons show once the local seat is taken";
    // The busy indicator of the connection stops the pointer until it has faded out.
    ASSERT_TRUE(Run(
        [&] {
            Engine::World::Scope scope(*inviter.client->world);
            return !SharedUIManager::ProgressPanel()->Showing();
        },
        2));
    Click(inviter, &seats->Seats()[static_cast<std::size_t>(slot)]->GetGameObject());
    InvitationPanel* list = FriendList(inviter);
    ASSERT_TRUE(Run([&] { return list->CurrentShowState() == ShowState::Show; }, 2));
    EXPECT_EQ(list->TargetSeatIndex(), Level(inviter)->ThisIndexToRealIndex(slot));
}

void SeatInvitationFixture::InviteThroughTheTable(SocialPlayer& inviter, int slot,
                                                  const SocialPlayer& friendPlayer) {
    // An ASSERT inside a helper returns from that helper only; this wrapper stops here too, before
    // a list that never opened is used.
    ASSERT_NO_FATAL_FAILURE(OpenFriendList(inviter, slot));
    InvitationTileUI* tile = TileOf(inviter, friendPlayer);
    ASSERT_NE(tile, nullptr) << friendPlayer.id << " is not on the list";
    Click(inviter, tile->GetGameObject().FindChild("InviteBtn"));
}

// Meant for failure messages: the text after << is built only when an assertion fails, so passing
// runs don't pay for it.
std::string SeatInvitationFixture::LogOf(SocialPlayer& player) const {
    std::string text;
    for (const auto& line : player.client->world->GetLog().History())
        text += line + "\n";
    return text;
}

}  // namespace Tavrin::Testing
