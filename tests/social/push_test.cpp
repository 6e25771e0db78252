// Push messages to every device as local notifications on the right channel, the device token
// kept and handed to the backend, and the desktop's notifications falling back to the toast.

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/notifications/toast_notifications.h"
#include "platform/push/in_process_push_messaging.h"
#include "platform/push/network_push_messaging.h"
#include "services/push/push_messages.h"
#include "services/server_services.h"
#include "services/storage/storage.h"
#include "services/storage/storage_transaction.h"
#include "social/notification_manager.h"
#include "social/push_manager.h"
#include "tests/social/social_fixture.h"

namespace Tavrin::Testing {
namespace {

// Runs the same tests over two push paths: a hub shared by the devices in this process, or the
// test server reached over its address. Players, worlds and the server come from the base fixture
// in both cases.
class PushTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        Services::PushConfig config;
        // The clock stands still, so nothing in the hub depends on when the test runs.
        config.now = [] { return std::int64_t{1'800'000'000}; };
        config.nowMs = [] { return std::int64_t{0}; };
        // The counter makes every token different: the first ends in 1, the second in 2. The test
        // compares the tokens of two devices and needs them unequal.
        config.newToken = [this] { return "0123456789abcdef" + std::to_string(++_tokens); };
        _pushHub = std::make_shared<Push::InProcessPushHub>(config);
    }

    // The player belongs to the fixture and is only pointed at. The toasts are shared with the
    // device's world, so the test can read what was posted there.
    struct Device {
        SocialPlayer* player = nullptr;
        std::shared_ptr<Notifications::ToastNotifications> toasts;
    };

    // Sets up one client as a device without a chat client. The notification and push services are
    // put into its world before the managers are added, as the managers are handed nothing
    // directly and work from that world.
    Device NewDevice(const std::string& name) {
        Device device;
        device.player = &NewPlayer(name, false);
        Engine::World& world = *device.player->client->world;
        Engine::World::Scope scope(world);
        device.toasts = std::make_shared<Notifications::ToastNotifications>(world.GetLog());
        world.SetService<Notifications::LocalNotifications>(device.toasts);
        std::shared_ptr<Push::PushMessaging> push;
        if (GetParam() == Adapter::Http)
            push = std::make_shared<Push::NetworkPushMessaging>(world.Queue(), ServerUrl());
        else
            push = std::make_shared<Push::InProcessPushMessaging>(world.Queue(), _pushHub);
        world.SetService<Push::PushMessaging>(push);
        world.CreateObject("NotificationManager")->AddComponent<NotificationManager>();
        world.CreateObject("PushManager")->AddComponent<PushManager>();
        // A device is handed out only after its token has arrived. EXPECT is used because ASSERT
        // returns without a value and cannot stand in a function that returns a Device.
        EXPECT_TRUE(RunAll([&] { return !PushManager::Token(world).empty(); })) << name;
        return device;
    }

    // Sends by the path the devices listen to: a row in the server's storage for HTTP, the shared
    // hub otherwise. The hub's messages are numbered here, from 1 upwards.
    void Publish(const std::string& title, const std::string& body, const std::string& channel) {
        if (GetParam() == Adapter::Http)
            Services::PushMessages(GetServer().GetServices().GetStorage())
                .Post(title, body, channel, 1'800'000'000);
        else
            _pushHub->Publish({++_published, title, body, channel, 1'800'000'000});
    }

    // Reads the server's storage directly and gives an empty string while there is no row, so it
    // can be asked again and again inside a wait.
    std::string StoredToken(const std::string& playerId) {
        std::string token;
        GetServer().GetServices().GetStorage().Read([&](Services::StorageTransaction& tx) {
            auto rows = tx.Query(
                "SELECT data_value FROM user_data WHERE player_id = ? AND data_key = 'token'", {playerId});
            if (!rows.empty())
                token = rows[0].Text(0);
        });
        return token;
    }

    std::shared_ptr<Push::InProcessPushHub> _pushHub;
    int _tokens = 0;
    std::int64_t _published = 0;
};

TEST_P(PushTest, EveryDeviceShowsThePushOnItsChannelAndALaterDeviceToo) {
    Device ann = NewDevice("Ann"), bob = NewDevice("Bob");
    EXPECT_NE(PushManager::Token(*ann.player->client->world), PushManager::Token(*bob.player->client->world));
    // Saving the token takes a round trip to the backend, so the stored value is polled until it
    // equals the one the device holds.
    EXPECT_TRUE(RunAll([&] {
        return StoredToken(ann.player->id) == PushManager::Token(*ann.player->client->world);
    })) << "a token received while logged in goes to the backend at once";
    // Both channels are registered when the device is set up, before any push, and in this order.
    ASSERT_EQ(ann.toasts->Channels().size(), 2u);
    EXPECT_EQ(ann.toasts->Channels()[0].id, "ImportantNotifications");
    EXPECT_EQ(ann.toasts->Channels()[1].id, "DefaultNotifications");

    Publish("Weekend", "Double chips", "DefaultNotifications");
    ASSERT_TRUE(RunAll([&] { return !ann.toasts->Posted().empty() && !bob.toasts->Posted().empty(); }));
    EXPECT_EQ(bob.toasts->Posted()[0].title, "Weekend");
    EXPECT_EQ(bob.toasts->Posted()[0].text, "Double chips");
    EXPECT_EQ(bob.toasts->Posted()[0].channelId, "DefaultNotifications");

    // This device is created after the push was published and still gets it.
    Device cid = NewDevice("Cid");
    ASSERT_TRUE(RunAll([&] { return !cid.toasts->Posted().empty(); }))
        << "kept for a device that comes later";

    // A push without a channel is shown on the important one. Ann already has the first message,
    // so this is her second, at index 1.
    Publish("News", "A new table", "");
    ASSERT_TRUE(RunAll([&] { return ann.toasts->Posted().size() == 2; }));
    EXPECT_EQ(ann.toasts->Posted()[1].channelId, "ImportantNotifications");
}

// Needs neither a server nor a world, only a log, so it is a plain test outside the fixture.
TEST(DesktopNotificationsTest, WithoutANotificationServiceTheToastShowsIt) {
    Engine::Log log;
    log.SetQuiet(true);
    log.KeepHistory(10);
    Notifications::DesktopNotifications desktop(log);
    desktop.RegisterChannel({"ImportantNotifications", "Important Channel", 4, "Important notifications"});
    desktop.Send({"Title", "Text", {}, "ImportantNotifications"});
    // Checked after sending: where the machine has a service the fallback proves nothing, so the
    // rest is skipped there.
    if (desktop.Available())
        GTEST_SKIP() << "this machine has a notification service";
    ASSERT_EQ(desktop.Fallback().Posted().size(), 1u);
    EXPECT_EQ(desktop.Fallback().Posted()[0].title, "Title");
}

// GetParam in the fixture returns one of these two values, which picks the push service and the
// way of publishing.
INSTANTIATE_TEST_SUITE_P(Clients, PushTest, ::testing::Values(Adapter::InProcess, Adapter::Http),
                         AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
