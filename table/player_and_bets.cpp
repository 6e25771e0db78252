/*
 * Finds, sums and removes bet entries by scanning the list, and turns the list into JSON text and
 * back. Adding does not merge, so a seat can hold several entries: the lookup takes the first,
 * while removal and the total cover them all.
 */
#include "table/player_and_bets.h"

#include <algorithm>

#include "platform/engine/json_utility.h"
#include "table/wire_forms.h"

namespace Tavrin {

void PlayerAndBets::RemovePlayerBet(int playerId) {
    std::erase_if(_playerAndBets,
                  [playerId](const PlayerAndBet& entry) { return entry.playerId == playerId; });
}

int PlayerAndBets::GetBetForPlayer(int playerId) const {
    for (const auto& entry : _playerAndBets)
        if (entry.playerId == playerId)
            return entry.bet;
    return 0;
}

bool PlayerAndBets::HasBet(int playerId) const {
    return std::any_of(_playerAndBets.begin(), _playerAndBets.end(),
                       [playerId](const PlayerAndBet& entry) { return entry.playerId == playerId; });
}

int PlayerAndBets::Total() const {
    // Summed in a wider type so that the running sum does not overflow; only the final total has
    // to fit an int.
    long long total = 0;
    for (const auto& entry : _playerAndBets)
        total += entry.bet;
    return static_cast<int>(total);
}

std::string PlayerAndBets::ToJson() const {
    return WireForms::PlayerAndBetsJson(*this);
}

std::optional<PlayerAndBets> PlayerAndBets::TryFromJson(std::string_view text) {
    // Empty text is not valid JSON, so it is answered before the parser sees it.
    if (text.empty())
        return PlayerAndBets{};
    return Engine::JsonUtility::TryFromJson<PlayerAndBets>(text);
}

}  // namespace Tavrin
