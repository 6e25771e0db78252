// The round engine's routine: starting a round, the turn waits and the frame task that runs the
// round from the betting window to the final catch. The steps it calls are in banker.cpp.

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "rules/deck.h"
#include "table/banker.h"
#include "table/player.h"

namespace Tavrin {

namespace {

constexpr double TURN_TIME_EPSILON = 1e-6;

}  // namespace

// --- starting a round

bool Banker::StartGame(Tavrin::Player* myPlayer, const std::vector<Tavrin::Player*>& players) {
    if (!myPlayer) {
        LogFailure("Start Game Refused: no banker seat");
        return false;
    }
    if (_gamePlay.IsRunning() || Playing()) {
        LogFailure("Start Game Refused: a round is running");
        return false;
    }
    _round.BeginRunningHere();
    SetPlayStatus(GamePlayStatus::None);
    _completedRaised = false;
    _bankerSeat = Engine::HandleOf(myPlayer);
    _round.SetPlayerId(myPlayer->Id());
    myPlayer->SetIsBanker(true);
    myPlayer->StartPlaying();

    _otherPlayers.clear();
    for (auto* seat : players)
        if (seat && seat != myPlayer)
            _otherPlayers.push_back(Engine::HandleOf(seat));
    _round.SetOtherPlayerCount(static_cast<int>(_otherPlayers.size()));
    _round.SetPlayerAndBets(PlayerAndBets{});
    for (const auto& handle : _otherPlayers)
        handle->SetIsBanker(false);

    _round.SetRound(0);
    _round.SetTotalCurrentBet(0);
    _round.SetTopCardIndex(0);
    _currentGameCardsOrder = Model::Deck::Shuffled(GetWorld().GetRandom());
    if (!_nextDeckTop.empty()) {
        std::vector<Model::Card> deck = std::move(_nextDeckTop);
        _nextDeckTop.clear();
        for (const auto& card : _currentGameCardsOrder)
            if (std::find(deck.begin(), deck.end(), card) == deck.end())
                deck.push_back(card);
        _currentGameCardsOrder = std::move(deck);
    }
    _chipsAtStake = ChipsAtStake();
    _turnPlayer = {};

    _gamePlay = StartCoroutine(GamePlay());
    GameStarted.Invoke();
    return true;
}

// --- the turn clock: a turn sleeps until its deadline; actions that end it wake it

void Banker::StartTurnWait() {
    _turnClockStart = GetWorld().GetClock().Time();
    _round.SetTurnTimeElapsed(0);
    _inTurnWait = true;
}

bool Banker::TurnWaitGoesOn(float limit) const {
    const auto status = PlayStatus();
    if (status != GamePlayStatus::Betting && status != GamePlayStatus::TurnStarted)
        return false;
    return TurnTimeElapsed() + TURN_TIME_EPSILON < limit;
}

double Banker::TurnWaitStep(float limit) {
    const double elapsed = GetWorld().GetClock().Time() - _turnClockStart;
    _round.SetTurnTimeElapsed(static_cast<float>(elapsed));
    double step = std::max(0.0, limit - elapsed);
    // Other clients draw their turn timers from the property; nobody else: no updates needed.
    auto* rooms = CachedRoomService();
    if (rooms && rooms->PlayerCount() > 1)
        step = std::min(step, TURN_TIME_PUBLISH_INTERVAL);
    return step;
}

GuardedWait<Banker> Banker::EndTurnWait() {
    _inTurnWait = false;
    _round.SetTurnTimeElapsed(TurnTimeElapsed());
    _turnPlayer = {};
    return Pause(0);
}

bool Banker::RoundOver() {
    if (Completed())
        return true;
    if (_bankerSeat)
        return false;
    OnBankerDisconnected();
    return true;
}

// --- the round routine

// Every co_await of a Pause or an EndTurnWait ends the routine when the round is over or the
// engine is inactive; the steps of a turn wait need no guard, the turn's phase ends them. Every
// exit completes the round once; an error inside it pays back what is open first.
Engine::Task Banker::GamePlay() {
    try {
        co_await Pause(1);

        // Betting window.
        SetPlayStatus(GamePlayStatus::Betting);
        for (const auto& handle : _otherPlayers)
            if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Available)
                seat->StartBetting();
        StartTurnWait();
        while (TurnWaitGoesOn(_playerTurnTime))
            co_await Engine::WaitForSeconds{TurnWaitStep(_playerTurnTime)};
        co_await EndTurnWait();
        // The window is closed: no bet is taken from here on, and no betting controller runs on.
        if (PlayStatus() == GamePlayStatus::Betting)
            SetPlayStatus(GamePlayStatus::CardSplit);
        for (auto* seat : PlayingOtherPlayersInOrder())
            seat->EndTurn();

        co_await Pause(1);
        const PlayerAndBets bets = CurrentPlayerAndBets();
        for (auto* seat : PlayingOtherPlayersInOrder())
            if (!bets.HasBet(seat->Id()))
                seat->FailBetting();
        if (PlayingOtherCount() == 0) {
            CompleteGame();
            co_return;
        }
        SetPlayStatus(GamePlayStatus::CardSplit);
        co_await Pause(1);
        if (PlayingOtherCount() == 0) {
            SettleWhatIsLeft();
            CompleteGame();
            co_return;
        }

        // Two dealing passes: everybody's first card before anyone's second, the banker last.
        for (int pass = 0; pass < 2; ++pass) {
            _round.SetRound(Round() + 1);
            std::vector<Engine::Handle<Tavrin::Player>> order;
            for (auto* seat : PlayingOtherPlayersInOrder())
                order.push_back(Engine::HandleOf(seat));
            order.push_back(_bankerSeat);
            for (const auto& handle : order) {
                if (auto* seat = handle.Get())
                    DeliverCard(*seat);
                co_await Pause(0.5);
            }
        }
        if (PlayingOtherCount() == 0) {
            SettleWhatIsLeft();
            CompleteGame();
            co_return;
        }

        if (_bankerSeat->HandType() == Model::HandType::SpecialTwoCard) {
            co_await Pause(0.3);
        } else {
            // Dealt special hands are paid at once.
            bool anySpecial = false;
            for (auto* seat : PlayingOtherPlayersInOrder())
                if (seat->HandType() == Model::HandType::SpecialTwoCard) {
                    anySpecial = true;
                    CatchPlayer(*seat, false);
                }
            if (anySpecial)
                co_await Pause(0.5);

            // Player turns.
            std::vector<Engine::Handle<Tavrin::Player>> turns;
            for (auto* seat : PlayingOtherPlayersInOrder())
                turns.push_back(Engine::HandleOf(seat));
            for (const auto& handle : turns) {
                auto* seat = handle.Get();
                if (!seat || seat->Status() != PlayerStatus::Playing)
                    continue;
                if (seat->RoundStatus() == PlayerRoundStatus::Resulted)
                    continue;
                if (seat->HandType() == Model::HandType::SpecialTwoCard || seat->Points() > 20)
                    continue;

                SetPlayStatus(GamePlayStatus::TurnStarted);
                _turnPlayer = handle;
                seat->StartTurn();
                StartTurnWait();
                while (TurnWaitGoesOn(_playerTurnTime))
                    co_await Engine::WaitForSeconds{TurnWaitStep(_playerTurnTime)};
                co_await EndTurnWait();

                if (auto* still = handle.Get();
                    still && still->RoundStatus() != PlayerRoundStatus::Resulted) {
                    if (still->Points() < 16) {
                        BankerWinBet(BetResultMethod::TimeOut, still->Id());
                    } else if (still->RoundStatus() == PlayerRoundStatus::Waiting ||
                               still->RoundStatus() == PlayerRoundStatus::Drawing) {
                        still->ForceStand();
                    }
                }
                if (auto* still = handle.Get())
                    still->EndTurn();

                co_await Pause(0.3);
                if (!AnyPlayingOtherNotResulted()) {
                    CompleteGame();
                    co_return;
                }
            }

            // The banker's turn.
            if (AnyPlayingOtherNotResulted()) {
                SetPlayStatus(GamePlayStatus::TurnStarted);
                _turnPlayer = _bankerSeat;
                _bankerSeat->StartTurn();
                StartTurnWait();
                while (TurnWaitGoesOn(_bankerTurnTime))
                    co_await Engine::WaitForSeconds{TurnWaitStep(_bankerTurnTime)};
                co_await EndTurnWait();
                _bankerSeat->EndTurn();
            }
        }

        // Final catch.
        if (AnyPlayingOtherNotResulted()) {
            _bankerSeat->ShowToast("Catch All");
            CatchAllPlayer();
        }
        SettleWhatIsLeft();
        CompleteGame();
    } catch (const RoutineEnded&) {
    } catch (const std::exception& error) {
        _inTurnWait = false;
        _turnPlayer = {};
        LogFailure(std::string("Frame task failed: ") + error.what());
        SettleWhatIsLeft();
        CompleteGame();
    }
}

}  // namespace Tavrin
