/*
 * Builds the home screen in a world without a server and clicks its buttons by position, then
 * looks at the results: the active scene, the data handed to the table and the stored sound
 * preference. SetUp prepares the services before loading the scene, and ClickOn finds a button by
 * its path and passes its middle to ClickAt.
 */
#include <gtest/gtest.h>

#include "apps/tavrin/main_menu_scene.h"
#include "backend/resource_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

using Engine::World;

class MainMenuSceneTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    World::Scope scope{world};
    std::shared_ptr<Engine::SilentAudio> audio = std::make_shared<Engine::SilentAudio>();

    void SetUp() override {
        // Binds the switch to its preference with sound off as the default, so the sound test
        // starts from a known state.
        audio->BindPreference(world.Prefs(), "SoundEnabled", false);
        world.SetService<Engine::Audio>(audio);
        world.Prefs().SetInt("FirstTime", 0);  // not the first run: no log-in choice over the buttons
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        world.LoadScene("MainMenu");
        world.Tick(1.0 / 60);
    }
    void ClickOn(const std::string& path) {
        Engine::GameObject* o = world.Find("MainMenu");
        if (o)
            o = o->FindChild(path);
        // A fatal assertion leaves just this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(o, nullptr) << path;
        const Engine::Rect r = Engine::RectTransform::Of(*o)->WorldRect();
        ClickAt(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Press and release fall in separate frames, so the button sees both halves of a click.
    void ClickAt(float x, float y) {
        world.GetInput().PressPointer(x, y);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(x, y);
        world.Tick(1.0 / 60);
    }
};

TEST_F(MainMenuSceneTest, PlayOpensTheSinglePlayerTableOfTheFirstTableKind) {
    int tables = 0;
    // Counts how often the table scene is built, so a double load would show as 2.
    world.RegisterScene("Main", [&tables](World&) { ++tables; });
    ClickOn("SinglePlayerButton");
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "Main");
    EXPECT_EQ(tables, 1);
    const Tavrin::LoadGameData data = Tavrin::GameManager::LoadGameData();
    EXPECT_FALSE(data.MultiPlayer);
    ASSERT_FALSE(ResourceManager::RoomInfos().empty());
    EXPECT_EQ(data.RoomInfoId, ResourceManager::RoomInfos().front().Id());
}

// Clicks twice to cover both directions, with the stored value going to 1 and back to 0.
TEST_F(MainMenuSceneTest, TheSoundSwitchIsKeptInThePreferences) {
    EXPECT_FALSE(audio->Enabled());
    ClickOn("SoundToggle");
    EXPECT_TRUE(audio->Enabled());
    EXPECT_EQ(world.Prefs().GetInt("SoundEnabled"), 1);
    EXPECT_EQ(audio->LastPlayed(), "Click");
    ClickOn("SoundToggle");
    EXPECT_FALSE(audio->Enabled());
    EXPECT_EQ(world.Prefs().GetInt("SoundEnabled"), 0);
}

}  // namespace
