#pragma once
#include <optional>
#include <vector>

#include "rules/jack_hand.h"
#include "table/bet_result.h"
#include "table/player_and_bets.h"

namespace Tavrin {

// The money of one round: the open bets, each matched by the banker, and what every settlement
// moves between a player's seat and the banker's. When a player bets B, B leaves the player's
// balance and B the banker's; the winner of that player's comparison takes 2 x B, a push gives
// each side its B back. So the seats' balances plus twice the open bets stay the same from the
// first bet to the last settlement.
//
// A pure value that knows seat ids and chips only. The round engine builds one from the round
// state it publishes, changes it, publishes it back and hands its answers to the seats. A
// settlement of a seat with no open bet (settled already, or never bet) moves nothing and
// answers none.
class SettlementLedger {
  public:
    // One seat's own result.
    struct SeatResult {
        int playerId = 0;
        BetResult result;
        bool operator==(const SeatResult&) const = default;
    };
    // What one settlement answers: each player's result in order, what the banker's seat is told
    // and about which seats, and the chips it adds to the banker's balance.
    struct Settlement {
        std::vector<SeatResult> players;
        BetResult banker;
        std::vector<int> bankerWith;
        int bankerCredit = 0;
    };
    // How a catch settles one player against the banker.
    enum class Catch { BankerWins, PlayerWins, Push };
    struct CatchOutcome {
        Catch outcome = Catch::Push;
        BetResultMethod method = BetResultMethod::Compare;
        bool operator==(const CatchOutcome&) const = default;
    };
    // What bounds a bet: the table kind's minimum, the banker seat's balance (none when it has
    // gone) and the number of players the banker must be able to match.
    struct BetLimits {
        int minBet = 0;
        std::optional<int> bankerBalance;
        int otherPlayerCount = 0;
    };

    SettlementLedger() = default;
    SettlementLedger(PlayerAndBets bets, int totalCurrentBet)
        : _bets(std::move(bets)), _totalCurrentBet(totalCurrentBet) {}

    const PlayerAndBets& Bets() const { return _bets; }
    int TotalCurrentBet() const { return _totalCurrentBet; }

    // The banker's balance before any bet of this round was matched.
    static int MaxTotalBet(int bankerBalance, int totalCurrentBet) { return bankerBalance + totalCurrentBet; }
    // Why the bet is refused ("already bet", "out of the limits", "more than the seat holds"),
    // or none. A single bet is capped at MaxTotalBet / otherPlayerCount, so that the banker can
    // match every player's largest bet.
    const char* RefusalOf(int playerId, int value, int playerBalance, const BetLimits& limits) const;
    // Records an accepted bet; gives the banker's matching stake, to take off its balance.
    int TakeBet(int playerId, int value);

    // The banker takes 2 x the bet; the player is told it lost, the banker that it won.
    std::optional<Settlement> BankerWins(int playerId, BetResultMethod method);
    // Each player with an open bet among playerIds (once each, in order) takes 2 x its bet, the
    // banker's stakes included; each is told its win with method None, the banker one loss.
    std::optional<Settlement> PlayersWin(const std::vector<int>& playerIds, BetResultMethod method);
    // Each side takes its own stake back.
    std::optional<Settlement> Push(int playerId, BetResultMethod method);
    // The banker's client left: every open bet of a seat still playing pays its player twice
    // the bet (the banker's stake is gone with it); the book is emptied.
    std::vector<SeatResult> BankerLeft(const std::vector<int>& playingIds);

    // The chips a seat's own result adds to its balance: 2 x chips for a win, chips for a push.
    static int Payout(const BetResult& result);
    // A catch: a player over 21 loses whatever the banker holds; otherwise the higher hand
    // wins and equal hands push. None when the banker seat has gone and the player has not
    // boomed.
    static std::optional<CatchOutcome> CatchOf(const Model::JackHand& player, const Model::JackHand* banker);

  private:
    int Close(int playerId);

    PlayerAndBets _bets;
    int _totalCurrentBet = 0;
};

}  // namespace Tavrin
