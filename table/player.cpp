/*
 * Carries one seat through a round by turning writes and actions into seat messages, whose
 * receiver changes the fields read here. The sender's copy runs at once, so a method can write a
 * value and rely on it on its next line; several steps below depend on that order. Controller
 * actions and round engine steps share the same setters. A bet leaves the balance when it is made,
 * ApplyResult pays back into it, and catches go on to the banker, found through a cached handle.
 */
#include "table/player.h"

#include <algorithm>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "table/banker.h"
#include "table/player_controller.h"
#include "table/settlement_ledger.h"
#include "table/wire_forms.h"

namespace Tavrin {

namespace M = SeatMessages;

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame across the wait; a
// reference could dangle by the time the action runs.
Engine::Task Delayed(float seconds, std::function<void()> action) {
    co_await Engine::WaitForSeconds{seconds};
    action();
}

// Every seat object of a world, so that a seat can be found by id without a scene search.
struct SeatRegistry {
    // Handles rather than pointers, since OnDestroy does not remove the seat from this list; All()
    // drops the dead entries.
    std::vector<Engine::Handle<Player>> seats;
};

SeatRegistry& RegistryOf(Engine::World& world) {
    return world.GetOrCreate<SeatRegistry>();
}

}  // namespace

// Dead handles go first, so the result holds no null. The raw pointers are good only while the
// seats live; keep a Handle across a wait.
std::vector<Player*> Player::All(Engine::World& world) {
    auto& seats = RegistryOf(world).seats;
    std::erase_if(seats, [](const Engine::Handle<Player>& seat) { return !seat; });
    std::vector<Player*> all;
    all.reserve(seats.size());
    for (const auto& seat : seats)
        all.push_back(seat.Get());
    return all;
}

// --- lifecycle

void Player::Awake() {
    auto* network = GetGameObject().GetComponent<Rooms::NetworkObject>();
    if (!network)
        network = GetGameObject().AddComponent<Rooms::NetworkObject>();
    RegistryOf(GetWorld()).seats.push_back(Engine::HandleOf(this));

    _protocol.Attach(*network);
    RefreshHand();
}

void Player::Start() {
    if (_controller)
        _controller->SetPlayer(this);
}

void Player::OnDestroy() {
    if (_playerAdapter)
        _playerAdapter->LinkPlayer(nullptr);
}

int Player::OwnerActorNumber() const {
    return _protocol.OwnerActorNumber();
}

bool Player::IsMine() const {
    return _protocol.IsMine();
}

// --- property writes: a kept message, skipped when the value is already held

void Player::SetId(int id) {
    if (id == _id)
        return;
    _id = id;  // the writer stores it at once
    _protocol.Send<M::SetId>(id);
}

void Player::SetIndex(int index) {
    if (index != _index)
        _protocol.Send<M::SetIndex>(index);
}

void Player::SetPlayerName(const std::string& name) {
    if (name != _playerName)
        _protocol.Send<M::SetPlayerName>(name);
}

void Player::SetAvatarUrl(const std::string& url) {
    _protocol.Send<M::SetAvatarUrl>(url);
}

void Player::SetPlayerBalance(int balance) {
    if (balance != _balance)
        _protocol.Send<M::SetPlayerBalance>(balance);
}

void Player::SetBetAmount(int bet) {
    if (bet != _betAmount)
        _protocol.Send<M::SetBet>(bet);
}

void Player::SetBetResult(const std::optional<Tavrin::BetResult>& result) {
    if (!result && !_betResult)
        return;
    if (result && _betResult && result->result == _betResult->result && result->chips == _betResult->chips)
        return;
    _protocol.Send<M::SetPlayerBetResult>(result ? result->ToJson() : std::string());
}

void Player::SetCards(const std::optional<Tavrin::Cards>& cards) {
    const Tavrin::Cards& next = cards ? *cards : Tavrin::Cards{};
    // Reading a seat without a card list gives the empty sequence: writing it again sends nothing.
    if (next == _cards)
        return;
    // The sender's own copy is the list it sent: its receiver need not read the text back.
    _sentCardsText = WireForms::CardsJson(next);
    // Must be stored before the send: the message reaches this seat inside Send, where the kept
    // list saves reading the text back.
    _sentCards = next;
    _protocol.Send<M::SetCards>(_sentCardsText);
}

void Player::SetStatus(PlayerStatus status) {
    if (status != _status)
        _protocol.Send<M::SetStatus>(status);
}

void Player::SetRoundStatus(PlayerRoundStatus status) {
    if (status != _roundStatus)
        _protocol.Send<M::SetRoundStatus>(status);
}

void Player::SetTurning(bool turning) {
    if (turning != _turning)
        _protocol.Send<M::SetTurning>(turning);
}

