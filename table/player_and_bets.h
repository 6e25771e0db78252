#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/player_and_bet.h"

namespace Tavrin {

// The bets placed in the current round, in the order they were placed. JSON form:
// {"_playerAndBets":[{"playerId":3,"bet":500}]}; the empty list is {"_playerAndBets":[]}.
class PlayerAndBets {
  public:
    void AddPlayerBet(int playerId, int bet) { _playerAndBets.push_back({playerId, bet}); }
    void RemovePlayerBet(int playerId);
    void ClearPlayerBets() { _playerAndBets.clear(); }
    // The bet of the first entry for the seat; 0 when it has none.
    int GetBetForPlayer(int playerId) const;
    bool HasBet(int playerId) const;
    std::size_t Count() const { return _playerAndBets.size(); }
    int Total() const;
    const std::vector<PlayerAndBet>& Entries() const { return _playerAndBets; }

    std::string ToJson() const;
    // Absent or empty text reads as the empty list; malformed text gives none.
    static std::optional<PlayerAndBets> TryFromJson(std::string_view text);

    TAVRIN_JSON_FIELDS(_playerAndBets)

  private:
    std::vector<PlayerAndBet> _playerAndBets;
};

}  // namespace Tavrin
