// The in-game toast: a local notification reaches it through the in-game notifications, a newer
// one replaces the text and gets its own full time.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/world.h"
#include "platform/notifications/toast_notifications.h"
#include "social/toast_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace {

TEST(ToastPanelTest, ANotificationShowsAndANewerOneKeepsItUpForItsOwnTime) {
    Engine::World world;
    world.GetLog().SetQuiet(true);
    Engine::World::Scope scope(world);
    auto toasts = std::make_shared<Notifications::ToastNotifications>(world.GetLog());
    world.SetService<Notifications::LocalNotifications>(toasts);
    ToastPanel* panel = BuildToastPanel(*BuildSharedUI(world));
    auto run = [&](double seconds) {
        for (int i = 0; i < seconds * 60; ++i)
            world.Tick(1.0 / 60);
    };
    toasts->Send({.title = "Chips", .text = "Your bonus is ready"});
    run(3);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);
    EXPECT_EQ(panel->Text(), "Chips: Your bonus is ready");
    toasts->Send({.title = "", .text = "Second"});
    run(2);
    EXPECT_TRUE(panel->Showing()) << "the first toast's timer does not close the second";
    EXPECT_EQ(panel->Text(), "Second");
    run(3);
    EXPECT_FALSE(panel->Showing());
}

}  // namespace
