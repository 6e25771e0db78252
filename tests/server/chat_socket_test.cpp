// The chat and push services over real sockets on an ephemeral port: friends by code, presence,
// private messages, a killed client shown offline, a restarted server, and push to every device.

#include <gtest/gtest.h>

#include <memory>

#include "server/tavrin_server.h"
#include "services/push/push_messages.h"
#include "services/server_services.h"
#include "tests/server/server_fixture.h"
#include "tests/server/websocket_client.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

// Accounts and friendships are set up over HTTP, then the chat itself runs over WebSockets. Each
// player has a separate socket, so a test can check what one side receives after the other acts.
class ChatSocketTest : public ServerFixture {
  protected:
    // The id names the player in requests and chat frames; the ticket authorizes the player's HTTP
    // calls.
    struct Player {
        std::string id;
        std::string ticket;
    };

    Player Guest(const std::string& name) {
        auto [id, ticket] = NewGuest(name);
        return {id, ticket};
    }

    // Takes b's code, sends a's request with it and accepts as b, which makes the friendship
    // mutual. A failed ASSERT leaves only this helper, not the test that called it.
    void MakeFriends(const Player& a, const Player& b) {
        auto reply = Client().Get("/api/friends/code", b.ticket);
        ASSERT_EQ(reply.status, 200) << reply.body;
        auto code = reply.Json()["code"].get<std::string>();
        ASSERT_EQ(Client().Post("/api/friends/request", json{{"code", code}}, a.ticket).status, 200);
        auto requests = Client().Get("/api/friends/requests", b.ticket).Json()["requests"];
        // b must have no other request pending when this is called, since exactly one is expected.
        ASSERT_EQ(requests.size(), 1u);
        ASSERT_EQ(requests[0]["playerId"], a.id);
        ASSERT_EQ(Client()
                      .Post("/api/friends/answer", json{{"playerId", a.id}, {"answer", "accept"}}, b.ticket)
                      .status,
                  200);
    }

    // Connected to /chat, watching `watch`, status published.
    std::unique_ptr<WebSocketClient> Chat(const Player& player, const std::vector<std::string>& watch,
                                          int status) {
        // The ticket stays on the HTTP side; the socket is opened with a token obtained through
        // it.
        auto token = Client().Post("/api/realtime/token", json::object(), player.ticket).Json()["token"];
        auto client = std::make_unique<WebSocketClient>(GetServer().Port(), "/chat");
        client->Send({{"op", "connect"}, {"version", "2.0"}, {"username", player.id}, {"token", token}});
        // Waits until the server has accepted the login before sending more. ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(client->NextEvent("connected")) << player.id;
        // No reply is awaited for this frame or the next; tests use Sees to find out when a status
        // has arrived.
        client->Send({{"op", "addFriends"}, {"users", watch}});
        client->Send({{"op", "status"}, {"status", status}});
        return client;
    }

    // Waits for `user`'s status to read `status`.
    static bool Sees(WebSocketClient& client, const std::string& user, int status) {
        // Frames about other users or other statuses are read and dropped, so a later call cannot
        // find them again.
        for (;;) {
            // The 15 seconds apply to each frame, not to the whole search.
            auto frame = client.NextEvent("status", std::chrono::milliseconds(15000));
            if (!frame)
                return false;
            if ((*frame)["user"] == user && (*frame)["status"] == status)
                return true;
        }
    }
};

