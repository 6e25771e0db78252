/*
 * Checks how a picture's file name is formed and when the capture key takes effect, using a hook
 * that records paths in place of a real capture.
 */
#include "apps/tavrin/screen_shot_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace {

// The hour alone goes without a leading zero: 9:05:07 gives 90507, while 21:40:00 gives the six
// digits 214000.
TEST(ScreenShotManager, NamesTheFileAfterTheLocalTimeWithTheHourUnpadded) {
    EXPECT_EQ(ScreenShotManager::FileName(2024, 3, 3, 9, 5, 7), "Screenshot_20240303_90507.png");
    EXPECT_EQ(ScreenShotManager::FileName(2026, 12, 23, 21, 40, 0), "Screenshot_20261223_214000.png");
}

TEST(ScreenShotManager, TheCKeyCapturesAtTheEndOfTheFrameIntoTheFolder) {
    Engine::World world({.seed = 1, .quietLog = true});
    world.GetLog().KeepHistory(20);
    Engine::World::Scope scope(world);
    std::vector<std::string> captured;
    auto* manager = world.CreateObject("ScreenShotManager")->AddComponent<ScreenShotManager>();
    manager->SetUp("/tmp/shots", [&captured](const std::string& path) {
        captured.push_back(path);
        return std::string();
    });
    world.Tick(1.0 / 60);
    EXPECT_TRUE(world.GetLog().Contains("/tmp/shots")) << "the folder is logged on the first frame";
    // The key press only requests a picture during Tick; the hook runs in EndOfFrame, when the
    // frame is complete.
    world.GetInput().PressKey(Engine::KeyOf('c'));
    world.Tick(1.0 / 60);
    EXPECT_TRUE(captured.empty()) << "not before the frame has been drawn";
    world.EndOfFrame();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].rfind("/tmp/shots/Screenshot_", 0), 0u) << captured[0];
    EXPECT_TRUE(world.GetLog().Contains("Screen Shot Captured"));
}

}  // namespace
