#pragma once
// Game clients that sit at online tables and invite each other: each a world of its own with the
// backend, the messenger, the invitation manager, the shared invitation pop-up and the game's own
// table scene with its HUD and social panels. The clients meet over the real server's services:
// in process (the in-process chat hub and room relay running the server's logic), or, with the
// Http parameter, over the server's /chat and /rooms WebSockets.

#include <functional>
#include <map>
#include <string>

#include "platform/engine/handle.h"
#include "platform/rooms/in_process_relay.h"
#include "tests/social/social_fixture.h"

class InvitationNotificationPanel;
class InvitationPanel;
class InvitationSeatPanel;
class InvitationTileUI;

namespace Tavrin {
class Banker;
class Player;
namespace MultiPlayer {
class LevelManager;
}
}  // namespace Tavrin

namespace Tavrin::Testing {

class SeatInvitationFixture : public SocialFixture {
  protected:
    static constexpr double FRAME = 1.0 / 30;

    void SetUp() override;
    void TearDown() override;

    // A logged-in player in the menu whose client can open tables; Enter then starts its messenger
    // (friends made before it are in its list) and builds the invitation pop-up.
    SocialPlayer& Join(const std::string& name);
    void Enter(SocialPlayer& player);
    void OpenOnline(SocialPlayer& player, const std::string& roomInfoId = "room_1");
    void OpenSinglePlayer(SocialPlayer& player);

    // Runs every client, a frame of game time at a time, until the condition holds (false after
    // `seconds` of game time, or a minute of real time).
    bool Run(const std::function<bool()>& condition, double seconds = 60);
    void RunFor(double seconds);
    // A tap in the middle of the object, on that client.
    void Click(SocialPlayer& player, Engine::GameObject* object);

    MultiPlayer::LevelManager* Level(SocialPlayer& player);
    Tavrin::Player* Mine(SocialPlayer& player);
    bool Seated(SocialPlayer& player);
    InvitationSeatPanel* SeatPanel(SocialPlayer& player);
    InvitationPanel* FriendList(SocialPlayer& player);
    InvitationNotificationPanel* Notification(SocialPlayer& player);
    // The friend list's tile of that player, or none.
    InvitationTileUI* TileOf(SocialPlayer& inviter, const SocialPlayer& friendPlayer);
    // Taps "+" on the slot and waits for the friends list.
    void OpenFriendList(SocialPlayer& inviter, int slot);
    // Taps "+" on the slot, then "Invite" on the friend's tile.
    void InviteThroughTheTable(SocialPlayer& inviter, int slot, const SocialPlayer& friendPlayer);
    int MenusLoaded(SocialPlayer& player) { return _menus[&player]; }
    std::string LogOf(SocialPlayer& player) const;

    std::shared_ptr<Rooms::InProcessRelay> _relay;
    std::int64_t _millis = 0;
    std::map<const SocialPlayer*, int> _menus;
    // The round engine each client was last given short turns on.
    std::map<const SocialPlayer*, Engine::Handle<Banker>> _configured;
};

}  // namespace Tavrin::Testing