TEST_F(ChatSocketTest, FriendsByCodeSeeEachOtherChatAndSeeAKilledClientGoOffline) {
    Player ann = Guest("Ann"), bob = Guest("Bob"), eve = Guest("Eve");
    MakeFriends(ann, bob);
    auto friends = Client().Get("/api/friends", ann.ticket).Json()["friends"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["playerId"], bob.id);

    // Bob connects last, which covers both directions: Ann must be told of a status published
    // after she began watching, and Bob of one published before he connected.
    auto annChat = Chat(ann, {bob.id}, 2);
    // Eve asks to watch Bob without being his friend; the request alone must not show her his
    // status.
    auto eveChat = Chat(eve, {bob.id}, 2);
    auto bobChat = Chat(bob, {ann.id}, 3);
    EXPECT_TRUE(Sees(*bobChat, ann.id, 2));
    EXPECT_TRUE(Sees(*annChat, bob.id, 3));

    annChat->Send({{"op", "send"}, {"to", bob.id}, {"message", "hello"}});
    auto got = bobChat->NextEvent("message");
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["from"], ann.id);
    EXPECT_EQ((*got)["message"], "hello");
    EXPECT_TRUE(annChat->NextEvent("message")) << "the echo";

    eveChat->Send({{"op", "send"}, {"to", bob.id}, {"message", "psst"}});
    EXPECT_EQ((*eveChat->NextEvent("error"))["error"], "NotAFriend");
    // Passing means waiting out the whole time, so it is kept to 200 ms.
    EXPECT_FALSE(eveChat->NextEvent("status", std::chrono::milliseconds(200))) << "a stranger sees nothing";

    bobChat->Kill();
    // The clock starts once the client is gone, so it measures how long the server takes to notice
    // and tell Ann.
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(Sees(*annChat, bob.id, 0));
    // Stricter than the wait inside Sees: an offline status after 13 seconds would still be found
    // there, but fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(12));
    annChat->Send({{"op", "send"}, {"to", bob.id}, {"message", "still there?"}});
    // A message to an offline friend is answered with an error to the sender.
    EXPECT_EQ((*annChat->NextEvent("error"))["error"], "UserOffline");
}

TEST_F(ChatSocketTest, ClientsConnectAgainAfterTheServerRestarts) {
    Player ann = Guest("Ann"), bob = Guest("Bob");
    MakeFriends(ann, bob);
    auto annChat = Chat(ann, {bob.id}, 2);
    Restart();
    // Reads whatever was still on its way until nothing more comes. That also ends after three
    // silent seconds, so Closed() below is what proves the disconnection.
    while (annChat->Next(std::chrono::milliseconds(3000))) {
    }
    EXPECT_TRUE(annChat->Closed()) << "the old server closed its clients";

    // Uses Ann's ticket from before the restart with a new token and socket, so tickets have to
    // survive a restart. The message further down needs the friendship to survive as well.
    annChat = Chat(ann, {bob.id}, 2);
    auto bobChat = Chat(bob, {ann.id}, 2);
    EXPECT_TRUE(Sees(*annChat, bob.id, 2));
    bobChat->Send({{"op", "send"}, {"to", ann.id}, {"message", "back"}});
    EXPECT_EQ((*annChat->NextEvent("message"))["message"], "back");
}

TEST_F(ChatSocketTest, APushReachesEveryConnectedDeviceAndALaterOne) {
    std::vector<std::unique_ptr<WebSocketClient>> devices;
    for (int i = 0; i < 3; ++i) {
        devices.push_back(std::make_unique<WebSocketClient>(GetServer().Port(), "/push"));
        devices.back()->Send({{"op", "subscribe"}, {"topic", "/topics/all"}, {"token", ""}});
        // Each subscription is confirmed before the message is posted, so all three devices are
        // already listening when it goes out.
        ASSERT_TRUE(devices.back()->NextEvent("subscribed"));
    }
    // As the admin command does: through the database, which the server reads every second.
    Services::PushMessages(GetServer().GetServices().GetStorage())
        .Post("Weekend", "Double chips", "DefaultNotifications", _now);
    for (auto& device : devices) {
        auto message = device->NextEvent("message");
        ASSERT_TRUE(message);
        EXPECT_EQ((*message)["notification"]["body"], "Double chips");
    }
    // Subscribes after the message has reached the others, so it can get it only if the server
    // still hands it to newcomers.
    WebSocketClient late(GetServer().Port(), "/push");
    late.Send({{"op", "subscribe"}, {"topic", "/topics/all"}, {"token", ""}});
    ASSERT_TRUE(late.NextEvent("message"));
}

}  // namespace
}  // namespace Tavrin::Testing
