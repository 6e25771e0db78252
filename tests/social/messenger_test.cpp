// Presence and private messages between game clients in one process: friends (and only friends)
// see each other's status, a message arrives stamped with its sender and comes back as the echo,
// a dropped connection is made again and the status published again.

#include <gtest/gtest.h>

#include "backend/backend_manager.h"
#include "platform/chat/in_process_chat_client.h"
#include "social/messenger_manager.h"
#include "tests/social/social_fixture.h"

namespace Tavrin::Testing {
namespace {

using Game::UserStatus;

// Adds nothing to the fixture; it gives these tests a suite of their own to instantiate with the
// adapters.
class MessengerTest : public SocialFixture {};

// Friendship is made before the messengers start, so ann and bob have each other in their lists
// from the beginning, while cid runs alongside with no friends.
TEST_P(MessengerTest, FriendsSeeStatusesAndStrangersDoNot) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    SocialPlayer& cid = NewPlayer("Cid");
    MakeFriends(ann, bob);
    Start(ann);
    Start(bob);
    Start(cid);

    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(ann, bob) == UserStatus::Available; }));
    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Available; }));
    EXPECT_EQ(ann.messenger->Friends().size(), 1u);
    EXPECT_TRUE(cid.messenger->Friends().empty());
    EXPECT_EQ(ann.messenger->User().Id(), ann.id);
    EXPECT_EQ(ann.messenger->User().Status(), UserStatus::Available) << "the player's own id is watched";

    // A change made after the start must reach bob too, not only the status published at log-in.
    ann.messenger->UpdateMyStatus(UserStatus::Playing);
    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Playing; }));
    // Cid has no entry for ann whose status could be read, so his log is searched for an update
    // that carries her id.
    for (const auto& line : cid.client->world->GetLog().History())
        EXPECT_EQ(line.find("OnStatusUpdate " + ann.id), std::string::npos) << "a stranger heard: " << line;

    // A second log-in of the run changes nothing.
    const auto before = ann.messenger->Users().size();
    bool done = false;
    {
        // Logging out and in acts on ann's client, so her world is made the current one for the
        // calls. The answer comes later, while RunAll runs the frames.
        Engine::World::Scope scope(*ann.client->world);
        ann.client->manager->LogOut();
        ann.client->manager->LogInAsGuest("", [&](const auto&) { done = true; });
    }
    EXPECT_TRUE(RunAll([&] { return done; }));
    // The same number of users means that the second log-in did not add the friends or the player
    // again.
    EXPECT_EQ(ann.messenger->Users().size(), before);
}

TEST_P(MessengerTest, APrivateMessageArrivesStampedAndComesBackAsTheEcho) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    SocialPlayer& cid = NewPlayer("Cid");
    MakeFriends(ann, bob);
    Start(ann);
    Start(bob);
    Start(cid);
    ann.messenger->SendMessage(bob.id, "see you at the table");
    // One expected pair serves both sides: the echo carries the sender's id, so ann sees her own
    // id there and not bob's.
    const std::pair<std::string, std::string> expected{ann.id, "see you at the table"};
    EXPECT_TRUE(RunAll([&] { return !bob.messages.empty() && !ann.messages.empty(); }));
    EXPECT_EQ(bob.messages, std::vector{expected});
    EXPECT_EQ(ann.messages, std::vector{expected});

    // To a stranger: refused, and said so in the log; nothing arrives.
    ann.messenger->SendMessage(cid.id, "hello?");
    // Lets the clients run on, so that a message wrongly let through would have time to reach cid.
    SettleAll();
    EXPECT_TRUE(cid.messages.empty());
}

