/*
 * Puts computer-controlled seats at a table run by the fixture's banker, first sampling the bets
 * they would choose and then letting them play a round unaided. MakeAi attaches a controller to a
 * seat, and StartGame has to follow it so that the round finds the seat already controlled.
 */
#include <gtest/gtest.h>

#include "table/ai_player_controller.h"
#include "table/table_fixture.h"

namespace {

using namespace TableTesting;

class AiTest : public TableFixture {
  protected:
    Tavrin::AIPlayerController* MakeAi(Tavrin::Player* seat) {
        auto* ai = seat->GetGameObject().AddComponent<Tavrin::AIPlayerController>();
        seat->SetController(ai);
        return ai;
    }
};

TEST_F(AiTest, BetsWholeMinimumBetsWithinTheBankersCapacityAndItsOwnBalance) {
    auto* bank = AddSeat(0, 10000);
    auto* rich = AddSeat(1, 100000);
    auto* poor = AddSeat(2, 250);
    auto* richAi = MakeAi(rich);
    auto* poorAi = MakeAi(poor);
    banker->SetNextDeck({});
    ASSERT_TRUE(banker->StartGame(bank, {rich, poor}));
    // Both controllers are switched off before ChooseBet is sampled by hand. No frame runs inside
    // the loop, so balances and limits stay the same for all 500 draws.
    richAi->SetActive(false);
    poorAi->SetActive(false);
    int big = 0;
    for (int i = 0; i < 500; ++i) {
        const int bet = richAi->ChooseBet();  // cap 10000 / 2 = 5000: 100 to 4900
        EXPECT_EQ(bet % 100, 0);
        EXPECT_GE(bet, 100);
        EXPECT_LE(bet, 4900);
        if (bet > 100)
            ++big;
        const int small = poorAi->ChooseBet();
        EXPECT_TRUE(small == 100 || small == 200) << small;
    }
    // Seven in ten of 500 is about 350, so a bound of 250 leaves room for random variation.
    EXPECT_GT(big, 250) << "a seat with ample chips bets big about seven times in ten";
}

TEST_F(AiTest, PlaysAWholeRoundOnItsOwnAndItsRoutineEndsWithItsTurn) {
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 3000);
    auto* p2 = AddSeat(2, 3000);
    MakeAi(bank);
    auto* ai1 = MakeAi(p1);
    auto* ai2 = MakeAi(p2);
    ASSERT_TRUE(banker->StartGame(bank, {p1, p2}));
    // The test itself never bets, draws or stands; the three controllers must finish the round
    // within this simulated time.
    Run(200);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(p1->BetResult().has_value());
    EXPECT_TRUE(p2->BetResult().has_value());
    EXPECT_FALSE(ai1->Active());
    EXPECT_FALSE(ai2->Active());
    EXPECT_EQ(ai1->RunningTaskCount(), 0u);
    EXPECT_EQ(Total({bank, p1, p2}), 16000);
}

}  // namespace
