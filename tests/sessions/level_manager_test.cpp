/*
 * Tests the countdown that starts a game, the lookup of the own player and the record of the game
 * to load. A level manager that only counts its starts runs in a headless world, and FastForward
 * moves that world's time. The number of starts then shows whether a countdown ran out, was
 * replaced or was stopped.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager.h"

namespace {

class CountingLevelManager : public Tavrin::LevelManager {
  public:
    void StartTheGame() override { ++starts; }
    int starts = 0;
};

class LevelManagerTest : public ::testing::Test {
  protected:
    // Runs after world and scope are built, in their declared order, so the world is already in
    // scope when the object is made.
    LevelManagerTest() { level = world.CreateObject("Level")->AddComponent<CountingLevelManager>(); }
    Engine::World world{{.seed = 3, .quietLog = true}};
    Engine::World::Scope scope{world};
    CountingLevelManager* level;
};

TEST_F(LevelManagerTest, TheCountdownFallsToZeroAndStartsTheGameOnce) {
    level->StartGameStarterCounter(5);
    EXPECT_EQ(level->CurrentState(), Tavrin::LevelManager::State::Starting);
    world.FastForward(2.5, 0.1);
    // The tolerance is just over one frame of 0.1.
    EXPECT_NEAR(level->TimeLeftToRestart(), 2.5f, 0.11f);
    world.FastForward(2.6, 0.7);  // frames longer than the time left
    // Compared exactly: a frame that overshoots the end must leave zero, not a negative time.
    EXPECT_EQ(level->TimeLeftToRestart(), 0.0f);
    EXPECT_EQ(level->starts, 1);
    world.FastForward(10, 0.5);
    EXPECT_EQ(level->starts, 1);
}

TEST_F(LevelManagerTest, ANewCountdownReplacesTheRunningOneAndStoppingCallsNothing) {
    level->StartGameStarterCounter(5);
    world.FastForward(3, 0.1);
    level->StartGameStarterCounter(5);
    world.FastForward(4, 0.1);
    // Seven seconds after the first start, when that countdown would have ended at five; the
    // second has run for four.
    EXPECT_EQ(level->starts, 0) << "the first countdown no longer runs";
    world.FastForward(1.5, 0.1);
    EXPECT_EQ(level->starts, 1);

    level->StartGameStarterCounter(5);
    world.FastForward(1, 0.1);
    level->StopGameStarterCounter();
    EXPECT_EQ(level->CurrentState(), Tavrin::LevelManager::State::Waiting);
    world.FastForward(10, 0.5);
    EXPECT_EQ(level->starts, 1);
}

TEST_F(LevelManagerTest, MyPlayerWithoutSeatsIsNone) {
    EXPECT_EQ(level->MyPlayer(), nullptr);
}

// An index that was never set must read back as unset, not as zero. Loading also switches the
// scene.
TEST(GameManagerTest, TheRecordReadsBackWhole) {
    Engine::World world{{.seed = 3, .quietLog = true}};
    Engine::World::Scope scope(world);
    Tavrin::LoadGameData data;
    data.MultiPlayer = true;
    data.RoomInfoId = "room_2";
    Tavrin::GameManager::LoadTheGame(data);
    EXPECT_EQ(Tavrin::GameManager::LoadGameData(), data);
    EXPECT_FALSE(Tavrin::GameManager::LoadGameData().ExpectIndex.has_value());
    EXPECT_TRUE(Tavrin::GameManager::MultiPlayer());
    EXPECT_EQ(Tavrin::GameManager::RoomInfo(), "room_2");
    EXPECT_EQ(world.ActiveScene(), "Main");
}

}  // namespace
