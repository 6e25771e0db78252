// Table invitations between game clients in one process: the exact wire form, an invitation and
// its refusal, and every message a peer may send that must be dropped or refused, never crash.

#include <gtest/gtest.h>

#include "social/invitation_manager.h"
#include "social/messenger_manager.h"
#include "tests/social/social_fixture.h"

namespace Tavrin::Testing {
namespace {

// Compares the whole text, so a renamed key, a changed order or a state written as a word would
// fail. Rejected goes out as the number 2. A default invitation still writes all seven keys, with
// empty strings and zeros, and none is left out.
TEST(InvitationWireTest, TheTextHasTheTwoKeysAndTheSevenInOrder) {
    Invitation invitation{"p1", "Room-7", "room_2", "p1", "p2", 3, InvitationState::Rejected};
    const std::string text = InvitationManager::ToText(invitation);
    EXPECT_EQ(text,
              R"({"type":"invitation","_invitation":{"id":"p1","roomId":"Room-7","roomInfoId":"room_2",)"
              R"("inviterId":"p1","friendId":"p2","inviteIndex":3,"state":2}})");
    EXPECT_EQ(InvitationManager::FromText(text), invitation);
    EXPECT_EQ(InvitationManager::ToText(Invitation{}),
              R"({"type":"invitation","_invitation":{"id":"","roomId":"","roomInfoId":"","inviterId":"",)"
              R"("friendId":"","inviteIndex":0,"state":0}})");
}

class InvitationTest : public BobWithTwoFriendsFixture {
  protected:
    // Leaves id and inviterId empty, because InviteFriend fills them with the sender's id. Tests
    // that send the text through the messenger themselves must set both by hand.
    Invitation ToBob(const std::string& roomInfoId = "room_2", int seat = 3) {
        Invitation invitation;
        invitation.roomId = "Room-7";
        invitation.roomInfoId = roomInfoId;
        invitation.friendId = bob->id;
        invitation.inviteIndex = seat;
        return invitation;
    }
};

TEST_P(InvitationTest, AnInvitationArrivesAndItsRefusalGoesBack) {
    ann->invitations->InviteFriend(ToBob());
    ASSERT_TRUE(RunAll([&] { return !bob->receiver.invitations.empty(); }));
    const Invitation got = bob->receiver.invitations.at(0);
    // Both the id and the inviter are ann's id, although ToBob set neither.
    EXPECT_EQ(got, (Invitation{ann->id, "Room-7", "room_2", ann->id, bob->id, 3, InvitationState::Waiting}));
    EXPECT_TRUE(ann->receiver.invitations.empty()) << "the echo of one's own invitation is ignored";

    // Stands in for a tap on the panel: the receiver raises its event with false for a refusal,
    // and bob's invitation manager turns that into a message to the inviter.
    bob->receiver.replied.Invoke(got, false);
    ASSERT_TRUE(RunAll([&] { return !ann->receiver.replies.empty(); }));
    // The refusal is the received invitation with only its state changed, so the inviter can match
    // it by its other fields.
    Invitation refusal = got;
    refusal.state = InvitationState::Rejected;
    EXPECT_EQ(ann->receiver.replies.at(0), refusal);
    // Bob's own refusal comes back to him as the echo and must not count as an answer to him.
    EXPECT_TRUE(bob->receiver.replies.empty());
}

// Sends a forged invitation, a wrongly typed seat, cut-off JSON, plain text, an unknown type and
// an accepted state, all from cid. The genuine invitation at the end shows that bob's side still
// works after them.
TEST_P(InvitationTest, ForgedMalformedAndStrangeMessagesNeverReachThePanel) {
    Invitation forged = ToBob();
    // The chat stamps a message with its real sender, so cid's stamp does not match the inviter
    // named in the text.
    forged.id = forged.inviterId = ann->id;  // sent by cid in ann's name
    Invitation accepted = forged;
    accepted.state = InvitationState::Accepted;
    for (const std::string& text : std::vector<std::string>{
             InvitationManager::ToText(forged),
             R"({"type":"invitation","_invitation":{"inviteIndex":"three"}})",
             R"({"type":"invitation","_invitation":)",
             "not json at all",
             R"({"type":"hello"})",
             InvitationManager::ToText(accepted),
         })
        cid->messenger->SendMessage(bob->id, text);
    // A genuine invitation after all that still arrives.
    cid->invitations->InviteFriend(ToBob());
    ASSERT_TRUE(RunAll([&] { return !bob->receiver.invitations.empty(); }));
    // Gives stragglers time to arrive before counting, as the wait above ends with the first
    // invitation.
    SettleAll();
    ASSERT_EQ(bob->receiver.invitations.size(), 1u);
    EXPECT_EQ(bob->receiver.invitations[0].inviterId, cid->id);
    EXPECT_TRUE(ann->receiver.replies.empty());
}

// Bob's side answers these itself, without passing them to the receiver: the inviter gets a
// refusal and bob's recorded invitations stay empty. Seats count from 0, so -1 is as invalid as 5
// at the table of room_2.
TEST_P(InvitationTest, AnUnknownTableOrASeatOutsideTheTableIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::string roomInfoId;
        int seat;
    } cases[] = {{"unknown table kind", "room_99", 1},
                 {"seat past the table", "room_2", 5},
                 {"negative seat", "room_1", -1}};
    for (const auto& c : cases) {
        // Each case reads the first reply, so one left from the case before would end the wait too
        // early and pass for the new answer.
        ann->receiver.replies.clear();
        ann->invitations->InviteFriend(ToBob(c.roomInfoId, c.seat));
        ASSERT_TRUE(RunAll([&] { return !ann->receiver.replies.empty(); })) << c.name;
        EXPECT_EQ(ann->receiver.replies[0].state, InvitationState::Rejected) << c.name;
        EXPECT_TRUE(bob->receiver.invitations.empty()) << c.name;
    }
}

TEST_P(InvitationTest, ARefusalFromSomeoneElseOrForSomeoneElseIsIgnored) {
    // Both messages are well formed and name bob as the invited friend; only the sender or the
    // addressee does not fit. The first comes from cid, and goes to bob, who did not send the
    // invitation.
    Invitation reply = ToBob();
    reply.id = reply.inviterId = ann->id;
    reply.state = InvitationState::Rejected;
    // Cid is not the invited friend.
    cid->messenger->SendMessage(bob->id, InvitationManager::ToText(reply));
    // Bob refuses an invitation that was cid's, not bob's, to send.
    Invitation notMine = reply;
    // The text names cid as the inviter but goes to ann, so she must not take it for an answer to
    // something she sent.
    notMine.inviterId = cid->id;
    bob->messenger->SendMessage(ann->id, InvitationManager::ToText(notMine));
    // There is no event to wait for when nothing should happen, so the clients simply run on for a
    // while before the absence is checked.
    SettleAll(30);
    EXPECT_TRUE(ann->receiver.replies.empty());
    EXPECT_TRUE(bob->receiver.replies.empty());
}

// Registering a receiver must also let go of the old one's event. Otherwise the first Invoke would
// already send a refusal, and ann would get an answer from a receiver no longer in charge.
TEST_P(InvitationTest, ANewReceiverTakesOverTheReplies) {
    RecordingReceiver other;
    ann->invitations->InviteFriend(ToBob());
    ASSERT_TRUE(RunAll([&] { return !bob->receiver.invitations.empty(); }));
    const Invitation got = bob->receiver.invitations[0];
    bob->invitations->SetInvitationReceiver(&other);
    bob->receiver.replied.Invoke(got, false);  // the old receiver: sends nothing
    SettleAll(30);
    EXPECT_TRUE(ann->receiver.replies.empty());
    // The same invitation answered through the new receiver does arrive, so the silence before
    // came from the change of receiver and not from a broken path.
    other.replied.Invoke(got, false);
    EXPECT_TRUE(RunAll([&] { return !ann->receiver.replies.empty(); }));
}

// Each test of the fixture runs once for each adapter, so both must give the same results.
INSTANTIATE_TEST_SUITE_P(Clients, InvitationTest, ::testing::Values(Adapter::InProcess, Adapter::Http),
                         AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
