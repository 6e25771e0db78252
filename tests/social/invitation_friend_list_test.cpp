// The table's invitation panels on their own: the order of the friends list, what a friend's
// tile shows for each status, the line of an empty list, the seat buttons' scene checks, and a
// seat tapped away from an online table.

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "social/invitation_panel.h"
#include "social/invitation_seat_panel.h"
#include "social/invitation_tile_ui.h"
#include "social/messenger_manager.h"
#include "social/seat_tile_ui.h"

namespace {

// The avatar address is the same for everybody, so users built here differ only in id, name and
// status.
Game::User Friend(const std::string& id, const std::string& name, Game::UserStatus status) {
    Game::User user;
    user.SetId(id);
    user.SetName(name);
    user.SetStatus(status);
    user.SetAvatarUrl("local/1");
    return user;
}

// The constructor body runs after both members are built, so the log it configures already exists.
// Up to 100 log lines are kept because one test looks for its result there.
class InvitationFriendListTest : public ::testing::Test {
  protected:
    InvitationFriendListTest() { world.GetLog().KeepHistory(100); }

    Engine::World world{{.seed = 3, .quietLog = true}};
    // Declared after the world because it is built from it. Members are destroyed in reverse
    // order, so the scope also ends before the world does.
    Engine::World::Scope scope{world};
};

// Only the available friends form the first group; offline, playing and the cast value 1 share the
// second and are mixed by name. Traced: Abe (4), abe (6), cid (3), then Ann (2), bob (1), Eve (7).
// Id 5 is passed as already in the room and drops out.
TEST_F(InvitationFriendListTest, AvailableFriendsComeFirstEachGroupByNameWithoutThoseInTheRoom) {
    using S = Game::UserStatus;
    const std::vector<Game::User> friends{
        Friend("1", "bob", S::Playing),       Friend("2", "Ann", S::Offline),
        Friend("3", "cid", S::Available),     Friend("4", "Abe", S::Available),
        Friend("5", "Dan", S::Available),     Friend("6", "abe", S::Available),
        Friend("7", "Eve", static_cast<S>(1))};
    std::vector<std::string> order;
    for (const auto& user : InvitationPanel::FriendsToList(friends, {"5"}))
        order.push_back(user.Id());
    EXPECT_EQ(order, (std::vector<std::string>{"4", "6", "3", "2", "1", "7"}))
        << "letter case does not decide the order, equal names keep theirs, Dan sits at the table";
}

// Each case gets a row of its own, so nothing set on one tile can carry over into the next.
TEST_F(InvitationFriendListTest, ATileShowsTheStatusInItsColourAndInvitesOnlyWhenAvailable) {
    Engine::GameObject* content = world.CreateObject("Content");
    struct Case {
        int status;
        const char* text;
        // An index into the colours below, not a colour itself.
        int colour;
        bool invitable;
    };
    // The last case shows that 1 is not taken for offline: it gets the same text, colour and
    // blocked button as 3.
    const Case cases[] = {{0, "Offline", 0, false},
                          {2, "Available", 1, true},
                          {3, "Playing", 2, false},
                          {1, "Playing", 2, false}};
    // The order is offline, available, playing, and the case indices depend on it.
    const std::array<Engine::Rgba, 3> colours{Engine::Rgba{0.5f, 0.5f, 0.5f, 1}, Engine::Rgba{0, 1, 0, 1},
                                              Engine::Rgba{1, 0.8f, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Engine::GameObject* row = world.CreateObject("Row", content);
        auto* name = world.CreateObject("Name", row)->AddComponent<Engine::Text>();
        auto* status = world.CreateObject("Status", row)->AddComponent<Engine::Text>();
        auto* invite = world.CreateObject("Invite", row)->AddComponent<Engine::Button>();
        auto* tile = row->AddComponent<InvitationTileUI>();
        // The third part is left null, so the tile is also exercised without it.
        tile->SetParts(name, status, nullptr, invite);
        // The colours must be in place before SetUser, because the colour is read straight after
        // that call.
        tile->_offlineAvailablePlayingColors = colours;
        int clicks = 0;
        auto subscription = tile->InviteClicked.Subscribe([&](InvitationTileUI&) { ++clicks; });
        tile->SetUser(Friend("9", "Mira", static_cast<Game::UserStatus>(c.status)));
        EXPECT_EQ(name->text, "Mira");
        EXPECT_EQ(status->text, c.text);
        EXPECT_EQ(status->color, colours[static_cast<std::size_t>(c.colour)]);
        EXPECT_EQ(invite->interactable, c.invitable);
        // The handler is called directly, past the button, so a greyed-out button alone would not
        // keep the count at 0. The tile itself has to hold back the event for a friend who is not
        // available.
        tile->OnClickInvite();
        EXPECT_EQ(clicks, c.invitable ? 1 : 0);
        // Dropping the colours does not repaint the text by itself in this check; the same user is
        // set again so that the colour is chosen anew.
        tile->_offlineAvailablePlayingColors.reset();
        tile->SetUser(tile->User());
        EXPECT_EQ(status->color, (Engine::Rgba{1, 1, 1, 1})) << "white without the colours";
    }
}

TEST_F(InvitationFriendListTest, AnEmptyListSaysHowToGetFriends) {
    auto* messenger = world.CreateObject("MessengerManager")->AddComponent<MessengerManager>();
    // The empty list leaves the messenger with no friends, which is the state the panel must
    // explain.
    messenger->Init(Friend("me", "Me", Game::UserStatus::Available), {});
    InvitationPanel* panel = BuildInvitationPanel(world);
    panel->Show(false, nullptr);
    Engine::GameObject* empty = panel->GetGameObject().FindChild("Window")->FindChild("EmptyText");
    EXPECT_TRUE(panel->Tiles().empty());
    EXPECT_TRUE(empty->ActiveSelf());
    EXPECT_EQ(empty->GetComponent<Engine::Text>()->text, InvitationPanel::NO_FRIENDS);
}

TEST_F(InvitationFriendListTest, SeatButtonsNeedOneSeatViewEachAndDoNothingAwayFromAnOnlineTable) {
    InvitationPanel* list = BuildInvitationPanel(world);
    Engine::GameObject* view = world.CreateObject("Seat 0");
    auto* tile = world.CreateObject("SeatTile")->AddComponent<SeatTileUI>();
    auto* bad = world.CreateObject("BadSeatPanel")->AddComponent<InvitationSeatPanel>();
    try {
        // One tile against two views must throw. ADD_FAILURE is reached only if nothing was
        // thrown, and an exception of another type would leave the try block and fail the test as
        // well.
        bad->SetParts({tile}, {view, view}, {}, list);
        ADD_FAILURE() << "lists of different lengths are a fault of the scene";
    } catch (const Engine::InvalidOperation& error) {
        EXPECT_STREQ(error.what(), InvitationSeatPanel::SEATS_NOT_MATCH);
    }

    InvitationSeatPanel* seats = BuildInvitationSeatPanel(world, {view}, {nullptr}, list);
    seats->Show(false, nullptr);
    // A seat tile follows its seat view during a frame, so each change of the view needs a tick
    // before the tile is checked.
    world.Tick(1.0 / 60);
    SeatTileUI* seat = seats->Seats()[0].Get();
    EXPECT_FALSE(seat->GetGameObject().ActiveSelf()) << "the seat view is up: somebody sits there";
    view->SetActive(false);
    world.Tick(1.0 / 60);
    EXPECT_TRUE(seat->GetGameObject().ActiveSelf());
    // No online table has been set up in this world, so the tap must leave the list closed and
    // only write the log line.
    seat->OnPointerClick();
    EXPECT_FALSE(list->Showing());
    EXPECT_TRUE(world.GetLog().Contains("Seat tile ignored: not a multiplayer game"));
}

}  // namespace
