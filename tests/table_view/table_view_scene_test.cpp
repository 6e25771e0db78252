/*
 * Plays the whole single-player table without pictures and checks that the views follow the game:
 * seats, toasts, pop-ups, flying chips and chat. SetUp loads the table with the computer playing
 * each seat, so rounds go on by themselves while a test ticks the world. Tests then wait for a
 * state, click through the HUD or call a seat's view directly. Leaving and restarting replace the
 * scene, so pointers into the old table must not be used after those steps.
 */
#include "table_view/table_view_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backend/resource_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager.h"
#include "sessions/table_scene.h"
#include "table/player.h"
#include "table_view/game_player_controller.h"
#include "table_view/player_adapter.h"
#include "table_view/player_adapter_manager.h"
#include "table_view/player_ui.h"
#include "table_view/single_player/game_over_panel.h"
#include "table_view/ui_manager.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"

namespace {

// The whole single-player table scene, headless (no pictures), with the computer on every seat.
class TableViewSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The history is kept because the first test searches it for the end of the round.
        world.GetLog().KeepHistory(2000);
        world.SetService<Engine::Audio>(std::make_shared<Engine::SilentAudio>());
        world.CreateObject("ResourceManager")->AddComponent<ResourceManager>();
        // A stub that counts its loads, so a test can tell one visit to the menu from several.
        world.RegisterScene("MainMenu", [this](Engine::World&) { ++menus; });
        Tavrin::TableScene::Register(
            world, [](Engine::World& w) { Tavrin::TableViewScene::Decorate(w, {.autoPlay = true}); });
        Tavrin::GameManager::LoadTheGame(ResourceManager::RoomInfos().front().Id());
        // LoadTheGame comes after the scenes are registered, and this frame lets the table come up
        // before the test body starts.
        world.Tick(1.0 / 60);
    }

    // Runs frames until the condition holds or the game time runs out.
    template <class Condition>
    bool RunUntil(Condition condition, double seconds) {
        // Tries the condition before each frame and once more at the limit. It may run many times,
        // so one with side effects, like the plate count below, is called once per frame.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            if (condition())
                return true;
            world.Tick(1.0 / 30);
        }
        return condition();
    }

    void Click(Engine::GameObject* object) {
        // Only this helper is left on null; the failure is recorded and the test continues.
        ASSERT_NE(object, nullptr);
        const Engine::Rect r = Engine::RectTransform::Of(*object)->WorldRect();
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
    }

    Engine::World world{{.seed = 21, .quietLog = true}};
    // Declared after the world it refers to, so that it is destroyed before it.
    Engine::World::Scope scope{world};
    int menus = 0;
};

TEST_F(TableViewSceneTest, EverySeatShowsInItsViewAndRoundsFollowWithTheCountdown) {
    auto* manager = Tavrin::PlayerAdapterManager::Instance(world);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->PlayerAdapters().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* adapter = manager->PlayerAdapters()[static_cast<std::size_t>(i)];
        ASSERT_NE(adapter->Player(), nullptr) << i;
        EXPECT_TRUE(adapter->Active()) << i;
        // Seat 0 is the local player even though the computer plays it; the others are numbered
        // from 1.
        EXPECT_EQ(adapter->Player()->PlayerName(), i == 0 ? std::string("You") : "AI - " + std::to_string(i));
        EXPECT_EQ(adapter->CurrentOrLastPlayerId(), i);
    }

    auto* level = Tavrin::LevelManager::Instance(world);
    auto* hud = Tavrin::UIManager::Instance(world);
    ASSERT_TRUE(level && hud);
    // A full round has to play out first, hence the generous 200 seconds of game time. The wait
    // ends as soon as the state changes.
    ASSERT_TRUE(RunUntil([&] { return level->CurrentState() == Tavrin::LevelManager::State::Starting; }, 200))
        << "the first round completes and the countdown starts";
    EXPECT_TRUE(world.GetLog().Contains("Complete Game"));
    world.Tick(1.0 / 30);
    EXPECT_TRUE(hud->ToastShowing());
    // Rounded up, so with 4.2 seconds left the toast says 5, and it does not reach 0 while time
    // remains.
    const int seconds = static_cast<int>(std::ceil(level->TimeLeftToRestart()));
    EXPECT_EQ(hud->ToastText(), "Next Game Starting in " + std::to_string(seconds));
    int emptyPlates = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Adds 1 for each frame in which the toast shows with no text, so even a single blank
            // frame during the countdown is caught.
            emptyPlates += hud->ToastShowing() && hud->ToastText().empty();
            return level->CurrentState() == Tavrin::LevelManager::State::Playing;
        },
        10));
    EXPECT_EQ(emptyPlates, 0) << "the countdown's plate never shows without a text";
    world.Tick(1.0 / 30);
    EXPECT_FALSE(hud->ToastShowing());
    EXPECT_EQ(level->GameCount(), 2);
}

