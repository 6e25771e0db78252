/*
 * Plays rounds through the banker engine and checks the phase, the results and the chips at each
 * stop. Simulated time drives everything: a test seats players, starts a round with a stacked
 * deck, places bets, and then calls Run so that windows, pauses and turns can pass. The engine,
 * the seats and the completion counter live in the shared fixture, so the order of calls matters:
 * bets go in before the first turn is awaited, and a seat acts only in its own turn. Most checks
 * rest on chip conservation, where the banker matches each accepted bet and a win pays the player
 * twice the bet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/bet_result.h"
#include "table/table_fixture.h"

namespace {

using namespace TableTesting;
using Tavrin::BetResult;
using Tavrin::BetResultMethod;
using Tavrin::GamePlayStatus;
using Tavrin::PlayerRoundStatus;
using Tavrin::Result;

using R = CardRank;
using S = CardSuit;

// Traces one round from bets to completion. The deck gives p1 10 + 6, p2 10 + 8 and the banker 10
// + 7; p1 then draws a 3 for 19. Bets of 200 and 300 leave the players with 800 and 700, and
// winning returns 400 and 600, which gives 1200 and 1300.
TEST_F(TableFixture, AWholeRoundWithDrawAndStandChoicesSettlesEveryPlayerOnceAndConservesChips) {
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 1000);
    auto* p2 = AddSeat(2, 1000);
    const std::vector<Tavrin::Player*> all{bank, p1, p2};
    // Pass 1: p1, p2, banker; pass 2: the same; then p1's draw.
    StartRound(bank, {p1, p2},
               {C(R::Ten), C(R::Ten, S::Hearts), C(R::Ten, S::Clubs), C(R::Six), C(R::Eight), C(R::Seven),
                C(R::Three)});
    EXPECT_EQ(ControllerOf(p1)->activations, 1) << "the betting window switches the controller on";
    p1->Bet(200);
    EXPECT_EQ(banker->PlayStatus(), GamePlayStatus::Betting);
    p2->Bet(300);
    EXPECT_EQ(banker->PlayStatus(), GamePlayStatus::CardSplit) << "the last bet closes the window at once";
    // The banker puts up the same 500 as the players together. Its limit stays at 10000 because
    // the 500 already matched is added back to the 9500 it still holds.
    EXPECT_EQ(bank->PlayerBalance(), 9500);
    EXPECT_EQ(banker->TotalCurrentBet(), 500);
    EXPECT_EQ(banker->MaxTotalBet(), 10000);
    EXPECT_FALSE(ControllerOf(p1)->Active());

    RunToFirstTurn(3);
    ASSERT_EQ(banker->TurnPlayer(), p1);
    EXPECT_TRUE(ControllerOf(p1)->Active());
    // A draw out of turn must leave the hand as dealt. If it took a card, p2 would get the 3 meant
    // for p1 and the later totals would shift.
    p2->Draw();  // not p2's turn
    EXPECT_EQ(p2->Cards().size(), 2u);
    p1->Draw();
    EXPECT_EQ(p1->Points(), 19);
    p1->Stand();
    EXPECT_FALSE(ControllerOf(p1)->Active());
    Run(0.4);
    ASSERT_EQ(banker->TurnPlayer(), p2);
    p2->Stand();
    Run(0.4);
    ASSERT_EQ(banker->TurnPlayer(), bank);
    bank->CatchPlayer(p1);  // 19 against 17
    EXPECT_EQ(p1->BetResult(), (BetResult{Result::Win, 200, BetResultMethod::None}));
    // Catching one player settles only that bet; the round completes when the last open bet is
    // settled.
    EXPECT_EQ(completions, 0);
    bank->CatchAllPlayers();  // 18 against 17
    EXPECT_EQ(p2->BetResult(), (BetResult{Result::Win, 300, BetResultMethod::None}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(banker->PlayStatus(), GamePlayStatus::GameCompleted);
    EXPECT_EQ(p1->PlayerBalance(), 1200);
    EXPECT_EQ(p2->PlayerBalance(), 1300);
    EXPECT_EQ(bank->PlayerBalance(), 9500);
    EXPECT_EQ(Total(all), 12000);
    EXPECT_EQ(banker->CurrentPlayerAndBets().ToJson(), "{\"_playerAndBets\":[]}");
    EXPECT_EQ(bank->RoundStatus(), PlayerRoundStatus::Resulted);
    // A further minute gives leftover timers or routines the chance to raise completion a second
    // time.
    Run(60);
    EXPECT_EQ(completions, 1) << "GameCompleted is raised once";
}

// One player against the banker: dealt cards, what each side does, and the player's result.
struct Outcome {
    const char* name;
    std::vector<Card> deck;  // p c1, banker c1, p c2, banker c2, then draws in order
    const char* playerDoes;  // "stand", "draw", "draw-stand", "draw3", "nothing"
    const char* bankerDoes;  // "catch-all", "draw", "nothing"
    // For a win the chips are the stake of 500, not the 1000 paid out; a loss carries 0 and a push
    // carries the stake.
    BetResult expected;
    // The banker stands at 9500 once it has matched the bet. It stays there when the player wins,
    // rises to 10500 when it collects both stakes, and returns to 10000 on a push.
    int bankerEnds;  // banker balance after the round, from 10000 with a bet of 500
};

class OutcomeTest : public TableFixture, public ::testing::WithParamInterface<Outcome> {};

// Runs one player against the banker from a scripted deck. The bet of 500 comes first because it
// closes the betting window, and the player's action follows only when the first turn has been
// reached.
TEST_P(OutcomeTest, SettlesAsTheRulesSay) {
    const Outcome& c = GetParam();
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 2000);
    StartRound(bank, {p}, c.deck);
    p->Bet(500);
    RunToFirstTurn(2);
    const std::string does = c.playerDoes;
    if (does == "stand")
        p->Stand();
    if (does == "draw" || does == "draw-stand")
        p->Draw();
    if (does == "draw-stand")
        p->Stand();
    if (does == "draw3") {
        p->Draw();
        p->Draw();
        p->Draw();
    }
    // An idle player is given 15.5 seconds so that its turn expires. After an action, half a
    // second is enough for the turn to pass on.
    Run(does == "nothing" ? 15.5 : 0.5);
    // Some rounds are over by now, such as a special hand paid at once, and then there is no
    // banker turn to script.
    if (banker->TurnPlayer() == bank) {
        const std::string bankerDoes = c.bankerDoes;
        if (bankerDoes == "catch-all")
            bank->CatchAllPlayers();
        if (bankerDoes == "draw")
            bank->Draw();
        // Long enough for the banker's own turn to expire when it does nothing, which makes it
        // catch every player still open.
        Run(21);
    }
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(p->BetResult().has_value());
    EXPECT_EQ(*p->BetResult(), c.expected);
    EXPECT_EQ(bank->PlayerBalance(), c.bankerEnds);
    EXPECT_EQ(bank->PlayerBalance() + p->PlayerBalance(), 12000);
}

// Each row fixes one rule by its cards. Drawing a king on 10 + 6 busts at 26, while 2 + 3 + 4 + 5
// + 6 makes 20 with five cards and wins without waiting for the banker. Timing out at 14 loses
// outright, but at 17 the hand stands and loses only by comparison with the banker's 18. A winning
// player's result carries the method None, even where the hands were compared.
const Outcome OUTCOMES[] = {
    {"special_hand_paid_at_once",
     {C(R::Ace), C(R::Ten, S::Hearts), C(R::King), C(R::Seven, S::Hearts)},
     "nothing",
     "nothing",
     {Result::Win, 500, BetResultMethod::None},
     9500},
    {"bust_loses_when_caught",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Six), C(R::Seven, S::Hearts), C(R::King)},
     "draw",
     "catch-all",
     {Result::Lost, 0, BetResultMethod::Boomed},
     10500},
    {"time_out_at_14_loses",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Four), C(R::Seven, S::Hearts)},
     "nothing",
     "nothing",
     {Result::Lost, 0, BetResultMethod::TimeOut},
     10500},
    {"time_out_at_17_stands_and_is_compared",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Seven), C(R::Eight, S::Hearts)},
     "nothing",
     "nothing",
     {Result::Lost, 0, BetResultMethod::Compare},
     10500},
    {"equal_hands_push",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Eight), C(R::Eight, S::Hearts)},
     "stand",
     "catch-all",
     {Result::Push, 500, BetResultMethod::Compare},
     10000},
    {"banker_special_catches_all",
     {C(R::Ten), C(R::Ace, S::Hearts), C(R::Nine), C(R::Queen, S::Hearts)},
     "nothing",
     "nothing",
     {Result::Lost, 0, BetResultMethod::Compare},
     10500},
    {"two_aces_beat_the_banker_special",
     {C(R::Ace), C(R::Ace, S::Hearts), C(R::Ace, S::Clubs), C(R::King, S::Hearts)},
     "nothing",
     "nothing",
     {Result::Win, 500, BetResultMethod::None},
     9500},
    {"banker_boom_pays_every_player",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Eight), C(R::Six, S::Hearts), C(R::King, S::Hearts)},
     "stand",
     "draw",
     {Result::Win, 500, BetResultMethod::None},
     9500},
    {"five_cards_under_21_win_at_once",
     {C(R::Two), C(R::Ten, S::Hearts), C(R::Three), C(R::Nine, S::Hearts), C(R::Four), C(R::Five), C(R::Six)},
     "draw3",
     "nothing",
     {Result::Win, 500, BetResultMethod::None},
     9500},
    {"banker_time_out_catches_all",
     {C(R::Ten), C(R::Ten, S::Hearts), C(R::Nine), C(R::Seven, S::Hearts)},
     "stand",
     "nothing",
     {Result::Win, 500, BetResultMethod::None},
     9500},
};

// GoogleTest builds the test name from this string, so row names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Round, OutcomeTest, ::testing::ValuesIn(OUTCOMES),
                         [](const auto& info) { return std::string(info.param.name); });

// The first 15.5 seconds outlast the betting window and the rest lets the round complete. With no
// bet there is no hand to play, so the seat keeps its status and gets no cards.
TEST_F(TableFixture, ARoundWhereNobodyBetsCompletesWithoutDealing) {
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    StartRound(bank, {p}, {});
    Run(15.5 + 1.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(p->Status(), Tavrin::PlayerStatus::Available);
    EXPECT_TRUE(p->Cards().empty());
    EXPECT_FALSE(ControllerOf(p)->Active()) << "the controller goes off when the window times out";
}

// The second call swaps the roles of the seats. The banker id staying 0 therefore shows that the
// refused call changed nothing.
TEST_F(TableFixture, StartGameRefusesWhileARoundRuns) {
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    StartRound(bank, {p}, {});
    EXPECT_FALSE(banker->StartGame(p, {bank}));
    EXPECT_TRUE(world.GetLog().Contains("Start Game Refused"));
    EXPECT_EQ(banker->PlayerId(), 0);
}

// The pointer p1 must not be used after the destruction, so the forfeit is read from the other
// balances. The banker holds 9500 after matching both bets, collects 400 from the lost seat and
// gains nothing from p2, which gives 9900. Running 200 seconds lets the remaining turns expire
// without further input.
TEST_F(TableFixture, ASeatThatGoesMidRoundIsSettledNeverDereferenced) {
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 1000);
    auto* p2 = AddSeat(2, 1000);
    StartRound(bank, {p1, p2},
               {C(R::Ten), C(R::Ten, S::Hearts), C(R::Ten, S::Clubs), C(R::Six), C(R::Eight), C(R::Seven)});
    p1->Bet(200);
    p2->Bet(300);
    RunToFirstTurn(3);
    world.Destroy(&p1->GetGameObject());
    Run(200);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(banker->TotalCurrentBet(), 0);
    // The gone seat forfeits its 200; p2 (18) beats the banker (17) at the final catch.
    EXPECT_EQ(bank->PlayerBalance(), 9900);
    EXPECT_EQ(p2->PlayerBalance(), 1300);
}

// The routine's pauses end it once the round cannot go on.
TEST_F(TableFixture, TheBankerSeatGoingEndsTheRoundAsItsDepartureAtTheNextPause) {
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 1000);
    auto* p2 = AddSeat(2, 1000);
    StartRound(bank, {p1, p2}, {});
    p1->Bet(200);
    p2->Bet(300);
    // Both bets are in, but this is too short for the first card to be dealt, so the departure
    // falls into the pause before dealing.
    Run(0.1);
    world.Destroy(&bank->GetGameObject());
    Run(30);
    EXPECT_TRUE(world.GetLog().Contains("Banker Disconnected"));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(p1->PlayerBalance(), 1200) << "twice the bet back";
    EXPECT_EQ(p2->PlayerBalance(), 1300);
    EXPECT_TRUE(p1->Cards().empty()) << "nothing is dealt after the banker has gone";
}

// Disabling the engine stops the round where it is: no cards are dealt and completion is not
// raised, unlike when the banker seat leaves.
TEST_F(TableFixture, ADisabledEngineDealsNoMore) {
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    StartRound(bank, {p}, {});
    p->Bet(200);
    Run(0.1);
    banker->SetEnabled(false);
    Run(30);
    EXPECT_TRUE(p->Cards().empty());
    EXPECT_TRUE(bank->Cards().empty());
    EXPECT_EQ(completions, 0);
}

// Bets the engine must refuse; each refused bet goes back to the seat.
struct RefusedBet {
    const char* name;
    int bet;
    // Sets up the case in which the seat has a valid bet that the refusal must leave untouched.
    bool secondBet;    // the seat bets 200 first, then this
    bool afterWindow;  // the window has closed
    bool fromBanker;
};

class RefusedBetTest : public TableFixture, public ::testing::WithParamInterface<RefusedBet> {};

// A refused bet must leave three things as they were: the bettor's balance, the list of bets and
// the seat's own bet amount. The setup steps run before the balance is recorded, so an accepted
// first bet of 200 is not mistaken for a missing refund.
TEST_P(RefusedBetTest, IsRefundedAndAddsNoEntry) {
    const RefusedBet& c = GetParam();
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 3000);
    auto* p2 = AddSeat(2, 3000);
    StartRound(bank, {p1, p2}, {});
    int expectedEntries = 0;
    if (c.secondBet) {
        p1->Bet(200);
        expectedEntries = 1;
    }
    // Just past the betting window, in which nobody has bet in this case.
    if (c.afterWindow)
        Run(15.1);
    const auto before = p1->PlayerBalance();
    Tavrin::Player* bettor = c.fromBanker ? bank : p1;
    const auto bettorBefore = bettor->PlayerBalance();
    bettor->Bet(c.bet);
    EXPECT_EQ(bettor->PlayerBalance(), c.fromBanker ? bettorBefore : before);
    EXPECT_EQ(banker->CurrentPlayerAndBets().Count(), static_cast<std::size_t>(expectedEntries));
    EXPECT_EQ(p1->BetAmount(), c.secondBet ? 200 : 0);
    EXPECT_TRUE(world.GetLog().Contains("Bet Refused"));
    // An open bet counts twice because the player and the banker have both paid it in. After a
    // first bet of 200 the balances add up to 15600, and the 400 at stake makes 16000.
    EXPECT_EQ(Total({bank, p1, p2}) + 2LL * banker->TotalCurrentBet(), 16000);
}

// A bet of 3100 is under the banker's share of 5000 but over the seat's 3000, so the balance alone
// rules it out.
const RefusedBet REFUSED[] = {
    {"below_the_minimum", 50, false, false, false},
    // The banker holds 10000 for two players: 5000 each at most.
    {"above_what_the_banker_can_match", 5100, false, false, false},
    {"more_than_the_seat_holds", 3100, false, false, false},
    {"a_second_bet", 300, true, false, false},
    {"after_the_window", 200, false, true, false},
    {"from_the_banker_seat", 200, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Bets, RefusedBetTest, ::testing::ValuesIn(REFUSED),
                         [](const auto& info) { return std::string(info.param.name); });

// The hand goes 5, 7, 10 and ends with four cards, so neither 21 nor the five-card rule can end
// the turn early. Each wait of 12 seconds fits within one turn, while the 36 seconds together
// would not.
TEST_F(TableFixture, EachDrawRestartsTheTurnClock) {
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    StartRound(bank, {p},
               {C(R::Two), C(R::Ten, S::Hearts), C(R::Three), C(R::Seven, S::Hearts), C(R::Two, S::Hearts),
                C(R::Three, S::Hearts)});
    p->Bet(100);
    RunToFirstTurn(2);
    ASSERT_EQ(banker->TurnPlayer(), p);
    Run(12);
    p->Draw();
    Run(12);
    p->Draw();
    Run(12);
    EXPECT_EQ(banker->TurnPlayer(), p) << "36 seconds in, the turn still runs";
    EXPECT_FALSE(p->BetResult().has_value());
    EXPECT_LT(banker->TurnTimeElapsed(), 13.0f);
    // With the 12 seconds already waited this makes 15.5 since the last draw, which is past the
    // turn's limit.
    Run(3.5);
    ASSERT_TRUE(p->BetResult().has_value());
    EXPECT_EQ(p->BetResult()->resultMethod, BetResultMethod::TimeOut);
    EXPECT_FALSE(ControllerOf(p)->Active());
}

}  // namespace

namespace {

using namespace TableTesting;

// A seat view that fails once, in the middle of dealing.
class FailingView : public Tavrin::SeatPresenter {
  public:
    // Throws on the first call only, so that later refreshes of the same seat succeed and the
    // round can be wound up.
    void RefreshCards(const Tavrin::Player&, bool) override {
        if (!failed) {
            failed = true;
            throw std::runtime_error("view broke");
        }
    }
    bool failed = false;
};

// An exception thrown from a view must not leave chips at stake. Both bets and the banker's
// matching 500 go back, so all three seats end with the balances they started with, and completion
// is still raised once.
TEST_F(TableFixture, AnErrorInsideTheRoundIsLoggedPaysBackTheOpenBetsAndCompletesTheRoundOnce) {
    auto* bank = AddSeat(0, 10000);
    auto* p1 = AddSeat(1, 1000);
    auto* p2 = AddSeat(2, 1000);
    FailingView view;
    p2->SetPlayerAdapter(&view);
    StartRound(bank, {p1, p2}, {});
    p1->Bet(200);
    p2->Bet(300);
    Run(10);
    EXPECT_TRUE(view.failed);
    EXPECT_TRUE(world.GetLog().Contains("Frame task failed: view broke"));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(banker->PlayStatus(), Tavrin::GamePlayStatus::GameCompleted);
    EXPECT_EQ(p1->PlayerBalance(), 1000);
    EXPECT_EQ(p2->PlayerBalance(), 1000);
    EXPECT_EQ(bank->PlayerBalance(), 10000);
    // The view is a local object that is destroyed before the fixture's world, so the seat must
    // let go of the pointer first.
    p2->SetPlayerAdapter(nullptr);
    // The table goes on: the next round starts and runs.
    p1->ResetForNextGame();
    p2->ResetForNextGame();
    bank->ResetForNextGame();
    EXPECT_TRUE(banker->StartGame(bank, {p1, p2}));
}

// Cards are requested directly while the round is still waiting for bets, so none has left the
// deck yet. Of the 60 requests 52 succeed, and the last eight return false instead of reading
// beyond the deck.
TEST_F(TableFixture, DealingNeverRunsPastTheEndOfTheDeck) {
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    StartRound(bank, {p}, {});
    int dealt = 0;
    for (int i = 0; i < 60; ++i)
        dealt += banker->DeliverCard(*p) ? 1 : 0;
    EXPECT_EQ(dealt, 52);
    EXPECT_TRUE(world.GetLog().Contains("No Card Left"));
}

}  // namespace

namespace {

using namespace TableTesting;

// The offline service as seen with someone else in the room, counting turn timer updates.
class WatchedRooms : public Rooms::OfflineRooms {
  public:
    using OfflineRooms::OfflineRooms;
    // The count of two stands for this client and one other player.
    int PlayerCount() const override { return others ? 2 : 1; }
    // Counts the write and then passes it on, so the room behaves as it does without the counter.
    void SetRoomProperty(Rooms::Name key, Rooms::RoomValue value) override {
        if (key.text == "TurnTimeElapsed")
            ++timerWrites;
        OfflineRooms::SetRoomProperty(key, std::move(value));
    }
    bool others = false;
    int timerWrites = 0;
};

class TurnTimerTest : public TableFixture, public ::testing::WithParamInterface<bool> {};

// Compares the number of timer updates over one full betting window with and without a second
// player in the room. The fixture's banker is replaced because it was created on the earlier
// service.
TEST_P(TurnTimerTest, IsSentAboutTenTimesASecondOnlyWhenOthersWatch) {
    auto watched = std::make_shared<WatchedRooms>(world);
    watched->others = GetParam();
    // A fresh engine and seats on the watched service.
    world.Destroy(&banker->GetGameObject());
    world.Tick(0.01);
    rooms = watched;
    // The service is swapped before the new banker and the seats are created, so that they start
    // out on the watched one.
    world.SetService<Rooms::RoomService>(rooms);
    banker = world.CreateObject("Banker2")->AddComponent<Tavrin::Banker>();
    banker->SetMinBet(100);
    banker->SetTurnTimes(15, 20);
    auto* bank = AddSeat(0, 10000);
    auto* p = AddSeat(1, 1000);
    ASSERT_TRUE(banker->StartGame(bank, {p}));
    Run(1.05);
    // Writes made while the round was starting are dropped from the count.
    watched->timerWrites = 0;
    Run(15.2);  // nobody bets: the whole window runs out
    if (GetParam()) {
        // Ten updates a second over about 15 seconds give roughly 150, and the range allows for
        // frame timing at both ends.
        EXPECT_GE(watched->timerWrites, 120);
        EXPECT_LE(watched->timerWrites, 160);
    } else {
        EXPECT_LE(watched->timerWrites, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Round, TurnTimerTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "watched" : "alone"); });

}  // namespace
