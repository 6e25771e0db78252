/*
 * Plays rounds at a table of one human and four computer seats in simulated time, and checks the
 * seating, who holds the bank, and when rounds start, follow each other or stop. The fixture loads
 * the room, then counts the banker's start and completion events and the level's table-over event.
 * The tests advance the clock with RunUntil until a counter or state changes, then compare. The
 * bank cases write chip balances during the restart countdown, so that the next start has to act
 * on them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backend/resource_manager.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "sessions/level_manager.h"
#include "sessions/table_scene.h"
#include "table/banker.h"
#include "table/player.h"

namespace {

using State = Tavrin::LevelManager::State;

class SinglePlayerTableTest : public ::testing::Test {
  protected:
    SinglePlayerTableTest() {
        world.GetLog().KeepHistory(200);
        Tavrin::TableScene::Register(world);
        Tavrin::GameManager::LoadTheGame("room_1");  // 5000 chips, minimum bet 100
        // This tick leaves the level in Playing with its first round counted, but GameStarted is
        // raised later, so the subscriptions below still catch the first start.
        world.Tick(0.01);
        level = Tavrin::LevelManager::Instance(world);
        banker = Tavrin::Banker::Instance(world);
        started = banker->GameStarted.Subscribe([this] { ++starts; });
        completed = banker->GameCompleted.Subscribe([this] { ++completions; });
        over = level->TableOver.Subscribe([this] { ++overs; });
    }

    // The limit is in seconds of the world's clock, not real time. The condition is tested before
    // the first step and once more at the end, so one already met costs no time and one met just
    // at the limit still counts.
    bool RunUntil(const std::function<bool()>& done, double limit = 2000) {
        const double end = world.GetClock().Time() + limit;
        while (!done() && world.GetClock().Time() < end)
            world.AdvanceToNextWake(0.01, 1.0);
        return done();
    }

    Tavrin::Player* Seat(int i) { return level->Players()[static_cast<std::size_t>(i)]; }

    Engine::World world{{.seed = 21, .quietLog = true}};
    // Stands after the world and before the subscriptions because members are destroyed in
    // reverse: the subscriptions go first, then the scope, while the world still exists.
    Engine::World::Scope scope{world};
    Tavrin::LevelManager* level = nullptr;
    Tavrin::Banker* banker = nullptr;
    Engine::Subscription started, completed, over;
    int starts = 0, completions = 0, overs = 0;
};

TEST_F(SinglePlayerTableTest, SeatsTheHumanAndFourComputerSeatsAndStartsAtOnce) {
    ASSERT_EQ(level->Players().size(), 5u);
    EXPECT_EQ(Seat(0)->PlayerName(), "You");
    EXPECT_TRUE(Seat(0)->LocalPlayer());
    EXPECT_EQ(Seat(0)->AvatarUrl(), ResourceManager::AvatarUrl());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Seat(i)->Id(), i);
        EXPECT_EQ(Seat(i)->Index(), i);
        EXPECT_EQ(Seat(i)->PlayerBalance(), 5000);
        if (i > 0) {
            EXPECT_EQ(Seat(i)->PlayerName(), "AI - " + std::to_string(i));
            EXPECT_NE(Seat(i)->AvatarUrl(), Seat(0)->AvatarUrl()) << "built-in avatars are left to go round";
            for (int j = 1; j < i; ++j)
                EXPECT_NE(Seat(i)->AvatarUrl(), Seat(j)->AvatarUrl());
        }
    }
    EXPECT_EQ(level->CurrentState(), State::Playing);
    EXPECT_EQ(level->GameCount(), 1);
    EXPECT_EQ(level->CurrentBankerGameCount(), 1);
    ASSERT_TRUE(RunUntil([this] { return starts == 1; }));
}

// What the next start makes of the bank, set up during the restart countdown.
struct BankCase {
    const char* name;
    int bankerGameCount;
    int bankerBalance;
    int othersBalance;
    int expectedOffset;  // seats after the current banker; -1: the table stops
};

class BankPassingTest : public SinglePlayerTableTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankPassingTest, FollowsTheOneBankerRule) {
    const BankCase& c = GetParam();
    ASSERT_TRUE(RunUntil([this] { return completions == 1; }));
    ASSERT_TRUE(RunUntil([this] { return level->CurrentState() == State::Starting; }));
    // Seats are counted from whoever is banker after the first round, so the cases hold for any
    // starting seat.
    const int current = banker->PlayerId();
    level->SetCurrentBankerGameCount(c.bankerGameCount);
    for (int i = 0; i < 5; ++i)
        Seat(i)->SetPlayerBalance(i == current ? c.bankerBalance : c.othersBalance);

    if (c.expectedOffset < 0) {
        ASSERT_TRUE(RunUntil([this] { return overs == 1; }));
        EXPECT_EQ(level->CurrentState(), State::Over);
        EXPECT_TRUE(world.GetLog().Contains("Player Not Found Something went Wrong"));
        EXPECT_EQ(starts, 1);
        return;
    }
    ASSERT_TRUE(RunUntil([this] { return starts == 2; }));
    // Wraps round the table: with the banker in seat 4 and an offset of 1, (4 + 1) % 5 gives seat
    // 0.
    EXPECT_EQ(banker->PlayerId(), (current + c.expectedOffset) % 5);
    // A kept bank counts on, so 2 becomes 3; a new banker begins at 1.
    EXPECT_EQ(level->CurrentBankerGameCount(), c.expectedOffset == 0 ? c.bankerGameCount + 1 : 1);
    EXPECT_EQ(level->GameCount(), 2);
}

// The banker must cover the minimum bet of four others, 4 x 100 = 400 chips: 350 passes the bank
// on and 450 keeps it. With 150 in every seat nobody qualifies and the table stops.
const BankCase BANK_CASES[] = {
    {"keeps_the_bank_for_three_rounds", 2, 5000, 5000, 0},
    {"passes_after_its_third_round", 3, 5000, 5000, 1},
    {"passes_when_it_cannot_cover_every_minimum_bet", 1, 350, 5000, 1},
    {"keeps_it_when_it_covers_the_other_four", 1, 450, 5000, 0},
    {"nobody_can_hold_the_bank", 1, 150, 150, -1},
};

INSTANTIATE_TEST_SUITE_P(Bank, BankPassingTest, ::testing::ValuesIn(BANK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SinglePlayerTableTest, TheHumanOutOfChipsEndsTheTableWithoutACountdown) {
    ASSERT_TRUE(RunUntil([this] { return completions == 1; }));
    Seat(0)->SetPlayerBalance(0);
    ASSERT_TRUE(RunUntil([this] { return overs == 1; }, 30));
    EXPECT_EQ(Seat(0)->Status(), Tavrin::PlayerStatus::GameOver);
    EXPECT_EQ(level->CurrentState(), State::Over);
    // Far longer than the 12 s a normal restart takes, so a countdown still running would have
    // raised a second start by now.
    world.FastForward(60, 0.5);
    EXPECT_EQ(starts, 1);
}

TEST_F(SinglePlayerTableTest, RoundsFollowEachOtherWithTheRestartCountdown) {
    ASSERT_TRUE(RunUntil([this] { return completions == 1; }));
    const double completedAt = world.GetClock().Time();
    ASSERT_TRUE(RunUntil([this] { return level->CurrentState() == State::Starting; }));
    EXPECT_NEAR(world.GetClock().Time() - completedAt, 5.0, 0.05);
    EXPECT_GT(level->TimeLeftToRestart(), 4.9f);
    ASSERT_TRUE(RunUntil([this] { return starts == 2; }));
    EXPECT_NEAR(world.GetClock().Time() - completedAt, 12.0, 0.1) << "5 s of results, 5 s countdown, 2 s";
    ASSERT_TRUE(RunUntil([this] { return completions == 5; }, 5000));
    EXPECT_EQ(starts, 5);
}

}  // namespace
