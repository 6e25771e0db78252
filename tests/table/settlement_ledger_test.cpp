/*
 * Tests the betting and settlement rules on their own, without a world, seats or timers. The
 * ledger keeps the open bets and answers each settlement with results and a banker credit; the
 * small Chips model applies those answers to balances, so the tests can prove that chips are
 * neither created nor lost. Book supplies the same three bets as a starting point. Separate tables
 * cover which bets are refused, what each settlement moves and how two hands compare, and the last
 * test joins comparison and settlement.
 */
#include "table/settlement_ledger.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tavrin::BetResult;
using Tavrin::BetResultMethod;
using Tavrin::Result;
using Tavrin::SettlementLedger;
using Tavrin::Model::Card;
using Tavrin::Model::CardRank;
using Tavrin::Model::CardSuit;
using Tavrin::Model::JackHand;
using SeatResult = SettlementLedger::SeatResult;
using Catch = SettlementLedger::Catch;

// The balances of a banker and its players, moved the way the seats move them on the ledger's
// answers; the ledger itself only knows the bets.
struct Chips {
    int banker = 10000;
    std::map<int, int> players;

    // The player pays the bet and the banker pays whatever TakeBet returns, which is the matching
    // stake. Bets of 500, 300 and 200 therefore bring the banker from 10000 to 9000.
    void Bet(SettlementLedger& ledger, int id, int value) {
        players[id] -= value;
        banker -= ledger.TakeBet(id, value);
    }
    // Must be called once for each settlement, because it adds the payouts and the credit without
    // checking for repeats.
    void Apply(const SettlementLedger::Settlement& settled) {
        for (const auto& seat : settled.players)
            players[seat.playerId] += SettlementLedger::Payout(seat.result);
        banker += settled.bankerCredit;
    }
    // The sum of all balances plus both halves of each open bet. It has to stay constant through
    // bets and settlements alike.
    long long AtStake(const SettlementLedger& ledger) const {
        long long sum = banker + 2LL * ledger.TotalCurrentBet();
        for (const auto& [id, balance] : players)
            sum += balance;
        return sum;
    }
};

// Players 1, 2 and 3 bet 500, 300 and 200 from 2000 each against a banker holding 10000.
struct Book {
    SettlementLedger ledger;
    // The starting balances before any bet; the constructor below takes the stakes out of them.
    Chips chips{10000, {{1, 2000}, {2, 2000}, {3, 2000}}};
    Book() {
        chips.Bet(ledger, 1, 500);
        chips.Bet(ledger, 2, 300);
        chips.Bet(ledger, 3, 200);
    }
};

// With 9000 in hand and 1000 matched, the limit is still 10000. The players hold 1500, 1700 and
// 1800, so 9000 + 5000 + 2 x 1000 gives the 16000 that was there at the start.
TEST(SettlementLedgerTest, MatchedStakesLeaveTheBankersLimitWhereItWas) {
    Book book;
    EXPECT_EQ(book.chips.banker, 9000);
    EXPECT_EQ(book.ledger.TotalCurrentBet(), 1000);
    EXPECT_EQ(SettlementLedger::MaxTotalBet(book.chips.banker, book.ledger.TotalCurrentBet()), 10000);
    EXPECT_EQ(book.ledger.Bets().ToJson(),
              "{\"_playerAndBets\":[{\"playerId\":1,\"bet\":500},{\"playerId\":2,\"bet\":300},"
              "{\"playerId\":3,\"bet\":200}]}");
    EXPECT_EQ(book.chips.AtStake(book.ledger), 16000);
}

struct BetCase {
    const char* name;
    int value;
    int playerBalance;
    std::optional<int> bankerBalance;  // none: the banker seat has gone
    // The number of players among whom the banker's limit is shared out.
    int otherPlayers;
    const char* refusal;  // none: taken
};

class BetLimitTest : public ::testing::TestWithParam<BetCase> {};

// Against a book where seat 1 has bet 500 already: the banker then holds 9500 of 10000.
TEST_P(BetLimitTest, RefusesOnlyWhatTheRulesRefuse) {
    // Seat 7, which has no bet yet, asks for the bet under test.
    const BetCase& c = GetParam();
    SettlementLedger ledger;
    ledger.TakeBet(1, 500);
    const SettlementLedger::BetLimits limits{100, c.bankerBalance, c.otherPlayers};
    const char* refusal = ledger.RefusalOf(7, c.value, c.playerBalance, limits);
    // RefusalOf returns null for an acceptable bet, and a std::string must not be built from null,
    // so both sides are mapped to a word first.
    EXPECT_EQ(std::string(refusal ? refusal : "taken"), std::string(c.refusal ? c.refusal : "taken"))
        << c.value;
    // This holds for every row, even the one without a banker, so the check for an earlier bet
    // comes before the check of the limits.
    EXPECT_STREQ(ledger.RefusalOf(1, 100, 5000, limits), "already bet") << "a seat bets once a round";
}