TEST_P(MessengerTest, ADroppedConnectionIsMadeAgainAndTheStatusPublishedAgain) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    MakeFriends(ann, bob);
    Start(ann);
    Start(bob);
    // Playing differs from the Available seen after a normal start. Seeing it again after the
    // reconnect therefore proves that the last status was published, not the starting one.
    ann.messenger->UpdateMyStatus(UserStatus::Playing);
    ASSERT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Playing; }));

    // The pointer is set only when the chat runs in process; otherwise there is no connection here
    // that the test could drop.
    if (!ann.inProcessChat)
        GTEST_SKIP() << "the socket tests of the server break connections";
    ann.inProcessChat->DropConnection();
    // Offline has to be seen first. Without this step the next wait would be met at once by the
    // Playing that bob still had from before the drop.
    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Offline; }));
    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Playing; }))
        << "back after the pause";
    ann.messenger->SendMessage(bob.id, "back");
    EXPECT_TRUE(RunAll([&] { return !bob.messages.empty(); }));
}

// The second argument leaves the player without a chat client. The messenger must still
// initialise, and both calls must return without one; the status call is recognised by its exact
// log line.
TEST_P(MessengerTest, WithoutAChatClientPublishingAndSendingOnlyLog) {
    SocialPlayer& ann = NewPlayer("Ann", false);
    Start(ann);
    EXPECT_TRUE(ann.messenger->Initialized());
    EXPECT_EQ(ann.messenger->ChatClient(), nullptr);
    ann.messenger->UpdateMyStatus(UserStatus::Playing);
    ann.messenger->SendMessage("somebody", "hi");
    const auto& log = ann.client->world->GetLog().History();
    EXPECT_NE(std::find(log.begin(), log.end(), "Update Status: False (no chat client)"), log.end());
}

TEST_P(MessengerTest, AFriendAddedByCodeJoinsBothListsAndIsSeen) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    Start(ann);
    Start(bob);
    // The code arrives some time after the start, and asking with an empty one would test
    // something else, hence the assertion.
    ASSERT_TRUE(RunAll([&] { return !bob.messenger->PlayerCode().empty(); }));
    EXPECT_NE(bob.messenger->PlayerCode(), ann.messenger->PlayerCode());

    // Two levels of optional: the outer one is filled once the callback has run, the inner one
    // holds the error, if any. An answer without an error is thus told apart from no answer yet.
    std::optional<std::optional<BackendError>> asked, again, answered;
    ann.messenger->AddFriendByCode(bob.messenger->PlayerCode(),
                                   [&](const auto& error, bool) { asked = error; });
    ASSERT_TRUE(RunAll([&] { return asked.has_value(); }));
    // Looks at the inner optional: empty means that the request was accepted.
    EXPECT_FALSE(*asked);
    ann.messenger->AddFriendByCode(bob.messenger->PlayerCode(),
                                   [&](const auto& error, bool) { again = error; });
    ASSERT_TRUE(RunAll([&] { return again.has_value(); }));
    ASSERT_TRUE(*again) << "asking twice is refused";

    std::vector<Game::User> requests;
    // A flag of its own is needed because an empty list is also a valid answer and could not be
    // told from one still on its way.
    bool listed = false;
    bob.messenger->GetFriendRequests([&](const auto& users, const auto&) {
        requests = users;
        listed = true;
    });
    ASSERT_TRUE(RunAll([&] { return listed; }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Id(), ann.id);
    bob.messenger->AnswerFriendRequest(ann.id, true, [&](const auto& error) { answered = error; });
    // Waits for the answer and for ann in bob's list, since the callback alone does not show that
    // the list has been brought up to date.
    ASSERT_TRUE(RunAll([&] { return answered.has_value() && bob.messenger->GetUserById(ann.id); }));
    // The asker learns of it from the chat service, well before its own minute's refresh.
    int frames = 0;
    // The condition also gives up after 1800 checks, 30 seconds at 60 frames a second, which is
    // half of the minute's refresh. At 1801 it returns true, the wait ends, and the next line
    // reports the failure.
    EXPECT_TRUE(RunAll([&] { return ++frames > 1800 || StatusSeenBy(ann, bob) == UserStatus::Available; }));
    EXPECT_LE(frames, 1800) << "Ann saw Bob only at her periodic refresh";
    EXPECT_TRUE(RunAll([&] { return StatusSeenBy(bob, ann) == UserStatus::Available; }));
}

INSTANTIATE_TEST_SUITE_P(Clients, MessengerTest, ::testing::Values(Adapter::InProcess, Adapter::Http),
                         AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
