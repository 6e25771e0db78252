// The chat service as frames in and frames out: presence of mutual friends only, stamped private
// messages with their echo, and going offline on leave, silence and replacement.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/chat/chat_protocol.h"
#include "services/chat/chat_service.h"
#include "services/realtime_tokens.h"
#include "services/service_config.h"

namespace Tavrin::Services {
namespace {

using nlohmann::json;

// Drives the service directly, with no sockets, threads or real friends list: the tests change the
// clocks and the friends map by hand, then read the frames waiting for each session.
class ChatServiceTest : public ::testing::Test {
  protected:
    // One end of a session. It reaches the service through the fixture, so it must not outlive it.
    struct Client {
        ChatServiceTest* fixture;
        ChatService::SessionId session;
        std::string player;

        void Send(const json& message) { fixture->chat->Receive(session, message.dump()); }
        // Empties the session's queue, so a second call returns only what was sent in between.
        std::vector<json> Take() {
            std::vector<json> frames;
            for (const auto& frame : fixture->chat->TakeOutgoing(session))
                frames.push_back(json::parse(*frame));
            return frames;
        }
        // Frames of other events are taken and dropped as well; a test that wants two kinds must
        // call the plain Take once.
        std::vector<json> Take(const std::string& event) {
            std::vector<json> found;
            for (auto& frame : Take())
                if (frame["ev"] == event)
                    found.push_back(std::move(frame));
            return found;
        }
        // user -> last status seen, from the frames waiting.
        std::map<std::string, int> Statuses() {
            // A later frame overwrites an earlier one for the same user, so this shows the final
            // status and hides repeats or steps in between.
            std::map<std::string, int> seen;
            for (const auto& frame : Take("status"))
                seen[frame["user"]] = frame["status"];
            return seen;
        }
    };

    ChatServiceTest() {
        serviceConfig = ServiceConfig::ForTests();
        // Tokens run on the seconds clock and the chat on the milliseconds one, so a test can let
        // a session fall silent without aging its token.
        serviceConfig.now = [this] { return seconds; };
        tokens = std::make_unique<RealtimeTokens>(std::string(32, 'k'), serviceConfig);
        chatConfig.nowMs = [this] { return millis; };
        chatConfig.messagesPerSecond = 10;
        chatConfig.messageBurst = 20;
        // The service asks for friends through this callback, so a friendship added to the map
        // later is seen without rebuilding anything.
        chat = std::make_unique<ChatService>(
            *tokens,
            [this](const std::string& player) {
                // Looked up with find, so that asking about a stranger does not add an empty
                // entry.
                auto found = friends.find(player);
                return found == friends.end()
                           ? std::vector<std::string>{}
                           : std::vector<std::string>(found->second.begin(), found->second.end());
            },
            chatConfig);
    }

    void BeFriends(const std::string& a, const std::string& b) {
        friends[a].insert(b);
        friends[b].insert(a);
    }

    Client& Open(const std::string& player) {
        // Each client is held by pointer, so references returned earlier stay valid when the
        // vector grows.
        clients.push_back(std::make_unique<Client>(Client{this, chat->Open(), player}));
        return *clients.back();
    }

    // Connected, watching `watch`, with `status` published; its frames taken.
    Client& Connect(const std::string& player, std::vector<std::string> watch = {}, int status = 2) {
        Client& client = Open(player);
        client.Send(
            {{"op", "connect"}, {"version", "2.0"}, {"username", player}, {"token", tokens->Issue(player)}});
        // Taking "connected" empties the queue, and the Take at the end drops what the next two
        // requests caused, so a test starts from silence.
        EXPECT_EQ(client.Take("connected").size(), 1u) << player;
        client.Send({{"op", "addFriends"}, {"users", watch}});
        client.Send({{"op", "status"}, {"status", status}});
        client.Take();
        return client;
    }

    std::int64_t seconds = 1'000'000;
    std::int64_t millis = 0;
    ServiceConfig serviceConfig;
    std::unique_ptr<RealtimeTokens> tokens;
    ChatConfig chatConfig;
    std::map<std::string, std::set<std::string>> friends;
    // Declared after the tokens and the friends it works with, so it is destroyed before them.
    std::unique_ptr<ChatService> chat;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(ChatServiceTest, StatusesReachMutualFriendsAtOnceAndOnEveryChange) {
    BeFriends("ann", "bob");
    friends["eve"].insert("ann");  // eve lists ann, ann does not list eve
    Client& ann = Connect("ann", {}, 2);
    Client& bob = Open("bob");
    bob.Send({{"op", "connect"}, {"version", "2.0"}, {"username", "bob"}, {"token", tokens->Issue("bob")}});
    // Three kinds of name in one request: a mutual friend, a stranger and bob himself. His own 0
    // means he is connected but has published nothing yet.
    bob.Send({{"op", "addFriends"}, {"users", {"ann", "carl", "bob"}}});
    // Ann's status at once, bob's own, and nothing for carl, who is no friend.
    EXPECT_EQ(bob.Statuses(), (std::map<std::string, int>{{"ann", 2}, {"bob", 0}}));

    Client& eve = Connect("eve", {"ann"});
    ann.Send({{"op", "addFriends"}, {"users", {"bob", "eve"}}});
    // Eve is online and listed by ann's request, yet is absent here, because ann does not have her
    // as a friend.
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 0}}));

    ann.Send({{"op", "status"}, {"status", 3}});
    // Bob gets this without asking again: his earlier addFriends keeps him watching.
    EXPECT_EQ(bob.Statuses(), (std::map<std::string, int>{{"ann", 3}}));
    EXPECT_TRUE(eve.Take("status").empty()) << "a one-sided friend sees nothing";

    bob.Send({{"op", "status"}, {"status", 2}});
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 2}}));
    EXPECT_EQ(bob.Statuses(), (std::map<std::string, int>{{"bob", 2}})) << "own id watched too";
}

