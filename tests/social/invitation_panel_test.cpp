// The shared invitation pop-up between two clients over the in-process chat: accepting within the
// window opens the invited table, a decline and the time-out each refuse exactly once, a tap
// after the answer does nothing, and a queued invitation shows once the first is gone.

#include <gtest/gtest.h>

#include "backend/resource_manager.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "social/invitation_manager.h"
#include "social/invitation_notification_panel.h"
#include "tests/social/social_fixture.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace Tavrin::Testing {
namespace {

// Bob is the one invited, with the real panel as his receiver; ann and cid keep their recording
// receivers, whose replies show what bob's panel sent back.
class InvitationPanelTest : public BobWithTwoFriendsFixture {
  protected:
    // The base set-up comes first because it creates bob. The panel registers itself as the
    // receiver only once frames run, hence the settling before the assertion; without it an
    // invitation could arrive before the panel listens.
    void SetUp() override {
        BobWithTwoFriendsFixture::SetUp();
        Engine::World& world = *bob->client->world;
        Engine::World::Scope scope(world);
        panel = BuildInvitationNotificationPanel(*BuildSharedUI(world));
        SettleAll(2);
        ASSERT_EQ(bob->invitations->InvitationReceiver(), panel) << "registered on the first frame";
    }

    // The room id is made from the sender's id, so a test can tell whose table was opened. The
    // inviter is not filled in here: InviteFriend adds the sender.
    void Invite(SocialPlayer& from, int seat = 3) {
        Invitation invitation;
        invitation.roomId = "Room-" + from.id;
        invitation.roomInfoId = "room_2";
        invitation.friendId = bob->id;
        invitation.inviteIndex = seat;
        from.invitations->InviteFriend(invitation);
    }

    bool Up() { return panel->CurrentShowState() == ShowState::Show; }
    // Counts frames at 60 to the second: 5 seconds give 300, so the condition is false 300 times
    // and true at the next check. Fractions of a frame are cut off.
    void RunFor(double seconds) {
        int frames = static_cast<int>(seconds * 60);
        RunAll([&] { return frames-- <= 0; });
    }

    InvitationNotificationPanel* panel = nullptr;
};

TEST_P(InvitationPanelTest, AcceptingWithinTheWindowOpensTheInvitedSeatAndSendsNothing) {
    Invite(*ann, 0);
    ASSERT_TRUE(RunAll([&] { return Up(); }));
    EXPECT_EQ(panel->Text(),
              "Ann is Invited to " + ResourceManager::GetRoomInfoById("room_2")->Name() + " Table");
    // Part of the window passes first, so the accept comes from an invitation whose time-out is
    // already running.
    RunFor(5);
    {
        Engine::World::Scope scope(*bob->client->world);
        panel->Accept();
    }
    // Accepting leaves the table to open in bob's world as load data, which is read back here
    // instead of starting a game.
    const LoadGameData data = GameManager::LoadGameData(*bob->client->world);
    EXPECT_TRUE(data.MultiPlayer);
    EXPECT_EQ(data.RoomInfoId, "room_2");
    EXPECT_EQ(data.ExpectRoomId, "Room-" + ann->id);
    EXPECT_EQ(data.ExpectIndex, std::optional<int>(0)) << "seat 0 is still a present seat";
    // Together with the 5 seconds before, this goes past the moment at which the invitation would
    // have expired, so a timer left running would show up as a reply.
    RunFor(InvitationNotificationPanel::NOTIFICATION_TIME_OUT);
    EXPECT_TRUE(ann->receiver.replies.empty()) << "neither the accept nor the old time-out answers";
}

TEST_P(InvitationPanelTest, ADeclineRefusesOnceAndTheNextInvitationShowsAfterTheHide) {
    Invite(*ann);
    ASSERT_TRUE(RunAll([&] { return Up(); }));
    Invite(*cid);
    // Cid's invitation waits in the queue while ann's is still on show, which the next check
    // confirms.
    ASSERT_TRUE(RunAll([&] { return panel->Queued() == 1; }));
    EXPECT_EQ(panel->GetInvitation().inviterId, ann->id);
    panel->Reject();
    // Only the first Reject counts. This one and the Accept after it fall on an invitation already
    // answered, and must neither add a reply nor open a table.
    panel->Reject();
    panel->Accept();  // a late tap during the hide
    ASSERT_TRUE(RunAll([&] { return Up() && panel->GetInvitation().inviterId == cid->id; }));
    ASSERT_TRUE(RunAll([&] { return !ann->receiver.replies.empty(); }));
    SettleAll();
    ASSERT_EQ(ann->receiver.replies.size(), 1u);
    EXPECT_EQ(ann->receiver.replies[0].state, InvitationState::Rejected);
    // An empty room id proves that the late Accept stored no table.
    EXPECT_EQ(GameManager::LoadGameData(*bob->client->world).ExpectRoomId, "");
}

TEST_P(InvitationPanelTest, AnUnansweredInvitationExpiresIntoOneRefusal) {
    Invite(*ann);
    ASSERT_TRUE(RunAll([&] { return Up(); }));
    // Stops one second short of the limit, so a refusal sent too early is caught; the wait after
    // it then covers the expiry itself.
    RunFor(InvitationNotificationPanel::NOTIFICATION_TIME_OUT - 1);
    EXPECT_TRUE(ann->receiver.replies.empty());
    ASSERT_TRUE(RunAll([&] { return !ann->receiver.replies.empty(); }));
    panel->Reject();
    panel->Accept();
    SettleAll();
    EXPECT_EQ(ann->receiver.replies.size(), 1u) << "a late tap after the time-out answers nothing";
    EXPECT_EQ(GameManager::LoadGameData(*bob->client->world).ExpectRoomId, "");
}

TEST_P(InvitationPanelTest, ARefusalReachingTheInviterShowsWithoutButtonsForThreeSeconds) {
    Engine::World& world = *ann->client->world;
    InvitationNotificationPanel* annPanel = nullptr;
    {
        Engine::World::Scope scope(world);
        // Ann gets a panel of her own, which takes the place of her recording receiver once frames
        // have run. Bob's refusal therefore appears on this panel and not in her recorded replies.
        annPanel = BuildInvitationNotificationPanel(*BuildSharedUI(world));
    }
    SettleAll(2);
    Invite(*ann);
    ASSERT_TRUE(RunAll([&] { return Up(); }));
    panel->Reject();
    ASSERT_TRUE(RunAll([&] { return annPanel->CurrentShowState() == ShowState::Show; }));
    EXPECT_EQ(annPanel->Text(), "Bob Can't Play Right Now");
    // A refusal is only a notice, so there is nothing to accept; the panel has to go away by
    // itself afterwards.
    annPanel->Accept();
    ASSERT_TRUE(RunAll([&] { return !annPanel->Showing(); }));
    SettleAll();
    EXPECT_TRUE(bob->receiver.replies.empty() && ann->receiver.replies.empty());
}

INSTANTIATE_TEST_SUITE_P(Clients, InvitationPanelTest, ::testing::Values(Adapter::InProcess), AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
