// Inviting a friend to a seat of an online table, end to end: the inviter taps "+" on an empty
// seat and "Invite" on the friend's tile, the friend's pop-up shows the invitation, and accepting
// seats the friend at that seat of the inviter's room, where both play; refusals come back to the
// inviter, a friend at another table leaves it first, a closed table ends with a pop-up and the
// menu, one seat offered twice is never taken twice, and a forged invitation is never shown.

#include <gtest/gtest.h>

#include <set>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "social/invitation_manager.h"
#include "social/invitation_notification_panel.h"
#include "social/invitation_panel.h"
#include "social/invitation_seat_panel.h"
#include "social/invitation_tile_ui.h"
#include "social/messenger_manager.h"
#include "social/seat_tile_ui.h"
#include "table/banker.h"
#include "table/player.h"
#include "table_view/connection_handler.h"
#include "tests/social/seat_invitation_fixture.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace Tavrin::Testing {
namespace {

// The helpers that assert return void, as ASSERT requires, and tests call them through
// ASSERT_NO_FATAL_FAILURE where going on would use a missing seat or panel. The two player
// pointers stay null until AnnAndBob has run.
class SeatInvitationTest : public SeatInvitationFixture {
  protected:
    // Ann and Bob, friends, each in the menu.
    void AnnAndBob() {
        first = &Join("Ann");
        second = &Join("Bob");
        // Between Join and Enter: the ids come from the log-in in Join, and the friendship must
        // exist before Enter starts the messengers.
        MakeFriends(*first, *second);
        Enter(*first);
        Enter(*second);
    }
    // Opens an online table and waits until the player sits there with the seat buttons up.
    void SitDown(SocialPlayer& player) {
        OpenOnline(player);
        // Being seated and showing the seat buttons are separate steps, and a tap on a seat needs
        // both.
        ASSERT_TRUE(Run([&] { return Seated(player) && SeatPanel(player)->Showing(); })) << LogOf(player);
    }
    // Ann sits down and invites Bob to the slot through the table; Bob's pop-up shows it.
    void AnnInvitesBob(int slot, double wait = 10) {
        ASSERT_NO_FATAL_FAILURE(SitDown(*first));
        ASSERT_NO_FATAL_FAILURE(InviteThroughTheTable(*first, slot, *second));
        ASSERT_TRUE(Run([&] { return NotificationUp(*second); }, wait)) << LogOf(*second);
    }
    bool NotificationUp(SocialPlayer& player) {
        InvitationNotificationPanel* panel = Notification(player);
        return panel && panel->CurrentShowState() == ShowState::Show;
    }
    // The result is empty both without a room service and outside a room, so two players who are
    // nowhere compare as equal. Callers therefore also wait for a seat or a room name that is not
    // empty.
    std::string RoomOf(SocialPlayer& player) {
        auto* rooms = player.client->world->GetService<Rooms::RoomService>();
        return rooms && rooms->InRoom() ? rooms->RoomName() : std::string();
    }
    // The seat of that player as another client sees it.
    Tavrin::Player* SeatOf(SocialPlayer& watcher, SocialPlayer& seated) {
        Tavrin::Player* mine = Mine(seated);
        if (!mine)
            return nullptr;
        for (auto* seat : Tavrin::Player::All(*watcher.client->world))
            if (seat->Id() == mine->Id())
                return seat;
        return nullptr;
    }
    bool SeatTileUp(SocialPlayer& player, int slot) {
        return SeatPanel(player)->Seats()[static_cast<std::size_t>(slot)]->GetGameObject().ActiveSelf();
    }
    // Waits until the pop-up is fully shown, then finds the button by its exact title. The view
    // model's entries and the panel's buttons share their order, so the index of one serves for
    // the other.
    void AnswerPopUp(SocialPlayer& player, const std::string& button) {
        Engine::World::Scope scope(*player.client->world);
        PopUpPanel* popUp = SharedUIManager::PopUpPanel();
        ASSERT_TRUE(Run([&] { return popUp->CurrentShowState() == ShowState::Show; }, 3));
        for (std::size_t i = 0; i < popUp->MViewModel().Buttons.size(); ++i)
            if (popUp->MViewModel().Buttons[i].Title == button)
                return Click(player, &popUp->Buttons()[i]->GetGameObject());
        FAIL() << "no button " << button << " on " << popUp->MViewModel().Title;
    }
    // Calls the panel directly instead of tapping it. The answer travels only when the worlds run
    // again, so each caller follows with a Run.
    void Accept(SocialPlayer& player) {
        Engine::World::Scope scope(*player.client->world);
        Notification(player)->Accept();
    }