TEST_F(ChatServiceTest, AFriendAcceptedAfterRegistrationIsSeenOnceBothRegisterAgain) {
    Client& ann = Connect("ann", {"bob"});
    Client& bob = Connect("bob", {"ann"}, 3);
    // Both asked to watch each other, but without a friendship the request yields nothing, not
    // even an error.
    EXPECT_TRUE(ann.Take("status").empty());
    BeFriends("ann", "bob");
    ann.Send({{"op", "addFriends"}, {"users", {"bob"}}});
    bob.Send({{"op", "addFriends"}, {"users", {"ann"}}});
    // An absent user would read as 0 here, so the 3 proves that a status came.
    EXPECT_EQ(ann.Statuses()["bob"], 3);
    EXPECT_EQ(bob.Statuses()["ann"], 2);
}

TEST_F(ChatServiceTest, AnAskerOnlineLearnsAtOnceThatItsRequestWasAccepted) {
    // All three watch only themselves, so whatever ann hears about bob cannot come from a request
    // of her own.
    Client& ann = Connect("ann", {"ann"});
    Client& bob = Connect("bob", {"bob"}, 3);
    Client& cid = Connect("cid", {"cid"});
    BeFriends("ann", "bob");  // bob accepts ann's request, then registers his friends again
    bob.Send({{"op", "addFriends"}, {"users", {"ann", "bob"}}});
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 3}}))
        << "unasked, the cue to read her list";
    EXPECT_EQ(bob.Statuses(), (std::map<std::string, int>{{"ann", 2}, {"bob", 3}}));
    EXPECT_TRUE(cid.Take("status").empty());
    // The same registration again is no news for ann; without this rule each refresh of bob's list
    // would make her reread hers.
    bob.Send({{"op", "addFriends"}, {"users", {"ann", "bob"}}});
    EXPECT_TRUE(ann.Take("status").empty()) << "told once";
}

TEST_F(ChatServiceTest, APrivateMessageIsStampedDeliveredAndEchoed) {
    BeFriends("ann", "bob");
    // The entry is one-sided and zed has no session, which gives the offline error below. Carl is
    // not in ann's list at all and gives the other error.
    friends["ann"].insert("zed");
    Client& ann = Connect("ann");
    Client& bob = Connect("bob");
    // The false "from" must not get through: the service puts in the session's own player.
    ann.Send({{"op", "send"}, {"to", "bob"}, {"message", "{\"type\":\"invitation\"}"}, {"from", "carl"}});
    const json expected = {
        {"ev", "message"}, {"from", "ann"}, {"to", "bob"}, {"message", "{\"type\":\"invitation\"}"}};
    // Whole queues are compared, so an extra frame would fail too. Neither side watches anyone,
    // which keeps statuses out.
    EXPECT_EQ(bob.Take(), std::vector<json>{expected});
    EXPECT_EQ(ann.Take(), std::vector<json>{expected});

    struct Case {
        std::string to;
        const char* error;
    } cases[] = {{"zed", ChatProtocol::USER_OFFLINE}, {"carl", ChatProtocol::NOT_A_FRIEND}};
    for (const auto& c : cases) {
        ann.Send({{"op", "send"}, {"to", c.to}, {"message", "hi"}});
        auto errors = ann.Take("error");
        ASSERT_EQ(errors.size(), 1u) << c.to;
        EXPECT_EQ(errors[0]["error"], c.error) << c.to;
        EXPECT_EQ(errors[0]["to"], c.to);
    }
    // Neither refused message may leak to a player it was not addressed to.
    EXPECT_TRUE(bob.Take().empty());
}