void Player::SetIsBanker(bool banker) {
    if (banker == _isBanker)
        return;
    if (banker)
        SetRoundStatus(PlayerRoundStatus::Waiting);
    _protocol.Send<M::SetBanker>(banker);
}

// --- local state

void Player::SetLocalPlayer(bool local) {
    if (!local)
        return;
    _localPlayer = true;
    const std::string avatar = ResourceManager::AvatarUrl(GetWorld());
    SetAvatarUrl(avatar.empty() ? _avatarUrl : avatar);
    const int chips = _balance;  // the table controller has written the table kind's chips
    _lastUpdateChips = chips;
    SetPlayerBalance(chips);
}

void Player::SetController(PlayerController* controller) {
    _controller = controller;
    if (_controller)
        _controller->SetPlayer(this);
}

// The old view is unlinked before the new one is linked; setting the same view again keeps its
// link.
void Player::SetPlayerAdapter(SeatPresenter* adapter) {
    if (_playerAdapter == adapter)
        return;
    if (_playerAdapter)
        _playerAdapter->LinkPlayer(nullptr);
    _playerAdapter = adapter;
    if (_playerAdapter)
        _playerAdapter->LinkPlayer(this);
}

float Player::TurnTimeElapsed() const {
    auto* banker = Banker();
    return _turning && banker ? banker->TurnTimeElapsed() : 0.0f;
}

// Looks the banker up again only when the cached handle is dead. The result can be null, so
// callers check it.
Tavrin::Banker* Player::Banker() const {
    if (auto* banker = _banker.Get())
        return banker;
    _banker = Engine::HandleOf(Tavrin::Banker::Instance(GetWorld()));
    return _banker.Get();
}

// Whole minimum bets, capped at five: with a minimum of 100, 350 chips give 3 pieces, 900 give 5
// and 50 give 0. The check on the minimum also prevents a division by zero.
int Player::ChipPieces(int chips) const {
    auto* banker = Banker();
    const int minBet = banker ? banker->MinBet() : 0;
    if (minBet <= 0)
        return 0;
    return std::min(chips / minBet, 5);
}

void Player::Later(float seconds, std::function<void()> action) {
    StartCoroutine(Delayed(seconds, std::move(action)));
}

// Has to run after a change of _cards, since Points() and HandType() return the copies made here.
void Player::RefreshHand() {
    _hand = Model::JackHand(_cards.List());
    _points = _hand.Points();
    _handType = _hand.HandType();
}

// --- actions of the controller

void Player::Bet(int value) {
    // The stake leaves the balance here: 10000 with a bet of 500 becomes 9500, and a later loss
    // takes nothing more. BetRPC follows these writes, so the sender's own handler finds them
    // done.
    SetBetAmount(value);
    SetRoundStatus(PlayerRoundStatus::Waiting);
    SetPlayerBalance(_balance - value);
    ShowToast("Bet " + std::to_string(value));
    _protocol.Send<M::BetRPC>(value);
    TurnEnd();
}

void Player::Draw() {
    ShowToast("Draw");
    // Set before the request goes out, because AddCard acts on Drawing when the card arrives.
    // Unlike Stand(), the turn stays on.
    SetRoundStatus(PlayerRoundStatus::Drawing);
    _protocol.Send<M::DrawRPC>();
}

void Player::Stand() {
    ShowToast("Stand");
    SetRoundStatus(PlayerRoundStatus::Standing);
    _protocol.Send<M::StandRPC>();
    SetTurning(false);
}

void Player::CatchPlayer(Player* other) {
    auto* banker = Banker();
    if (!other || !banker)
        return;
    ShowToast("Catch " + other->PlayerName());
    banker->SeatCatchPlayer(*this, *other);
}

void Player::CatchAllPlayers() {
    auto* banker = Banker();
    if (!banker)
        return;
    ShowToast("Catch All");
    banker->SeatCatchAll(*this);
}

void Player::SendChatMessage(const std::string& text) {
    _protocol.Send<M::SendMessageRPC>(text);
}

void Player::ShowToast(const std::string& text) {
    _protocol.Send<M::ShowToastRPC>(text);
}

// --- steps of the round engine

void Player::StartPlaying() {
    SetStatus(PlayerStatus::Playing);
}

void Player::StartBetting() {
    SetTurning(true);
    SetStatus(PlayerStatus::Playing);
    SetRoundStatus(PlayerRoundStatus::Betting);
    _protocol.Send<M::StartBettingRPC>();
}

void Player::FailBetting() {
    SetStatus(PlayerStatus::Available);
    _protocol.Send<M::FailBettingRPC>();
}

void Player::StartTurn() {
    SetTurning(true);
    _protocol.Send<M::StartTurnRPC>();
}

