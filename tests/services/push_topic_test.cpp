// The push topic: subscription with a device token, delivery to every subscribed device, and the
// last message kept a day for devices that come later, once each.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/push/push_topic.h"

namespace Tavrin::Services {
namespace {

using nlohmann::json;

// Runs a topic on a clock the test moves and on tokens it can predict, so a day passes by adding
// to a number.
class PushTopicTest : public ::testing::Test {
  protected:
    PushTopicTest() {
        // Both clocks read the same member at the moment of the call, so changing seconds moves
        // them together and they cannot disagree.
        config.now = [this] { return seconds; };
        config.nowMs = [this] { return seconds * 1000; };
        // The counter makes each issued token different; the first is 31 letters followed by 1.
        config.newToken = [this] { return std::string(31, 'a') + std::to_string(++issued); };
        topic = std::make_unique<PushTopic>(config);
    }

    // Empties the session's queue and drops frames of other events, so a second call sees just
    // what was queued in between.
    std::vector<json> Take(PushTopic::SessionId session, const std::string& event) {
        std::vector<json> found;
        for (const auto& frame : topic->TakeOutgoing(session))
            if (auto parsed = json::parse(*frame); parsed["ev"] == event)
                found.push_back(parsed);
        return found;
    }

    // A subscribed device and the token it was given.
    std::pair<PushTopic::SessionId, std::string> Subscribe(const std::string& token) {
        // An empty token asks the topic to issue one. Reading the confirmation also drains a kept
        // message delivered with it, which is why such messages are parked in pending.
        auto session = topic->Open();
        topic->Receive(session, json{{"op", "subscribe"}, {"topic", "/topics/all"}, {"token", token}}.dump());
        auto frames = topic->TakeOutgoing(session);
        std::string given;
        for (const auto& frame : frames)
            if (auto parsed = json::parse(*frame); parsed["ev"] == "token")
                given = parsed["token"];
        // Put back what came after the confirmation, so tests see a kept message.
        for (const auto& frame : frames)
            if (auto parsed = json::parse(*frame); parsed["ev"] == "message")
                pending[session].push_back(parsed);
        return {session, given};
    }

    std::int64_t seconds = 1'000'000;
    int issued = 0;
    PushConfig config;
    std::unique_ptr<PushTopic> topic;
    // Looking up a session that received no kept message creates an empty list, so the tests can
    // ask for empty() directly.
    std::map<PushTopic::SessionId, std::vector<json>> pending;
};

TEST_F(PushTopicTest, EveryDeviceGetsTheMessageAndLateDevicesGetItOnceWithinADay) {
    auto [first, firstToken] = Subscribe("");
    auto [second, kept] = Subscribe("0123456789abcdef0123");
    EXPECT_EQ(kept, "0123456789abcdef0123") << "a device keeps its token";
    EXPECT_FALSE(firstToken.empty());
    // A malformed token does not fail the subscription: the device gets a fresh token and still
    // receives the message below.
    auto [bogus, replaced] = Subscribe("not a token");
    EXPECT_NE(replaced, "not a token");

    topic->Publish({7, "Bonus", "Chips for all", "DefaultNotifications", seconds});
    for (auto session : {first, second, bogus}) {
        auto messages = Take(session, "message");
        ASSERT_EQ(messages.size(), 1u);
        // Compares the whole notification object, so an extra or absent field fails as well as a
        // wrong value.
        EXPECT_EQ(
            messages[0]["notification"],
            (json{{"title", "Bonus"}, {"body", "Chips for all"}, {"channelId", "DefaultNotifications"}}));
    }

    // The first device comes back: it had the message. A new device gets it.
    topic->Close(first);
    // The new session has nothing in common with the closed one but the token, which is how the
    // topic knows this device already had the message.
    auto [again, againToken] = Subscribe(firstToken);
    EXPECT_TRUE(pending[again].empty());
    auto [late, lateToken] = Subscribe("");
    EXPECT_EQ(pending[late].size(), 1u);

    // Lands exactly 86400 seconds after publishing, so a message is already too old when its age
    // equals one day.
    seconds += 24 * 3600;
    topic->Tick();
    auto [tooLate, tooLateToken] = Subscribe("");
    EXPECT_TRUE(pending[tooLate].empty());
    EXPECT_FALSE(topic->Kept());
}

TEST_F(PushTopicTest, OtherTopicsAndBadFramesAreRefused) {
    auto session = topic->Open();
    // Another topic, a subscription without a token field, an object without an operation and text
    // that is not JSON. They share one session, which shows that a refusal leaves it open.
    for (const std::string& bad :
         std::vector<std::string>{"{\"op\":\"subscribe\",\"topic\":\"/topics/vip\",\"token\":\"\"}",
                                  "{\"op\":\"subscribe\",\"topic\":\"/topics/all\"}", "{}", "]["}) {
        topic->Receive(session, bad);
        EXPECT_EQ(Take(session, "error").size(), 1u) << bad;
    }
    EXPECT_EQ(topic->SubscriberCount(), 0u);
    // None of the refused frames may have subscribed the session by side effect, so this message
    // has no one to reach.
    topic->Publish({1, "t", "b", "", seconds});
    EXPECT_TRUE(Take(session, "message").empty());
}

}  // namespace
}  // namespace Tavrin::Services