TEST_F(ChatServiceTest, OnlyAGenuineTokenOfTheNamedPlayerConnects) {
    struct Case {
        const char* name;
        std::string username;
        std::string token;
    } cases[] = {
        {"another player's token", "ann", tokens->Issue("bob")},
        {"a forged token", "ann", "ann.99999999.c2lnbmF0dXJl"},
        {"no token at all", "ann", ""},
    };
    for (const auto& c : cases) {
        Client& client = Open(c.username);
        // Before connecting, any other request gets an error but leaves the session open, so the
        // connect that follows is still read.
        client.Send({{"op", "status"}, {"status", 2}});
        EXPECT_EQ(client.Take("error").at(0)["error"], "NotConnected") << c.name;
        client.Send({{"op", "connect"}, {"version", "2.0"}, {"username", c.username}, {"token", c.token}});
        auto frames = client.Take();
        // The refusal must be the only frame, with no "connected" ahead of it.
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_EQ(frames[0]["reason"], ChatProtocol::INVALID_AUTHENTICATION) << c.name;
        EXPECT_TRUE(chat->Ended(client.session)) << c.name;
    }
    // A refused session must not count as online, or friends could see a player who did not prove
    // who they are.
    EXPECT_EQ(chat->OnlineCount(), 0u);
}

TEST_F(ChatServiceTest, FriendsSeeOfflineOnLeaveSilenceAndReplacement) {
    BeFriends("ann", "bob");
    Client& ann = Connect("ann", {"bob"});
    Client& bob = Connect("bob", {"ann"});
    // Drops the status that bob's arrival sent to ann, so that the next check sees only his
    // leaving.
    ann.Take();

    chat->Close(bob.session);
    // Closing is announced at once; no tick is needed.
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 0}}));

    Client& bob2 = Connect("bob", {"ann"});
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 2}}));
    // A new connection of the same player ends the old one, which may be a dead socket.
    Client& bob3 = Connect("bob", {"ann"}, 3);
    EXPECT_TRUE(chat->Ended(bob2.session));
    // Had the old session's end been announced after the new status, the last value would be 0 and
    // bob would look offline while connected.
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 3}}));

    // Pings keep ann alive; bob falls silent.
    for (int i = 0; i < 4; ++i) {
        // Four steps make 20 seconds. Ann pings before each tick, so her silence is 0 whenever it
        // is measured, while bob's grows to 20000 ms.
        millis += 5'000;
        ann.Send({{"op", "ping"}});
        chat->Tick();
    }
    EXPECT_TRUE(chat->Ended(bob3.session));
    EXPECT_FALSE(chat->Ended(ann.session));
    EXPECT_EQ(ann.Statuses(), (std::map<std::string, int>{{"bob", 0}}));
    // The reason can still be taken after the session has ended, so a transport can deliver it
    // before closing.
    EXPECT_EQ(bob3.Take("disconnected").at(0)["reason"], ChatProtocol::TIMED_OUT);
}

TEST_F(ChatServiceTest, BadFramesAreRefusedAndFloodsAndGiantsEndTheSession) {
    BeFriends("ann", "bob");
    Client& ann = Connect("ann");
    Connect("bob");
    // Each bad frame earns one error. Connect sent 3 frames, these are 9 and two more follow, 14
    // in all, which stays below the burst of 20, so the rate limit cannot be what ends this
    // session.
    for (const std::string& bad :
         std::vector<std::string>{"not json", "[1,2]", "{\"op\":7}", "{\"op\":\"status\",\"status\":9}",
                                  "{\"op\":\"status\",\"status\":\"2\"}",
                                  "{\"op\":\"addFriends\",\"users\":[1]}", "{\"op\":\"send\",\"to\":\"bob\"}",
                                  "{\"op\":\"fly\"}", std::string(40, '[') + std::string(40, ']')}) {
        chat->Receive(ann.session, bad);
        EXPECT_EQ(ann.Take("error").size(), 1u) << bad;
    }
    ann.Send({{"op", "send"}, {"to", "bob"}, {"message", std::string(chatConfig.maxMessageBytes + 1, 'x')}});
    EXPECT_EQ(ann.Take("error").size(), 1u) << "an over-long text is refused, the connection stays";
    EXPECT_FALSE(chat->Ended(ann.session));

    // One byte over the frame limit. Unlike the long text above, which fits in a frame, this ends
    // the session.
    chat->Receive(ann.session, std::string(chatConfig.maxFrameBytes + 1, ' '));
    EXPECT_EQ(ann.Take("disconnected").at(0)["reason"], ChatProtocol::MESSAGE_TOO_LARGE);

    Client& bob2 = Connect("bob");
    // Forty pings in a tight loop exceed the burst of 20, since refilling at 10 a second adds next
    // to nothing. The loop stops at the end of the session.
    for (int i = 0; i < 40 && !chat->Ended(bob2.session); ++i)
        bob2.Send({{"op", "ping"}});
    EXPECT_TRUE(chat->Ended(bob2.session));
    EXPECT_EQ(bob2.Take("disconnected").at(0)["reason"], ChatProtocol::RATE_LIMITED);
}

}  // namespace
}  // namespace Tavrin::Services
