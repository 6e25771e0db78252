#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "rules/cards.h"
#include "rules/jack_hand.h"
#include "table/bet_result.h"
#include "table/player_round_status.h"
#include "table/player_status.h"
#include "table/seat_presenter.h"
#include "table/seat_protocol.h"

namespace Tavrin {

class Banker;
class PlayerController;

// One seat at the table: the local human, a remote human or a computer seat. It holds the
// seat's state, offers the actions its controller takes and the steps the round engine applies,
// and tells its seat view what changed. The seat's game object owns it, next to the object's
// network identity.
//
// Every state change is a kept seat message and every action a seat message (SeatMessages),
// sent through its SeatProtocol to this seat on every client; a write does not change the local
// copy itself, the message does when it runs (at once on the sender). The single-player table
// uses the offline room service, so the same code runs there.
class Player : public Engine::Component {
  public:
    using Sound = SeatPresenter::Sound;

    // --- replicated state
    int Id() const { return _id; }
    void SetId(int id);
    int Index() const { return _index; }
    void SetIndex(int index);
    const std::string& PlayerName() const { return _playerName; }
    void SetPlayerName(const std::string& name);
    const std::string& AvatarUrl() const { return _avatarUrl; }
    void SetAvatarUrl(const std::string& url);
    int PlayerBalance() const { return _balance; }
    void SetPlayerBalance(int balance);
    int BetAmount() const { return _betAmount; }
    void SetBetAmount(int bet);
    const std::optional<Tavrin::BetResult>& BetResult() const { return _betResult; }
    void SetBetResult(const std::optional<Tavrin::BetResult>& result);
    // The seat's cards, first dealt first; empty when it has none.
    const Tavrin::Cards& Cards() const { return _cards; }
    bool HasCardList() const { return _hasCards; }
    // Writing none sends the empty list.
    void SetCards(const std::optional<Tavrin::Cards>& cards);
    PlayerStatus Status() const { return _status; }
    void SetStatus(PlayerStatus status);
    PlayerRoundStatus RoundStatus() const { return _roundStatus; }
    void SetRoundStatus(PlayerRoundStatus status);
    bool Turning() const { return _turning; }
    void SetTurning(bool turning);
    bool IsBanker() const { return _isBanker; }
    void SetIsBanker(bool banker);
    bool ShowCards() const { return _showCards; }

    // --- local only
    bool LocalPlayer() const { return _localPlayer; }
    // Only ever set to true; takes the table's starting chips without reporting a change.
    void SetLocalPlayer(bool local);
    PlayerController* Controller() const { return _controller; }
    void SetController(PlayerController* controller);
    SeatPresenter* PlayerAdapter() const { return _playerAdapter; }
    void SetPlayerAdapter(SeatPresenter* adapter);
    float TurnTimeElapsed() const;
    Tavrin::Banker* Banker() const;
    // True on the client that owns the seat object.
    bool IsMine() const;
    int OwnerActorNumber() const;

    // The value of the seat's cards (rebuilt when they change).
    const Model::JackHand& Hand() const { return _hand; }
    int Points() const { return _points; }
    Model::HandType HandType() const { return _handType; }

    // --- actions of the seat's controller
    void Bet(int value);
    void Draw();
    void Stand();
    // Banker seat only, during its own turn.
    void CatchPlayer(Player* other);
    void CatchAllPlayers();
    void SendChatMessage(const std::string& text);
    void ShowToast(const std::string& text);

    // --- steps of the round engine
    void StartPlaying();
    void StartBetting();
    void FailBetting();
    void StartTurn();
    void AddCard(const Model::Card& card);
    void ApplyResult(const Tavrin::BetResult& result);
    void BetResultWithPlayer(const Tavrin::BetResult& result, const std::vector<int>& playerIds);
    void ResultedAndEndTurn();
    void ShowAllCardsIfNot();
    // The round engine's stand for a seat whose turn ended or that stood by itself: the same
    // state as Stand() without the seat's own message, which only its owner may send.
    void ForceStand();
    // Ends the seat's betting window or turn however it ended: the controller goes off.
    void EndTurn();

    // --- step of the table controller between rounds
    void ResetForNextGame();

    Engine::Event<Player&, const std::string&> GotMessage;

    // Every live seat object of the world, in the order they were made.
    static std::vector<Player*> All(Engine::World& world);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    friend class SeatProtocol;

    void TurnEnd();
    void IndicatePlayerTurn();
    void OnUpdateCards();
    void RefreshHand();
    int ChipPieces(int chips) const;
    void Later(float seconds, std::function<void()> action);

    SeatProtocol _protocol{*this};
    mutable Engine::Handle<Tavrin::Banker> _banker;
    std::string _sentCardsText;
    Tavrin::Cards _sentCards;

    int _lastUpdateChips = 0;
    PlayerController* _controller = nullptr;
    SeatPresenter* _playerAdapter = nullptr;
    bool _localPlayer = false;
    PlayerStatus _status = PlayerStatus::None;
    PlayerRoundStatus _roundStatus = PlayerRoundStatus::None;
    int _index = 0;
    std::string _playerName;
    int _balance = 10000;
    int _betAmount = 0;
    std::optional<Tavrin::BetResult> _betResult;
    Tavrin::Cards _cards;
    bool _hasCards = false;
    bool _turning = false;
    bool _isBanker = false;
    std::string _avatarUrl;
    int _id = 0;
    bool _showCards = false;
    // True while this client sends the reset, which it alone writes out.
    bool _sendingReset = false;

    Model::JackHand _hand;
    int _points = 0;
    Model::HandType _handType{};
};

}  // namespace Tavrin