// The share is (9500 + 500) / 2 = 5000, so 5000 passes and 5001 does not. With 550 in hand and one
// player the share would be 1050, yet 600 is refused because the banker cannot match it. Zero
// other players are treated as one, which avoids a division by zero and allows 9000.
const BetCase BET_CASES[] = {
    {"within_the_share", 5000, 9000, 9500, 2, nullptr},
    {"at_the_minimum", 100, 9000, 9500, 2, nullptr},
    {"below_the_minimum", 99, 9000, 9500, 2, "out of the limits"},
    // (9500 + 500) / 2: the matched bet still counts towards the banker's limit.
    {"above_the_share", 5001, 9000, 9500, 2, "out of the limits"},
    {"more_than_the_banker_holds", 600, 9000, 550, 1, "out of the limits"},
    {"no_banker", 100, 9000, std::nullopt, 2, "out of the limits"},
    {"no_other_players_counts_as_one", 9000, 9000, 9500, 0, nullptr},
    {"an_overdrawn_seat", 100, -100, 9500, 2, "more than the seat holds"},
};

INSTANTIATE_TEST_SUITE_P(Stakes, BetLimitTest, ::testing::ValuesIn(BET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// One settlement and what the ledger must answer for it; none when it must move nothing.
struct Step {
    enum Kind { BankerWins, PlayersWin, Push } kind;
    // A banker win or a push settles only the first id, while a players' win settles the whole
    // list.
    std::vector<int> ids;
    BetResultMethod method;
    struct Answer {
        std::vector<SeatResult> players;
        BetResult banker;
        // The players whose bets make up the banker's result.
        std::vector<int> bankerWith;
        // Chips to hand back to the banker: twice the bet when it wins, the bet on a push, and
        // nothing when it loses.
        int bankerCredit;
    };
    std::optional<Answer> answer;
};

struct SettlementCase {
    const char* name;
    std::vector<Step> steps;
    int banker;
    std::map<int, int> players;
    // The sum of the bets that no step has settled.
    int openBets;
};

class SettlementTest : public ::testing::TestWithParam<SettlementCase> {};

// Runs the steps in order against one book, because later steps depend on which bets are still
// open. Each answer is compared first and then applied, and the total is checked after each step
// so that a failure points to the step that caused it.
TEST_P(SettlementTest, MovesTheChipsOfEachOutcomeOnceAndConservesThem) {
    const SettlementCase& c = GetParam();
    Book book;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        std::optional<SettlementLedger::Settlement> settled;
        switch (step.kind) {
            case Step::BankerWins:
                settled = book.ledger.BankerWins(step.ids.front(), step.method);
                break;
            case Step::PlayersWin:
                settled = book.ledger.PlayersWin(step.ids, step.method);
                break;
            case Step::Push:
                settled = book.ledger.Push(step.ids.front(), step.method);
                break;
        }
        // Stops the test on a mismatch, since the comparisons below would otherwise read an answer
        // that is not there.
        ASSERT_EQ(settled.has_value(), step.answer.has_value()) << "step " << i;
        if (!settled)
            continue;
        EXPECT_EQ(settled->players, step.answer->players) << "step " << i;
        EXPECT_EQ(settled->banker, step.answer->banker) << "step " << i;
        EXPECT_EQ(settled->bankerWith, step.answer->bankerWith) << "step " << i;
        EXPECT_EQ(settled->bankerCredit, step.answer->bankerCredit) << "step " << i;
        book.chips.Apply(*settled);
        EXPECT_EQ(book.chips.AtStake(book.ledger), 16000) << "step " << i;
    }
    EXPECT_EQ(book.chips.banker, c.banker);
    EXPECT_EQ(book.chips.players, c.players);
    // The running total and the sum over the list of bets must agree.
    EXPECT_EQ(book.ledger.TotalCurrentBet(), c.openBets);
    EXPECT_EQ(book.ledger.Bets().Total(), c.openBets);
}

using M = BetResultMethod;

// In the first case the banker starts at 9000 and receives 0, 600 and 200, which gives 9800.
// Player 1 goes from 1500 to 2500, player 2 stays at 1700 and player 3 gets its 200 back. Winners
// carry the method None, while the banker's loss names the real one. Where winners are listed as
// 3, 9, 3, 1, the second 3 and the 9 without a bet are skipped and the order given is kept.
const SettlementCase SETTLEMENTS[] = {
    {"a_win_a_loss_and_a_push",
     {{Step::PlayersWin,
       {1},
       M::Compare,
       {{{{1, {Result::Win, 500, M::None}}}, {Result::Lost, 0, M::Compare}, {1}, 0}}},
      {Step::BankerWins,
       {2},
       M::Compare,
       {{{{2, {Result::Lost, 0, M::Compare}}}, {Result::Win, 300, M::Compare}, {2}, 600}}},
      {Step::Push,
       {3},
       M::Compare,
       {{{{3, {Result::Push, 200, M::Compare}}}, {Result::Push, 200, M::Compare}, {3}, 200}}}},
     9800,
     {{1, 2500}, {2, 1700}, {3, 2000}},
     0},
    {"the_banker_booms_and_loses_to_all_at_once",
     {{Step::PlayersWin,
       {1, 2, 3},
       M::Boomed,
       {{{{1, {Result::Win, 500, M::None}},
          {2, {Result::Win, 300, M::None}},
          {3, {Result::Win, 200, M::None}}},
         {Result::Lost, 0, M::Boomed},
         {1, 2, 3},
         0}}}},
     9000,
     {{1, 2500}, {2, 2300}, {3, 2200}},
     0},
    {"a_settled_seat_moves_nothing_more",
     {{Step::BankerWins,
       {2},
       M::TimeOut,
       {{{{2, {Result::Lost, 0, M::TimeOut}}}, {Result::Win, 300, M::TimeOut}, {2}, 600}}},
      {Step::BankerWins, {2}, M::Compare, std::nullopt},
      {Step::Push, {2}, M::Compare, std::nullopt},
      {Step::PlayersWin, {2}, M::Compare, std::nullopt}},
     9600,
     {{1, 1500}, {2, 1700}, {3, 1800}},
     700},
    {"winners_count_once_and_only_with_a_bet",
     {{Step::PlayersWin,
       {3, 9, 3, 1},
       M::Compare,
       {{{{3, {Result::Win, 200, M::None}}, {1, {Result::Win, 500, M::None}}},
         {Result::Lost, 0, M::Compare},
         {3, 1},
         0}}},
      {Step::PlayersWin, {9}, M::Compare, std::nullopt},
      {Step::PlayersWin, {}, M::Compare, std::nullopt}},
     9000,
     {{1, 2500}, {2, 1700}, {3, 2200}},
     300},
    {"a_leaver_forfeits_and_a_stayer_is_paid_back",
     {{Step::BankerWins,
       {1},
       M::Disconnect,
       {{{{1, {Result::Lost, 0, M::Disconnect}}}, {Result::Win, 500, M::Disconnect}, {1}, 1000}}},
      {Step::Push,
       {2},
       M::None,
       {{{{2, {Result::Push, 300, M::None}}}, {Result::Push, 300, M::None}, {2}, 300}}}},
     10300,
     {{1, 1500}, {2, 2000}, {3, 1800}},
     200},
    {"two_busted_hands_push",
     {{Step::Push,
       {1},
       M::Boomed,
       {{{{1, {Result::Push, 500, M::Boomed}}}, {Result::Push, 500, M::Boomed}, {1}, 500}}}},
     9500,
     {{1, 2000}, {2, 1700}, {3, 1800}},
     500},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, SettlementTest, ::testing::ValuesIn(SETTLEMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Derived from the result alone: a win returns the stake and the same again, a push returns the
// stake, and a loss returns nothing.
TEST(SettlementLedgerTest, PaysEachSeatItsOwnResult) {
    EXPECT_EQ(SettlementLedger::Payout({Result::Win, 300, M::Compare}), 600);
    EXPECT_EQ(SettlementLedger::Payout({Result::Push, 300, M::Compare}), 300);
    EXPECT_EQ(SettlementLedger::Payout({Result::Lost, 0, M::Compare}), 0);
}

// The ids are passed as 3, 1, but the results follow the order of betting. Each is a win with the
// method Disconnect, so Payout turns 500 into 1000 and 200 into 400. No bets remain open
// afterwards.
TEST(SettlementLedgerTest, WhenTheBankerLeavesEveryPlayingBettorGetsTwiceTheBet) {
    Book book;
    const auto results = book.ledger.BankerLeft({3, 1});  // seat 2 sits the round out
    EXPECT_EQ(results, (std::vector<SeatResult>{{1, {Result::Win, 500, M::Disconnect}},
                                                {3, {Result::Win, 200, M::Disconnect}}}))
        << "in the order the bets were placed";
    EXPECT_EQ(book.ledger.TotalCurrentBet(), 0);
    EXPECT_EQ(book.ledger.Bets().ToJson(), "{\"_playerAndBets\":[]}");
}

// Takes the rank first and lets the suit default to spades, the reverse of the Card constructor's
// order.
Card C(CardRank rank, CardSuit suit = CardSuit::Spades) {
    return Card(suit, rank);
}

struct CatchCase {
    const char* name;
    std::vector<Card> player;
    std::vector<Card> banker;  // empty: the banker seat has gone
    // Stays empty when no comparison is possible, which is different from a push.
    std::optional<SettlementLedger::CatchOutcome> outcome;
};

class CatchTest : public ::testing::TestWithParam<CatchCase> {};

// An empty banker list is passed as a null pointer, so that a missing banker is not mistaken for a
// hand without cards.
TEST_P(CatchTest, ComparesOnePlayerWithTheBanker) {
    const CatchCase& c = GetParam();
    const JackHand player(c.player);
    const JackHand banker(c.banker);
    EXPECT_EQ(SettlementLedger::CatchOf(player, c.banker.empty() ? nullptr : &banker), c.outcome);
}

using R = CardRank;
using S = CardSuit;

// A bust is decided before the banker's hand is looked at: 26 loses to a busted 25, and also loses
// with no banker present. Points alone do not decide the rest, since five cards worth 19 beat 20
// and two aces beat ace and king.
const CatchCase CATCHES[] = {
    {"higher_wins",
     {C(R::Ten), C(R::Nine)},
     {C(R::Ten, S::Hearts), C(R::Seven)},
     {{Catch::PlayerWins, M::Compare}}},
    {"lower_loses",
     {C(R::Ten), C(R::Six)},
     {C(R::Ten, S::Hearts), C(R::Seven)},
     {{Catch::BankerWins, M::Compare}}},
    {"equal_pushes",
     {C(R::Ten), C(R::Eight)},
     {C(R::Ten, S::Hearts), C(R::Eight, S::Hearts)},
     {{Catch::Push, M::Compare}}},
    {"a_bust_loses_to_a_bust",
     {C(R::Ten), C(R::Six), C(R::King)},
     {C(R::Ten, S::Hearts), C(R::Five), C(R::King, S::Hearts)},
     {{Catch::BankerWins, M::Boomed}}},
    {"a_bust_loses_without_a_banker",
     {C(R::Ten), C(R::Six), C(R::King)},
     {},
     {{Catch::BankerWins, M::Boomed}}},
    {"no_banker_no_comparison", {C(R::Ten), C(R::Nine)}, {}, std::nullopt},
    {"five_cards_beat_twenty",
     {C(R::Two), C(R::Three), C(R::Four), C(R::Five), C(R::Five, S::Hearts)},
     {C(R::Ten, S::Hearts), C(R::King)},
     {{Catch::PlayerWins, M::Compare}}},
    {"two_aces_beat_ace_king",
     {C(R::Ace), C(R::Ace, S::Clubs)},
     {C(R::Ace, S::Hearts), C(R::King, S::Hearts)},
     {{Catch::PlayerWins, M::Compare}}},
    {"ace_nine_loses_to_ace_king",
     {C(R::Ace), C(R::Nine)},
     {C(R::Ace, S::Hearts), C(R::King, S::Hearts)},
     {{Catch::BankerWins, M::Compare}}},
};

INSTANTIATE_TEST_SUITE_P(CatchOne, CatchTest, ::testing::ValuesIn(CATCHES),
                         [](const auto& info) { return std::string(info.param.name); });

// Against the banker's 17 the hands are worth 19, 16 and 17, so one run covers a win, a loss and a
// push.
TEST(SettlementLedgerTest, CatchingAllSettlesEveryOpenBetAgainstTheBanker) {
    Book book;
    const JackHand banker{C(R::Ten, S::Hearts), C(R::Seven, S::Hearts)};
    const std::map<int, JackHand> hands{{1, {C(R::Ten), C(R::Nine)}},
                                        {2, {C(R::Ten, S::Clubs), C(R::Six)}},
                                        {3, {C(R::Ten, S::Diamonds), C(R::Seven)}}};
    for (const auto& [id, hand] : hands) {
        const auto caught = SettlementLedger::CatchOf(hand, &banker);
        ASSERT_TRUE(caught);
        std::optional<SettlementLedger::Settlement> settled;
        // CatchOf only judges the hands and changes no bets. The matching ledger call takes the
        // bet off the book and names the chips to move, and the method found by the comparison is
        // passed along.
        if (caught->outcome == Catch::BankerWins)
            settled = book.ledger.BankerWins(id, caught->method);
        else if (caught->outcome == Catch::PlayerWins)
            settled = book.ledger.PlayersWin({id}, caught->method);
        else
            settled = book.ledger.Push(id, caught->method);
        ASSERT_TRUE(settled) << id;
        book.chips.Apply(*settled);
    }
    EXPECT_EQ(book.ledger.TotalCurrentBet(), 0);
    // The 9000 left after matching, then nothing for the lost hand, twice 300 for the won one and
    // the 200 returned by the push.
    EXPECT_EQ(book.chips.banker, 9000 + 0 + 600 + 200);
    EXPECT_EQ(book.chips.players, (std::map<int, int>{{1, 2500}, {2, 1700}, {3, 2000}}));
}

}  // namespace
