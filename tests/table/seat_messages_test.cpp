/*
 * Checks the text forms in which results, bets and cards travel, and how a seat reacts to results,
 * cards and incoming messages. The JSON tests compare exact strings and then read them back,
 * because clients must agree on every character written while readers accept some variation. The
 * seat tests call a seat directly or feed its network object a message by hand, then look at the
 * balance, cards, status and result it holds.
 */
#include <gtest/gtest.h>

#include "platform/engine/json_utility.h"
#include "platform/rooms/network_object.h"
#include "rules/cards.h"
#include "table/bet_result.h"
#include "table/player_and_bets.h"
#include "table/table_fixture.h"
#include "table/wire_forms.h"

namespace {

using namespace TableTesting;
using Rooms::MessageInfo;
using Rooms::RoomValue;
using Tavrin::BetResult;
using Tavrin::BetResultMethod;
using Tavrin::Result;

// Pins both directions of the wire format. Enumerations travel as numbers, with Win as 0, Push as
// 2 and the method Compare as 2, so reordering their values would change what is sent.
TEST(WireFormsTest, ResultsAndBetListsHaveTheirExactJson) {
    EXPECT_EQ((BetResult{Result::Win, 500, BetResultMethod::Compare}).ToJson(),
              "{\"result\":0,\"chips\":500,\"resultMethod\":2}");
    Tavrin::PlayerAndBets bets;
    EXPECT_EQ(bets.ToJson(), "{\"_playerAndBets\":[]}");
    bets.AddPlayerBet(3, 500);
    bets.AddPlayerBet(7, 200);
    EXPECT_EQ(bets.ToJson(),
              "{\"_playerAndBets\":[{\"playerId\":3,\"bet\":500},{\"playerId\":7,\"bet\":200}]}");
    // The type's own writer and the general JSON writer must give the same text.
    EXPECT_EQ(bets.ToJson(), Engine::JsonUtility::ToJson(bets));
    EXPECT_EQ(bets.GetBetForPlayer(7), 200);
    // A player without an entry reads as a bet of 0, not as an error.
    EXPECT_EQ(bets.GetBetForPlayer(4), 0);
    bets.RemovePlayerBet(3);
    EXPECT_EQ(bets.Count(), 1u);
    EXPECT_EQ(Tavrin::PlayerAndBets::TryFromJson("")->Count(), 0u) << "an absent list is empty";
    // An id given as text makes the whole list unreadable, where an empty input is accepted as a
    // list without bets.
    EXPECT_FALSE(Tavrin::PlayerAndBets::TryFromJson("{\"_playerAndBets\":[{\"playerId\":\"x\"}]}"));

    // A negative amount and the less common enumeration values must survive the trip to text and
    // back.
    const BetResult result{Result::Push, -3, BetResultMethod::Disconnect};
    EXPECT_EQ(result.ToJson(), Engine::JsonUtility::ToJson(result));
    EXPECT_EQ(BetResult::TryFromJson(result.ToJson()), result);
    // Other spellings of the same value still read; values outside the enumerations do not.
    EXPECT_EQ(BetResult::TryFromJson("{ \"chips\": 5, \"result\": 2 }"),
              (BetResult{Result::Push, 5, BetResultMethod::None}));
    // The number 9 names no result, so the read fails instead of producing an invalid enumeration
    // value. The cut-off text below fails too.
    EXPECT_FALSE(BetResult::TryFromJson("{\"result\":9,\"chips\":5,\"resultMethod\":2}"));
    EXPECT_FALSE(BetResult::TryFromJson("{\"result\":0,"));

    const Tavrin::Cards cards{C(CardRank::Ace, CardSuit::Hearts), C(CardRank::Ten, CardSuit::Clubs)};
    EXPECT_EQ(Tavrin::WireForms::CardsJson(cards), cards.ToJson());
    EXPECT_EQ(Tavrin::WireForms::CardsJson(Tavrin::Cards{}), "{\"_cards\":[]}");
    EXPECT_EQ(Tavrin::WireForms::CardJson(cards[0]), cards[0].ToJson());
}

// A win of 300 pays 600, taking the seat from 3000 to 3600. The push that follows is ignored
// because a result is already held; after the reset clears it, the same push pays 300 and gives
// 3900.
TEST_F(TableFixture, ResultsPayOutOnceAndResetsMakeShortSeatsGameOver) {
    auto* seat = AddSeat(1, 3000);
    seat->ApplyResult({Result::Win, 300, BetResultMethod::Compare});
    EXPECT_EQ(seat->PlayerBalance(), 3600);
    seat->ApplyResult({Result::Push, 300, BetResultMethod::Compare});
    EXPECT_EQ(seat->PlayerBalance(), 3600) << "a second result in the round changes nothing";
    seat->ResetForNextGame();
    EXPECT_FALSE(seat->BetResult().has_value());
    seat->ApplyResult({Result::Push, 300, BetResultMethod::Compare});
    EXPECT_EQ(seat->PlayerBalance(), 3900);

    // A balance of 50 cannot cover a minimum bet, and the reset is where this is noticed. Topping
    // the seat up to 5000 afterwards does not bring it back.
    auto* poor = AddSeat(2, 50);
    poor->ResetForNextGame();
    EXPECT_EQ(poor->Status(), Tavrin::PlayerStatus::GameOver);
    poor->SetPlayerBalance(5000);
    poor->ResetForNextGame();
    EXPECT_EQ(poor->Status(), Tavrin::PlayerStatus::GameOver) << "game over is final";
}

// Two ways in which a seat stands without being told to: ace and king as the first two cards, and
// reaching exactly 21 while drawing, here 10 + 5 + 6.
TEST_F(TableFixture, ASpecialDealStandsAndDrawingToTwentyOneStandsByItself) {
    auto* seat = AddSeat(1, 3000);
    seat->SetRoundStatus(Tavrin::PlayerRoundStatus::Waiting);
    seat->AddCard(C(CardRank::Ace));
    seat->AddCard(C(CardRank::King));
    EXPECT_EQ(seat->RoundStatus(), Tavrin::PlayerRoundStatus::Standing);

    auto* drawer = AddSeat(2, 3000);
    drawer->AddCard(C(CardRank::Ten, CardSuit::Hearts));
    drawer->AddCard(C(CardRank::Five, CardSuit::Hearts));
    // Set after the first two cards, so that the 6 counts as a draw and not as part of the deal.
    drawer->SetRoundStatus(Tavrin::PlayerRoundStatus::Drawing);
    drawer->AddCard(C(CardRank::Six, CardSuit::Hearts));
    EXPECT_EQ(drawer->RoundStatus(), Tavrin::PlayerRoundStatus::Standing);
}

// Malformed or unauthorised seat messages: ignored with a log line, the seat unchanged.
struct BadMessage {
    const char* name;
    const char* message;
    std::vector<RoomValue> args;
    int sender;
    // Part of the expected log line; it tells a refused argument, a refused sender and an unknown
    // message apart.
    const char* logged;
};

class BadMessageTest : public TableFixture, public ::testing::WithParamInterface<BadMessage> {};

// Hands the message straight to the seat's network object, as if it had just arrived. The seat
// starts with one card so that a wrongly applied card list would show up as a different count.
TEST_P(BadMessageTest, IsIgnored) {
    const BadMessage& c = GetParam();
    auto* seat = AddSeat(1, 3000);
    seat->AddCard(C(CardRank::Nine));
    auto* network = seat->GetGameObject().GetComponent<Rooms::NetworkObject>();
    network->Receive(c.message, c.args, MessageInfo{c.sender});
    EXPECT_TRUE(world.GetLog().Contains(c.logged)) << c.message;
    EXPECT_EQ(seat->PlayerBalance(), 3000);
    EXPECT_EQ(seat->Cards().size(), 1u);
    EXPECT_EQ(seat->Status(), Tavrin::PlayerStatus::Available);
    EXPECT_FALSE(seat->BetResult().has_value());
}

// Rows with bad arguments come from client 1, who may send them, so that the arguments are what
// gets refused. Rows from client 7 carry well-formed arguments, so that the sender is.
const BadMessage BAD_MESSAGES[] = {
    {"balance_as_text", "SetPlayerBalance", {std::string("9999")}, 1, "Bad arguments of SetPlayerBalance"},
    {"balance_missing", "SetPlayerBalance", {}, 1, "Bad arguments of SetPlayerBalance"},
    {"status_out_of_range", "SetStatus", {std::int32_t{42}}, 1, "Bad arguments of SetStatus"},
    {"cards_malformed",
     "SetCards",
     {std::string("{\"_cards\":[{\"_rank\":99,\"_suit\":0}]}")},
     1,
     "Bad arguments of SetCards"},
    {"result_malformed",
     "SetPlayerBetResult",
     {std::string("{\"result\":")},
     1,
     "Bad arguments of SetPlayerBetResult"},
    {"bet_from_another_client", "BetRPC", {std::int32_t{500}}, 7, "Ignored BetRPC from player 7"},
    {"balance_from_another_client", "SetPlayerBalance", {std::int32_t{1}}, 7, "Ignored SetPlayerBalance"},
    {"unknown_message", "MakeChipsRPC", {std::int32_t{1}}, 1, "Unknown message MakeChipsRPC"},
};

INSTANTIATE_TEST_SUITE_P(Seat, BadMessageTest, ::testing::ValuesIn(BAD_MESSAGES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
