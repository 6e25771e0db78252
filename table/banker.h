#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "platform/rooms/network_singleton_in_scene.h"
#include "rules/card.h"
#include "table/bet_result_method.h"
#include "table/game_play_status.h"
#include "table/guarded_wait.h"
#include "table/player_and_bets.h"
#include "table/round_state.h"
#include "table/settlement_ledger.h"

namespace Tavrin {

class Player;

// The round engine: one per table scene. The table controller picks the banker seat and the
// turn order of the others and calls StartGame; the engine shuffles a fresh deck, runs the
// betting window, deals, gives each player and then the banker a turn, settles every player
// against the banker and raises GameCompleted once. It runs on one client, the engine's client
// (the banker seat's human, or the client owning a computer banker); the round state it
// publishes (RoundState) lives in room properties so that every client reads it, and the money
// of every settlement is worked out by a SettlementLedger.
//
// Turns sleep until their deadline and are woken by the actions that end them, so a headless
// table runs at full speed on a fast-forwarded clock. Seats are held by weak handles: a seat
// that has gone is settled, never dereferenced.
class Banker : public Rooms::NetworkSingletonInScene<Banker> {
  public:
    static constexpr float WAIT_BEFORE_ROUND = 5.0f;
    // The other clients' turn timers follow TurnTimeElapsed at about this interval.
    static constexpr double TURN_TIME_PUBLISH_INTERVAL = 0.1;

    // Starts a round; refused (false, with a log line) while a round runs or when a seat is
    // missing.
    bool StartGame(Player* myPlayer, const std::vector<Player*>& players);

    // --- seat actions, reached through the seat messages; acted on only by the engine's client
    void Bet(Player& player, int value);
    void Draw(Player& player);
    void Stand(Player& player);
    // The banker seat's own catches, during its turn only.
    void SeatCatchPlayer(Player& banker, Player& other);
    void SeatCatchAll(Player& banker);

    // --- steps of the round
    void CatchPlayer(Player& player, bool showBankerCard);
    void CatchAllPlayer();
    bool DeliverCard(Player& player);
    void Boomed();
    void CheckAndCompleteTheGame(const std::vector<int>& exceptPlayers = {});
    void CompleteGame();
    void OnBankerDisconnected();

    // --- settlement
    void BankerWinBet(BetResultMethod method, int playerId);
    void PlayerWinBet(BetResultMethod method, const std::vector<int>& playerIds);
    void PushBankerAndPlayer(BetResultMethod method, int playerId);

    // --- round state (room properties)
    int PlayerId() const;
    GamePlayStatus PlayStatus() const;
    int Round() const;
    int TopCardIndex() const;
    int OtherPlayerCount() const;
    int TotalCurrentBet() const;
    float TurnTimeElapsed() const;
    const PlayerAndBets& CurrentPlayerAndBets() const;

    // --- derived
    Tavrin::Player* Player() const;
    std::vector<Tavrin::Player*> PlayingOtherPlayersInOrder() const;
    std::size_t PlayingOtherCount() const;
    bool AnyPlayingOtherNotResulted() const;
    int MinBet() const;
    int MaxTotalBet() const;
    float PlayerTurnTime() const { return _playerTurnTime; }
    float BankerTurnTime() const { return _bankerTurnTime; }
    bool Playing() const;
    bool IsPlayer() const;
    bool IsMyFakePlayer() const;
    // The seat whose turn runs now (none during the betting window and between turns).
    Tavrin::Player* TurnPlayer() const { return _turnPlayer.Get(); }
    // Sum of the balances of the round's seats plus twice the open bets: unchanged by every
    // settlement of a round without departures.
    long long ChipsAtStake() const;

    // Turn times, for tests; read from the game settings when the engine starts.
    void SetTurnTimes(float playerTurnTime, float bankerTurnTime);
    // The next round deals these cards from the top instead of a shuffled deck (tests, tools);
    // the rest of the deck follows in shuffled order.
    void SetNextDeck(std::vector<Model::Card> top) { _nextDeckTop = std::move(top); }
    // The table kind's minimum bet; the table controller sets it from its room info.
    void SetMinBet(int minBet) { _minBet = minBet; }

    Engine::Event<> GameStarted;
    Engine::Event<> GameCompleted;

    // Room service callback: a client left.
    void OnPlayerLeftRoom(const Rooms::RoomPlayer& player) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Task GamePlay();
    bool RunsRound() const { return IsPlayer() || IsMyFakePlayer(); }
    bool Completed() const { return PlayStatus() == GamePlayStatus::GameCompleted; }
    // True when the routine must stop: the round is complete or its banker seat is gone (then
    // the open bets are paid back as the banker's departure and the round completes).
    bool RoundOver();
    // A pause of the round routine, which ends there when the round is over.
    GuardedWait<Banker> Pause(double seconds) { return {*this, &Banker::RoundOver, seconds}; }

    void SetPlayStatus(GamePlayStatus status);

    // A turn or the betting window: it sleeps in steps until its deadline or until an action
    // ends it (TurnOver, GameCompleted) or restarts its clock.
    void StartTurnWait();
    bool TurnWaitGoesOn(float limit) const;
    double TurnWaitStep(float limit);
    // Publishes the time used; the routine ends there when the round is over.
    GuardedWait<Banker> EndTurnWait();

    Tavrin::Player* OtherPlayerWithId(int id) const;
    void ChangeBankerBalance(int delta);
    void RefuseBet(Tavrin::Player& player, int value, const char* reason);
    // The book as the round state holds it, and back.
    SettlementLedger Ledger() const;
    void Publish(const SettlementLedger& ledger);
    // The banker seat's side of a settlement: its chips, then what it is told.
    void SettleBankerSide(const SettlementLedger::Settlement& settled);
    void SettleWhatIsLeft();
    void CheckChips(const char* step);
    void LogFailure(const std::string& what);

    RoundState _round;
    Engine::Handle<Tavrin::Player> _bankerSeat;
    std::vector<Engine::Handle<Tavrin::Player>> _otherPlayers;
    std::vector<Model::Card> _currentGameCardsOrder;
    std::vector<Model::Card> _nextDeckTop;
    Engine::TaskHandle _gamePlay;
    Engine::Handle<Tavrin::Player> _turnPlayer;
    double _turnClockStart = 0;
    bool _inTurnWait = false;
    bool _completedRaised = false;
    long long _chipsAtStake = 0;
    float _playerTurnTime = 15;
    float _bankerTurnTime = 20;
    int _minBet = 0;
};

}  // namespace Tavrin