void Player::AddCard(const Model::Card& card) {
    std::vector<Model::Card> next;
    next.reserve(_cards.size() + 1);
    next.assign(_cards.begin(), _cards.end());
    next.push_back(card);
    // The message runs inside SetCards, so _cards, _points and _handType below already count the
    // new card.
    SetCards(Tavrin::Cards(next));
    // A special hand dealt to a waiting seat stands without a turn; the banker is left out.
    if (!_isBanker && _roundStatus == PlayerRoundStatus::Waiting &&
        _handType == Model::HandType::SpecialTwoCard)
        SetRoundStatus(PlayerRoundStatus::Standing);
    if (_roundStatus == PlayerRoundStatus::Drawing && !_isBanker && (_points > 20 || _cards.size() > 4)) {
        // Stops drawing by itself at 21 and above, and at five cards.
        ForceStand();
        // ForceStand sends no StandRPC, so the banker is told directly.
        if (auto* banker = Banker())
            banker->Stand(*this);
    }
    _protocol.Send<M::AddCardRPC>(WireForms::CardJson(card));
    // A third card that brings a drawing seat to 18 returns it to Waiting for another choice; at
    // 21 ForceStand has already set Standing, which this check leaves alone.
    if (_roundStatus == PlayerRoundStatus::Drawing)
        SetRoundStatus(PlayerRoundStatus::Waiting);
}

void Player::ApplyResult(const Tavrin::BetResult& result) {
    if (_betResult)
        return;  // resulted at most once per round
    // Stored first: the sender holds it at once, so a second call stops at the check above and
    // cannot pay twice.
    SetBetResult(result);
    if (_turning)
        TurnEnd();
    SetRoundStatus(PlayerRoundStatus::Resulted);
    // A loss pays nothing: the bet left the balance when it was made.
    SetPlayerBalance(_balance + SettlementLedger::Payout(result));
    _protocol.Send<M::ApplyResultRPC>(result.ToJson());
}

void Player::BetResultWithPlayer(const Tavrin::BetResult& result, const std::vector<int>& playerIds) {
    // Only a boomed loss is kept as this seat's own result, with 0 chips; other outcomes just go
    // out in the message. Ids 3 and 7 travel as "3,7".
    if (result.result == Result::Lost && result.resultMethod == BetResultMethod::Boomed)
        SetBetResult(Tavrin::BetResult{Result::Lost, 0, BetResultMethod::Boomed});
    std::string ids;
    for (std::size_t i = 0; i < playerIds.size(); ++i) {
        if (i)
            ids += ',';
        ids += std::to_string(playerIds[i]);
    }
    _protocol.Send<M::BetResultWithPlayerRPC>(result.ToJson(), ids);
    auto* banker = Banker();
    if (!banker)
        return;
    // The seat may settle with others one by one, so its turn ends only when no playing seat still
    // lacks a result.
    if (!banker->AnyPlayingOtherNotResulted())
        ResultedAndEndTurn();
}

void Player::ResultedAndEndTurn() {
    GetWorld().GetLog().Write("Banker Resulted");
    SetRoundStatus(PlayerRoundStatus::Resulted);
    if (_turning)
        TurnEnd();
}

void Player::ShowAllCardsIfNot() {
    if (!_showCards)
        _protocol.Send<M::ShowAllCardsFun>();
}

void Player::ForceStand() {
    ShowToast("Stand");
    SetRoundStatus(PlayerRoundStatus::Standing);
    SetTurning(false);
}

void Player::EndTurn() {
    if (_turning)
        TurnEnd();
    // Stand() clears _turning without switching the controller off itself, so a seat that is no
    // longer turning may still have an active one.
    if (_controller && _controller->Active())
        _controller->SetActive(false);
}

void Player::ResetForNextGame() {
    SetCards(std::nullopt);
    SetIsBanker(false);
    SetTurning(false);
    // The reset runs inside Send on this client, so the flag needs to be up just for that call.
    _sendingReset = true;
    _protocol.Send<M::ResetForNextGameRPC>();
    _sendingReset = false;
}

// --- local steps

void Player::TurnEnd() {
    if (_controller)
        _controller->SetActive(false);
    SetTurning(false);
}

void Player::IndicatePlayerTurn() {
    // A seat that already has its result gets neither the sound nor an active controller.
    if (_roundStatus == PlayerRoundStatus::Resulted)
        return;
    if (_localPlayer && _playerAdapter)
        _playerAdapter->PlayOneShot(Sound::TurnDing);
    if (_controller)
        _controller->SetActive(true);
}

void Player::OnUpdateCards() {
    // The flag is true for the local player's seat even before its cards are shown to the table.
    if (_playerAdapter)
        _playerAdapter->RefreshCards(*this, _showCards || _localPlayer);
}

}  // namespace Tavrin
