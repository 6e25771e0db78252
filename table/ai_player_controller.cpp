/*
 * Turns the activation of a computer seat into one timed routine that bets, or draws and then
 * stands or catches, through the seat's own actions. SetActive starts and stops that routine. Each
 * wait can outlast the seat or the turn, so StartPlay looks the seat up again after it and checks
 * _active before acting further.
 */
#include "table/ai_player_controller.h"

#include <algorithm>

#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "table/banker.h"
#include "table/player.h"

namespace Tavrin {

void AIPlayerController::SetActive(bool active) {
    // A repeated activation is ignored, so a second routine never runs beside the first.
    if (active == _active)
        return;
    _active = active;
    if (active) {
        if (GetGameObject().ActiveInHierarchy())
            StartCoroutine(StartPlay());
    } else {
        StopAllCoroutines();
    }
}

// The pause after each move, a quarter of the player turn time: 15 s gives 3.75 s. It is also used
// in the banker's turn.
double AIPlayerController::Beat() const {
    auto* banker = Banker();
    return (banker ? banker->PlayerTurnTime() : 15.0f) * 0.25;
}

int AIPlayerController::ChooseBet() {
    auto* banker = Banker();
    auto* seat = Player();
    if (!banker || !seat)
        return 0;
    const int minBet = banker->MinBet();
    const int others = banker->OtherPlayerCount();
    if (minBet <= 0)
        return 0;
    // The banker's limit is shared evenly and rounded down to whole minimum bets: a limit of 1000
    // over 3 seats with a minimum of 100 gives 333, then a cap of 300 and k = 3.
    const int perSeat = others > 0 ? banker->MaxTotalBet() / others : 0;
    const int cap = perSeat / minBet * minBet;
    const int k = cap / minBet;
    Engine::Random& random = GetWorld().GetRandom();
    const float r = random.Value();
    // A seat holding more than five minimum bets goes for the larger bet more readily.
    const bool big = seat->PlayerBalance() > 5 * minBet ? r > 0.3f : r > 0.7f;
    int amount = big ? minBet * random.Range(1, k) : minBet;
    // Never more than the seat holds (in whole minimum bets).
    amount = std::min(amount, seat->PlayerBalance() / minBet * minBet);
    return amount;
}

Engine::Task AIPlayerController::StartPlay() {
    auto* banker = Banker();
    if (!banker)
        co_return;
    const float turnTime = banker->PlayerTurnTime();
    // A turn time of 15 s gives a first pause of between 3 and 6 s.
    co_await Engine::WaitForSeconds{GetWorld().GetRandom().Range(turnTime / 5.0f, turnTime / 2.5f)};
    auto* seat = Player();
    banker = Banker();
    if (!seat || !banker || !_active)
        co_return;
    if (banker->PlayStatus() == GamePlayStatus::Betting) {
        if (!seat->IsBanker())
            seat->Bet(ChooseBet());
        co_return;
    }

    // The turn. Its waits stay in this one task (no child task), so it sleeps on timers only.
    auto standingOthers = [this] {
        std::vector<Tavrin::Player*> standing;
        if (auto* banker = Banker())
            for (auto* other : banker->PlayingOtherPlayersInOrder())
                if (other->RoundStatus() == PlayerRoundStatus::Standing)
                    standing.push_back(other);
        return standing;
    };

    while (seat->Points() <= 15 && seat->Cards().size() <= 4) {
        seat->Draw();
        // A draw can settle the seat at once, as a fifth card does, or end its turn.
        if (seat->BetResult() || !_active)
            co_return;
        co_await Engine::WaitForSeconds{Beat()};
        if (!(seat = Player()))
            co_return;
    }

    Engine::Random& random = GetWorld().GetRandom();
    const int points = seat->Points();
    const float r = random.Value();
    if (!seat->IsBanker()) {
        const bool risk = points < 19 ? r > 0.7f : r > 0.9f;
        // Even a lucky roll never draws on 20 or more, nor on a hand of five cards.
        if (risk && points <= 19 && seat->Cards().size() <= 4 && !seat->BetResult()) {
            seat->Draw();
            if (!_active)
                co_return;
            co_await Engine::WaitForSeconds{Beat()};
            if (!(seat = Player()))
                co_return;
        }
        if (_active && !seat->BetResult())
            seat->Stand();
        co_return;
    }

    const bool risk = points < 19 ? r > 0.5f : r > 0.9f;
    if (risk && points <= 19 && seat->Cards().size() <= 4) {
        // At most two standing seats that drew extra cards are caught before the banker risks a
        // card of its own. They are held by handle because a seat can leave or be settled during
        // the pauses.
        std::vector<Engine::Handle<Tavrin::Player>> toCatch;
        for (auto* other : standingOthers())
            if (other->Cards().size() > 2 && toCatch.size() < 2)
                toCatch.push_back(Engine::HandleOf(other));
        for (const auto& other : toCatch) {
            if (!other || other->RoundStatus() != PlayerRoundStatus::Standing)
                continue;
            seat->CatchPlayer(other.Get());
            if (!_active)
                co_return;
            co_await Engine::WaitForSeconds{Beat()};
            if (!(seat = Player()))
                co_return;
        }
        // If those catches left nobody standing, another card could only harm the banker.
        if (!standingOthers().empty()) {
            seat->Draw();
            if (!_active)
                co_return;
            co_await Engine::WaitForSeconds{Beat()};
            if (!(seat = Player()))
                co_return;
        }
    }
    if (_active && !standingOthers().empty())
        seat->CatchAllPlayers();
}

}  // namespace Tavrin
