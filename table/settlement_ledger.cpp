/*
 * Works out the chips of a round from seat ids and amounts alone. TakeBet enters a bet and a
 * settlement closes it; both change the bet list and its total together, so the total stays the
 * sum of the open bets. TakeBet checks nothing itself, so RefusalOf has to be asked first. CatchOf
 * tells which settlement applies, and Payout turns a player's result into chips.
 */
#include "table/settlement_ledger.h"

#include <algorithm>

namespace Tavrin {

const char* SettlementLedger::RefusalOf(int playerId, int value, int playerBalance,
                                        const BetLimits& limits) const {
    if (_bets.HasBet(playerId))
        return "already bet";
    const int others = std::max(limits.otherPlayerCount, 1);
    // With a banker balance of 900, 100 already bet and 4 other players, the cap is 1000 / 4 =
    // 250. The count is raised to at least 1 so that this cannot divide by zero.
    const int cap = MaxTotalBet(limits.bankerBalance.value_or(0), _totalCurrentBet) / others;
    if (value < limits.minBet || value > cap || !limits.bankerBalance || value > *limits.bankerBalance)
        return "out of the limits";
    if (playerBalance < 0)
        return "more than the seat holds";
    return nullptr;
}

int SettlementLedger::TakeBet(int playerId, int value) {
    _totalCurrentBet += value;
    _bets.AddPlayerBet(playerId, value);
    return value;
}

// The bet is read before it is removed, as the total has to drop by the same amount.
int SettlementLedger::Close(int playerId) {
    const int bet = _bets.GetBetForPlayer(playerId);
    _bets.RemovePlayerBet(playerId);
    _totalCurrentBet -= bet;
    return bet;
}

std::optional<SettlementLedger::Settlement> SettlementLedger::BankerWins(int playerId,
                                                                         BetResultMethod method) {
    if (!_bets.HasBet(playerId))
        return std::nullopt;
    // For a bet of 100 the banker is told a win of 100 but credited 200, both stakes.
    const int bet = Close(playerId);
    return Settlement{
        {{playerId, {Result::Lost, 0, method}}}, {Result::Win, bet, method}, {playerId}, 2 * bet};
}

std::optional<SettlementLedger::Settlement> SettlementLedger::PlayersWin(const std::vector<int>& playerIds,
                                                                         BetResultMethod method) {
    Settlement settled{{}, {Result::Lost, 0, method}, {}, 0};
    // No bet is closed during this pass, so HasBet would accept a repeated id again; the search
    // keeps it out.
    for (int id : playerIds)
        if (_bets.HasBet(id) &&
            std::find(settled.bankerWith.begin(), settled.bankerWith.end(), id) == settled.bankerWith.end())
            settled.bankerWith.push_back(id);
    if (settled.bankerWith.empty())
        return std::nullopt;
    for (int id : settled.bankerWith)
        settled.players.push_back({id, {Result::Win, Close(id), BetResultMethod::None}});
    return settled;
}

std::optional<SettlementLedger::Settlement> SettlementLedger::Push(int playerId, BetResultMethod method) {
    if (!_bets.HasBet(playerId))
        return std::nullopt;
    const int bet = Close(playerId);
    return Settlement{
        {{playerId, {Result::Push, bet, method}}}, {Result::Push, bet, method}, {playerId}, bet};
}

std::vector<SettlementLedger::SeatResult> SettlementLedger::BankerLeft(const std::vector<int>& playingIds) {
    std::vector<SeatResult> results;
    // A seat no longer playing gets no result, yet its bet is cleared with the rest.
    for (const auto& entry : _bets.Entries())
        if (std::find(playingIds.begin(), playingIds.end(), entry.playerId) != playingIds.end())
            results.push_back({entry.playerId, {Result::Win, entry.bet, BetResultMethod::Disconnect}});
    _bets.ClearPlayerBets();
    _totalCurrentBet = 0;
    return results;
}

int SettlementLedger::Payout(const BetResult& result) {
    switch (result.result) {
        case Result::Win:
            return 2 * result.chips;
        case Result::Push:
            return result.chips;
        case Result::Lost:
            break;
    }
    return 0;
}

std::optional<SettlementLedger::CatchOutcome> SettlementLedger::CatchOf(const Model::JackHand& player,
                                                                        const Model::JackHand* banker) {
    // Tested before the banker's hand, so a player over 21 loses even when the banker is over 21
    // too.
    if (player.Points() > 21)
        return CatchOutcome{Catch::BankerWins, BetResultMethod::Boomed};
    if (!banker)
        return std::nullopt;
    const int order = player.CompareTo(*banker);
    if (order < 0)
        return CatchOutcome{Catch::BankerWins, BetResultMethod::Compare};
    if (order > 0)
        return CatchOutcome{Catch::PlayerWins, BetResultMethod::Compare};
    return CatchOutcome{Catch::Push, BetResultMethod::Compare};
}

}  // namespace Tavrin