TEST_F(TableViewSceneTest, LeavingAsksFirstAndYesGoesToTheMainMenu) {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_NE(popUp, nullptr);
    Engine::GameObject* hud = world.Find("HUD");
    ASSERT_NE(hud, nullptr);
    Engine::GameObject* menu = hud->FindChild("SinglePlayerMainMenuPanel");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->ActiveSelf()) << "the in-table menu is up from the start";
    Click(menu->FindChild("LeaveButton"));
    ASSERT_TRUE(popUp->Showing());
    EXPECT_EQ(popUp->MViewModel().Title, "Are you Sure?");
    EXPECT_EQ(popUp->MViewModel().Message, "You want to Leave the Game?");
    world.FastForward(0.5);
    // The buttons are in the order No, Yes. After No the table must still be the active scene, and
    // the same menu object is clicked again.
    Click(&popUp->Buttons()[0]->GetGameObject());  // No
    world.FastForward(0.5);
    EXPECT_EQ(world.ActiveScene(), "Main");
    Click(menu->FindChild("LeaveButton"));
    world.FastForward(0.5);
    Click(&popUp->Buttons()[1]->GetGameObject());  // Yes
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "MainMenu");
    // One load in total: No did not go to the menu, and Yes went there just once.
    EXPECT_EQ(menus, 1);
}

TEST_F(TableViewSceneTest, BothAnswersOfTheLeaveQuestionLookReadyToPress) {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_NE(popUp, nullptr);
    Click(world.Find("HUD")->FindChild("SinglePlayerMainMenuPanel")->FindChild("LeaveButton"));
    ASSERT_TRUE(popUp->Showing());
    // Reads the colour of a button's own image, which is where dimming would show.
    auto face = [&](std::size_t i) {
        return popUp->Buttons()[i]->GetGameObject().GetComponent<Engine::Image>()->color;
    };
    EXPECT_EQ(face(0), face(1)) << "no answer dimmed";
    EXPECT_EQ(face(1), PopUpPanel::ViewModel::Button::NORMAL_COLOR);
}

TEST_F(TableViewSceneTest, TheGameOverPanelShowsOnceWhenTheLocalSeatIsOut) {
    auto* level = Tavrin::LevelManager::Instance(world);
    // The local seat is not there at once, so its status can only be set after this wait.
    ASSERT_TRUE(RunUntil([&] { return level->MyPlayer() != nullptr; }, 5));
    auto* gameOver = Tavrin::UIManager::Instance(world)->SinglePlayerGameOverPanel();
    ASSERT_NE(gameOver, nullptr);
    Engine::GameObject* panel = &gameOver->GetGameObject();
    EXPECT_FALSE(panel->ActiveSelf());
    // Set directly instead of playing until the chips run out. The panel has to notice the status
    // by itself in the frames that follow.
    level->MyPlayer()->SetStatus(Tavrin::PlayerStatus::GameOver);
    world.FastForward(1);  // the check holds every frame; the panel is shown once, not again
    EXPECT_TRUE(panel->ActiveSelf());
    auto* ui = Tavrin::PlayerAdapterManager::Instance(world)
                   ->PlayerAdapters()[0]
                   ->GetGameObject()
                   .GetComponent<Tavrin::PlayerUI>();
    // The seat's view fades as well when its player is out.
    EXPECT_FLOAT_EQ(ui->Opacity(), 0.4f);
    Click(panel->FindChild("Window")->FindChild("ExitButton"));
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "MainMenu");
}

}  // namespace