    SocialPlayer* first = nullptr;
    SocialPlayer* second = nullptr;
};

TEST_P(SeatInvitationTest, AFriendInvitedToASeatAcceptsSitsThereAndBothPlay) {
    AnnAndBob();
    SocialPlayer& ann = *first;
    SocialPlayer& bob = *second;
    ASSERT_NO_FATAL_FAILURE(SitDown(ann));
    // A few frames for the seat buttons to settle before their state is read.
    RunFor(0.2);
    EXPECT_FALSE(SeatTileUp(ann, 0)) << "the player's own seat";
    for (int slot = 1; slot < 5; ++slot)
        EXPECT_TRUE(SeatTileUp(ann, slot)) << slot;

    InviteThroughTheTable(ann, 3, bob);
    ASSERT_TRUE(Run([&] { return NotificationUp(bob); }, 10)) << LogOf(bob);
    EXPECT_EQ(Notification(bob)->Text(), "Ann is Invited to Beginner Table");
    EXPECT_FALSE(FriendList(ann)->Showing()) << "the list closes once it has invited";
    Accept(bob);
    // Three facts that arrive at different times: Bob's own connection and seat, the name of his
    // room, and Ann's client learning of him. The checks below need all of them.
    ASSERT_TRUE(Run([&] { return Seated(bob) && !RoomOf(bob).empty() && SeatOf(ann, bob); })) << LogOf(bob);
    EXPECT_EQ(RoomOf(bob), RoomOf(ann));
    EXPECT_EQ(Mine(bob)->Index(), 3) << "the offered seat";
    // The same seat seen from the other side: the index is turned back into Ann's slot, the one
    // she tapped.
    EXPECT_EQ(Level(ann)->RealIndexToThisIndex(SeatOf(ann, bob)->Index()), 3);
    RunFor(0.2);
    EXPECT_FALSE(SeatTileUp(ann, 3)) << "a taken seat offers nothing";
    EXPECT_TRUE(SeatTileUp(ann, 1));
    EXPECT_FALSE(SeatTileUp(bob, 0));
    // With five seats, Bob at index 3 sees index 0 at slot 0 - 3 + 5 = 2. His slot 1 is index 4,
    // which is empty and so still offers an invitation.
    EXPECT_FALSE(SeatTileUp(bob, 2)) << "Ann's real index 0 is Bob's slot 2";
    EXPECT_TRUE(SeatTileUp(bob, 1));

    // A friend already at the table is left off the list; with nobody else, the list says so.
    ASSERT_NO_FATAL_FAILURE(OpenFriendList(ann, 1));
    EXPECT_EQ(TileOf(ann, bob), nullptr);
    EXPECT_TRUE(FriendList(ann)->GetGameObject().FindChild("Window")->FindChild("EmptyText")->ActiveSelf());
    Click(ann, FriendList(ann)->GetGameObject().FindChild("Window")->FindChild("CloseButton"));

    // Both play a round; no chip is made or lost on the way.
    auto completed = [&](SocialPlayer& player) {
        return Banker::Instance(*player.client->world)->PlayStatus() == GamePlayStatus::GameCompleted;
    };
    ASSERT_TRUE(Run([&] { return Level(ann)->GameCount() >= 1 && completed(ann) && completed(bob); }))
        << LogOf(ann);
    // Bob's balance reaches Ann's client with a delay; the wait lets her copy catch up with his
    // own.
    ASSERT_TRUE(Run([&] { return SeatOf(ann, bob)->PlayerBalance() == Mine(bob)->PlayerBalance(); }, 2));
    // What one wins the other loses: 5,200 and 4,800 still add up to 10,000, whoever takes the
    // round.
    EXPECT_EQ(Mine(ann)->PlayerBalance() + Mine(bob)->PlayerBalance(), 2 * 5000);
}

TEST_P(SeatInvitationTest, ADeclinedAndAnExpiredInvitationEachComeBackAsARefusal) {
    AnnAndBob();
    SocialPlayer& ann = *first;
    SocialPlayer& bob = *second;
    ASSERT_NO_FATAL_FAILURE(AnnInvitesBob(2));
    {
        Engine::World::Scope scope(*bob.client->world);
        Notification(bob)->Reject();
    }
    ASSERT_TRUE(Run([&] { return NotificationUp(ann); }, 10));
    EXPECT_EQ(Notification(ann)->Text(), "Bob Can't Play Right Now");
    // The first refusal must be gone before the second invitation, or the wait for Ann's next
    // pop-up would end at once on the old one.
    ASSERT_TRUE(Run([&] { return !Notification(ann)->Showing(); }, 5)) << "a refusal stays three seconds";

    InviteThroughTheTable(ann, 2, bob);
    ASSERT_TRUE(Run([&] { return NotificationUp(bob); }, 10));
    // Bob gives no answer this time, so the limit is the pop-up's own time-out plus three seconds
    // for the refusal to travel and show.
    ASSERT_TRUE(
        Run([&] { return NotificationUp(ann); }, InvitationNotificationPanel::NOTIFICATION_TIME_OUT + 3));
    EXPECT_EQ(Notification(ann)->Text(), "Bob Can't Play Right Now");
    EXPECT_FALSE(Notification(bob)->Showing()) << "the invitation expired";
    EXPECT_EQ(GameManager::LoadGameData(*bob.client->world).ExpectRoomId, "");
    EXPECT_TRUE(SeatTileUp(ann, 2));
}

TEST_P(SeatInvitationTest, AFriendAtAnotherTableLeavesItForTheInvitedSeat) {
    AnnAndBob();
    SocialPlayer& ann = *first;
    SocialPlayer& bob = *second;
    // A different table type from the one SitDown opens by default, so the two cannot land in the
    // same room.
    OpenOnline(bob, "room_2");
    ASSERT_TRUE(Run([&] { return Seated(bob); }));
    const std::string oldRoom = RoomOf(bob);
    ASSERT_NO_FATAL_FAILURE(SitDown(ann));
    ASSERT_NE(RoomOf(ann), oldRoom);

    // The list shows Bob at play, and its invite button does nothing.
    ASSERT_NO_FATAL_FAILURE(OpenFriendList(ann, 2));
    // Bob's status comes through the messenger and may reach the open list late, so the tile is
    // looked up again on each frame until it shows him playing.
    ASSERT_TRUE(Run(
        [&] { return TileOf(ann, bob) && TileOf(ann, bob)->User().Status() == Game::UserStatus::Playing; },
        5));
    InvitationTileUI* tile = TileOf(ann, bob);
    EXPECT_EQ(tile->GetGameObject().FindChild("StatusTxt")->GetComponent<Engine::Text>()->text, "Playing");
    EXPECT_FALSE(tile->GetGameObject().FindChild("InviteBtn")->GetComponent<Engine::Button>()->interactable);
    // Click only demands that the object is on screen, so the tap does reach the disabled button.
    // The second that follows gives a wrongly sent invitation time to appear before its absence is
    // checked.
    Click(ann, tile->GetGameObject().FindChild("InviteBtn"));
    RunFor(1);
    EXPECT_FALSE(NotificationUp(bob));

    // An invitation that comes anyway (a list from before Bob sat down) asks Bob first.
    Invitation invitation;
    invitation.roomId = RoomOf(ann);
    invitation.roomInfoId = "room_1";
    invitation.friendId = bob.id;
    // The seat's real index, not a slot of Ann's view; Bob's own index is compared with it at the
    // end.
    invitation.inviteIndex = 2;
    {
        Engine::World::Scope scope(*ann.client->world);
        ann.invitations->InviteFriend(invitation);
    }
    ASSERT_TRUE(Run([&] { return NotificationUp(bob); }, 10));
    Accept(bob);
    // Accepting while seated elsewhere first raises a question, and Bob stays at his table until
    // it is answered.
    AnswerPopUp(bob, "Yes");
    // Seated is already true at the old table, so the comparison of rooms is what shows that the
    // move has happened.
    ASSERT_TRUE(Run([&] { return Seated(bob) && RoomOf(bob) == RoomOf(ann) && SeatOf(ann, bob); }))
        << LogOf(bob);
    EXPECT_EQ(Mine(bob)->Index(), 2);
    // Only in-process clients use this relay, so its count means something only for them. Two
    // rooms were open; one left shows that Bob's old one closed behind him.
    if (GetParam() == Adapter::InProcess) {
        EXPECT_EQ(_relay->RoomCount(), 1u) << oldRoom << " was left, not kept";
    }
}

TEST_P(SeatInvitationTest, AnInvitationToATableThatClosedEndsWithAPopUpAndTheMenu) {
    AnnAndBob();
    SocialPlayer& ann = *first;
    SocialPlayer& bob = *second;
    ASSERT_NO_FATAL_FAILURE(AnnInvitesBob(1));
    {
        Engine::World::Scope scope(*ann.client->world);
        GameManager::LoadTheMainMenu(*ann.client->world);
    }
    // Lets Ann's departure reach the relay before Bob answers. She was alone at the table, so the
    // room he is invited to no longer exists.
    RunFor(0.5);
    // A starting value: only a menu loaded after this point counts as Bob's return.
    const int menus = MenusLoaded(bob);
    Accept(bob);
    // Held to the end of the test, since the pop-up lookup takes no world; Run and AnswerPopUp
    // open their own scopes inside it.
    Engine::World::Scope scope(*bob.client->world);
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(Run([&] { return popUp->CurrentShowState() == ShowState::Show; }, 10)) << LogOf(bob);
    EXPECT_EQ(popUp->MViewModel().Title, ConnectionHandler::TABLE_UNAVAILABLE);
    EXPECT_EQ(popUp->MViewModel().Message, ConnectionHandler::TABLE_UNAVAILABLE_MESSAGE);
    AnswerPopUp(bob, "Ok");
    ASSERT_TRUE(Run([&] { return MenusLoaded(bob) > menus; }, 3));
    EXPECT_EQ(bob.client->world->ActiveScene(), "MainMenu");
}

TEST_P(SeatInvitationTest, OneSeatOfferedToTwoFriendsIsTakenOnceAndAForgedInvitationNeverShows) {
    SocialPlayer& ann = Join("Ann");
    SocialPlayer& bob = Join("Bob");
    SocialPlayer& cid = Join("Cid");
    MakeFriends(ann, bob);
    MakeFriends(ann, cid);
    // Cid is on Bob's friends list as well, so the forged message comes from a sender Bob knows
    // and only its content is wrong.
    MakeFriends(cid, bob);
    Enter(ann);
    Enter(bob);
    Enter(cid);
    ASSERT_NO_FATAL_FAILURE(SitDown(ann));

    // Cid's message naming Ann as the inviter is dropped before any pop-up.
    Invitation forged;
    // Both ids name Ann while the chat message itself comes from Cid; the two don't agree.
    forged.id = forged.inviterId = ann.id;
    forged.roomId = RoomOf(ann);
    forged.roomInfoId = "room_1";
    forged.friendId = bob.id;
    forged.inviteIndex = 4;
    {
        Engine::World::Scope scope(*cid.client->world);
        // Sent as plain chat text, past InviteFriend, so the receiving side alone has to turn it
        // down.
        cid.messenger->SendMessage(bob.id, InvitationManager::ToText(forged));
    }
    // The log line proves that the message arrived. Without it, a missing pop-up could just mean a
    // slow delivery.
    ASSERT_TRUE(Run([&] { return bob.client->world->GetLog().Contains("Invitation dropped"); }, 10));
    RunFor(0.5);
    EXPECT_FALSE(Notification(bob)->Showing());

    InviteThroughTheTable(ann, 3, bob);
    ASSERT_TRUE(Run([&] { return NotificationUp(bob); }, 10));
    // The seat is still free here, so both offers are open at the same time.
    InviteThroughTheTable(ann, 3, cid);
    ASSERT_TRUE(Run([&] { return NotificationUp(cid); }, 10));
    Accept(bob);
    // Cid answers only after Ann's client shows Bob seated, which settles who comes first.
    ASSERT_TRUE(Run([&] { return Seated(bob) && SeatOf(ann, bob); }));
    Accept(cid);
    // Waits for Bob's view of Cid too, since the loop below reads each player from each client.
    ASSERT_TRUE(Run([&] { return Seated(cid) && SeatOf(ann, cid) && SeatOf(bob, cid); })) << LogOf(ann);
    EXPECT_EQ(Mine(bob)->Index(), 3);
    EXPECT_NE(Mine(cid)->Index(), 3) << "seated elsewhere, not on Bob's seat";
    // A set drops duplicates, so three entries mean three different seats.
    const std::set<int> indexes{Mine(ann)->Index(), Mine(bob)->Index(), Mine(cid)->Index()};
    EXPECT_EQ(indexes.size(), 3u);
    // Nine pairs, each player's view of themselves included: all clients must agree on who sits
    // where.
    for (SocialPlayer* watcher : {&ann, &bob, &cid})
        for (SocialPlayer* seated : {&ann, &bob, &cid}) {
            ASSERT_NE(SeatOf(*watcher, *seated), nullptr);
            EXPECT_EQ(SeatOf(*watcher, *seated)->Index(), Mine(*seated)->Index());
        }
}

// These values apply to the tests declared for this suite only. The sockets suite below derives
// from the class for its helpers and doesn't repeat them.
INSTANTIATE_TEST_SUITE_P(Clients, SeatInvitationTest, ::testing::Values(Adapter::InProcess), AdapterName);

// The accept path between two clients over the real server's sockets.
class SeatInvitationOverSocketsTest : public SeatInvitationTest {};
TEST_P(SeatInvitationOverSocketsTest, AFriendInvitedToASeatAcceptsAndSitsThere) {
    AnnAndBob();
    SocialPlayer& ann = *first;
    SocialPlayer& bob = *second;
    // Twice the usual wait for the pop-up, as the invitation crosses real sockets here.
    ASSERT_NO_FATAL_FAILURE(AnnInvitesBob(3, 20));
    Accept(bob);
    ASSERT_TRUE(Run([&] { return Seated(bob) && SeatOf(ann, bob); })) << LogOf(bob);
    EXPECT_EQ(RoomOf(bob), RoomOf(ann));
    EXPECT_EQ(Mine(bob)->Index(), 3);
    EXPECT_EQ(Level(ann)->RealIndexToThisIndex(SeatOf(ann, bob)->Index()), 3);
}
INSTANTIATE_TEST_SUITE_P(Server, SeatInvitationOverSocketsTest, ::testing::Values(Adapter::Http),
                         AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