namespace {

TEST_F(TableViewSceneTest, ABetOfThreePiecesLeavesATenthApartAndShowsThePileOnLanding) {
    auto* adapter = Tavrin::PlayerAdapterManager::Instance(world)->PlayerAdapters()[2];
    Engine::GameObject& pile = adapter->TargetChip()->GetGameObject();
    ASSERT_FALSE(pile.ActiveSelf());
    adapter->BetChips(3);
    EXPECT_EQ(adapter->FlyingChips(), 1) << "the first piece leaves at once";
    // Steps of 0.01 are fine enough to separate pieces that leave a tenth apart. At 0.15 the
    // second piece has left, at 0.1, and the third is still to come at 0.2.
    world.FastForward(0.15, 0.01);
    EXPECT_EQ(adapter->FlyingChips(), 2);
    EXPECT_FALSE(pile.ActiveSelf());
    world.FastForward(0.3, 0.01);  // 0.45 s: the first has landed
    EXPECT_TRUE(pile.ActiveSelf());
    // All three have left by now and one has landed. The second, which left at 0.1, is still
    // flying at 0.45, so a flight takes longer than 0.35 seconds.
    EXPECT_EQ(adapter->FlyingChips(), 2);
    world.FastForward(0.5, 0.01);
    EXPECT_EQ(adapter->FlyingChips(), 0) << "every piece is gone once it has landed";

    adapter->BetChips(5);
    // Hidden right after the call, with one piece in the air and four still waiting to leave.
    adapter->SetActive(false);
    EXPECT_EQ(adapter->FlyingChips(), 0) << "the flights stop with their view";
}

}  // namespace

namespace {

TEST_F(TableViewSceneTest, RestartReloadsTheTableWithFreshSeats) {
    // Lets play get going first, so that the restart has a used table to replace.
    world.FastForward(8);
    auto* before = Tavrin::GamePlayerController::Instance(world);
    ASSERT_NE(before, nullptr);
    Engine::GameObject* menu = world.Find("HUD")->FindChild("SinglePlayerMainMenuPanel");
    Click(menu->FindChild("RestartButton"));
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    ASSERT_TRUE(popUp->Showing());
    EXPECT_EQ(popUp->MViewModel().Message, "You want to restart the game?");
    world.FastForward(0.5);
    Click(&popUp->Buttons()[1]->GetGameObject());
    world.Tick(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "Main");
    auto* after = Tavrin::GamePlayerController::Instance(world);
    ASSERT_NE(after, nullptr);
    // The old panel went with the old scene; its address is only compared here, never followed.
    EXPECT_NE(after, before);
    auto* level = Tavrin::LevelManager::Instance(world);
    ASSERT_TRUE(RunUntil([&] { return level->MyPlayer() != nullptr; }, 5));
    // The new seat starts with the room's chips again, whatever the old one had won or lost, and
    // it answers to the new panel.
    EXPECT_EQ(level->MyPlayer()->PlayerBalance(), ResourceManager::RoomInfos().front().Chips());
    EXPECT_EQ(level->MyPlayer()->Controller(), after);
}

}  // namespace

namespace {

TEST_F(TableViewSceneTest, AChatLineShowsInTheBubbleForTenSecondsAndANewOneReplacesIt) {
    // The view is taken from the table's list, but the line is sent by the seat it shows, so the
    // path from seat to bubble is tested too.
    auto* adapter = Tavrin::PlayerAdapterManager::Instance(world)->PlayerAdapters()[3];
    auto* ui = adapter->GetGameObject().GetComponent<Tavrin::PlayerUI>();
    ASSERT_TRUE(adapter->Player() && ui);
    adapter->Player()->SendChatMessage("Good luck!");
    world.FastForward(0.2);
    EXPECT_TRUE(ui->ChatShowing());
    EXPECT_EQ(ui->ChatText(), "Good luck!");
    world.FastForward(6);
    adapter->Player()->SendChatMessage("Nice hand");
    world.FastForward(0.2);
    EXPECT_EQ(ui->ChatText(), "Nice hand");
    // Now 8.2 seconds after the second line and 14.4 after the first. A timer left over from the
    // first line would have closed the bubble already.
    world.FastForward(8);
    EXPECT_TRUE(ui->ChatShowing()) << "ten seconds from the second line";
    // This makes 10.7 seconds since the second line, just past its time.
    world.FastForward(2.5);
    EXPECT_FALSE(ui->ChatShowing());
}

}  // namespace
