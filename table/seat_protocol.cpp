/*
 * Turns the seat messages of a room into changes of one Player, and sends that Player's own
 * messages out. Attach registers a handler for each message type; an arriving message passes the
 * sender check, has its arguments decoded and reaches its receiver. Outgoing messages go through
 * Deliver to the room service or, without one, straight back into this client's own handlers.
 * State receivers store values on the seat, while action receivers drive the Banker, the
 * controller and the seat's view. Attach has to run before a message is sent, since _network is
 * null until then.
 */
#include "table/seat_protocol.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "backend/resource_manager.h"
#include "platform/engine/json_error.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_service.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_controller.h"
#include "table/seat_slots.h"

namespace Tavrin {

namespace M = SeatMessages;

void SeatProtocol::Attach(Rooms::NetworkObject& network) {
    _network = &network;
    Register<M::SetStatus>(&SeatProtocol::SetStatus);
    Register<M::SetRoundStatus>(&SeatProtocol::SetRoundStatus);
    Register<M::SetIndex>(&SeatProtocol::SetIndex);
    Register<M::SetAvatarUrl>(&SeatProtocol::SetAvatarUrl);
    Register<M::SetPlayerName>(&SeatProtocol::SetPlayerName);
    Register<M::SetPlayerBalance>(&SeatProtocol::SetPlayerBalance);
    Register<M::SetBet>(&SeatProtocol::SetBet);
    Register<M::SetPlayerBetResult>(&SeatProtocol::SetPlayerBetResult);
    Register<M::SetCards>(&SeatProtocol::SetCards);
    Register<M::SetTurning>(&SeatProtocol::SetTurning);
    Register<M::SetBanker>(&SeatProtocol::SetBanker);
    Register<M::SetId>(&SeatProtocol::SetId);
    Register<M::AddCardRPC>(&SeatProtocol::AddCardRPC);
    Register<M::DrawRPC>(&SeatProtocol::DrawRPC);
    Register<M::StandRPC>(&SeatProtocol::StandRPC);
    Register<M::BetRPC>(&SeatProtocol::BetRPC);
    Register<M::StartBettingRPC>(&SeatProtocol::StartBettingRPC);
    Register<M::FailBettingRPC>(&SeatProtocol::FailBettingRPC);
    Register<M::StartTurnRPC>(&SeatProtocol::StartTurnRPC);
    Register<M::ApplyResultRPC>(&SeatProtocol::ApplyResultRPC);
    Register<M::BetResultWithPlayerRPC>(&SeatProtocol::BetResultWithPlayerRPC);
    Register<M::ShowAllCardsFun>(&SeatProtocol::ShowAllCardsFun);
    Register<M::ResetForNextGameRPC>(&SeatProtocol::ResetForNextGameRPC);
    Register<M::ShowToastRPC>(&SeatProtocol::ShowToastRPC);
    Register<M::SendMessageRPC>(&SeatProtocol::SendMessageRPC);
}

// Wraps a receiver in the checks shared by every message: the sender first, then the arguments, so
// those of a forbidden sender are not even decoded.
template <class Message>
void SeatProtocol::Register(typename Message::template Receiver<SeatProtocol> receiver) {
    _network->On(std::string(Message::Text), [this, receiver](Rooms::RoomArgsView args,
                                                              const Rooms::MessageInfo& info) {
        if (!MaySend(Message::Senders, info)) {
            _seat.GetWorld().GetLog().Write("Ignored " + std::string(Message::Text) + " from player " +
                                            std::to_string(info.SenderActorNumber) + " for seat " +
                                            std::to_string(_seat._id));
            return;
        }
        // Receivers get the arguments alone, so the sender is left here for SetPlayerBalance,
        // which limits what other clients may change.
        _sender = info.SenderActorNumber;
        if (!Message::Deliver(*this, receiver, args))
            LogBadArguments(Message::Text);
    });
}

void SeatProtocol::LogBadArguments(std::string_view message) const {
    _seat.GetWorld().GetLog().Write("Bad arguments of " + std::string(message) + " for seat " +
                                    std::to_string(_seat._id));
}

// Only a found service is remembered; while the world has none, each call looks again.
Rooms::RoomService* SeatProtocol::RoomService() const {
    // Looked up once: a scene's room service outlives the scene's seats.
    if (!_rooms)
        _rooms = _seat.GetWorld().GetService<Rooms::RoomService>();
    return _rooms;
}

bool SeatProtocol::MaySend(MessageSenders senders, const Rooms::MessageInfo& info) const {
    const int from = info.SenderActorNumber;
    if (senders.Allows(MessageSenders::ObjectOwner) && from == OwnerActorNumber())
        return true;
    if (senders.Allows(MessageSenders::MasterClient))
        if (auto* rooms = RoomService(); rooms && from == rooms->MasterActorNumber())
            return true;
    // The engine client is whoever owns the banker's seat, so nobody has this role while there is
    // no Banker or no banker's seat.
    if (senders.Allows(MessageSenders::EngineClient))
        if (auto* banker = _seat.Banker())
            if (auto* seat = banker->Player(); seat && seat->OwnerActorNumber() == from)
                return true;
    return false;
}

bool SeatProtocol::MaySendFromHere(MessageSenders senders) const {
    auto* rooms = RoomService();
    return !rooms || MaySend(senders, Rooms::MessageInfo{rooms->LocalActorNumber()});
}

int SeatProtocol::OwnerActorNumber() const {
    if (_network->OwnerActorNumber() != 0)
        return _network->OwnerActorNumber();
    // A seat placed without the room service belongs to the master client.
    auto* rooms = RoomService();
    // The 0 given without a room service equals the sender number Deliver stamps in that case, so
    // a local message to a seat without an owner number passes the ObjectOwner check.
    return rooms ? rooms->MasterActorNumber() : 0;
}

bool SeatProtocol::IsMine() const {
    auto* rooms = RoomService();
    return !rooms || OwnerActorNumber() == rooms->LocalActorNumber();
}

// Without a room service the handler runs inside this call, so the seat has already changed when
// Send returns.
void SeatProtocol::Deliver(Rooms::Name name, Rooms::RoomArgsView args, Rooms::Delivery delivery) {
    if (auto* rooms = RoomService())
        rooms->Send(*_network, name, args, delivery);
    else
        _network->Receive(name, args, Rooms::MessageInfo{0});
}

// --- receivers of the state messages

void SeatProtocol::SetStatus(PlayerStatus status) {
    _seat._status = status;
    if (status != PlayerStatus::Playing && _seat._playerAdapter)
        _seat._playerAdapter->HideCards();
}

void SeatProtocol::SetRoundStatus(PlayerRoundStatus status) {
    _seat._roundStatus = status;
}

void SeatProtocol::SetIndex(std::int32_t index) {
    _seat._index = index;
}

void SeatProtocol::SetAvatarUrl(const std::string& url) {
    _seat._avatarUrl = url;
}

void SeatProtocol::SetPlayerName(const std::string& name) {
    _seat._playerName = name;
}

// Each copy of the seat stores the balance, but only the local player's copy moves the device's
// coins. The limit uses the bet held at this moment, so a settled balance must arrive before
// SetBet puts the bet back to 0: with a bet of 0, a change sent by another client is cut to 0.
void SeatProtocol::SetPlayerBalance(std::int32_t balance) {
    if (balance == _seat._balance)
        return;
    _seat._balance = balance;
    if (!_seat._localPlayer)
        return;
    // Another client may move the device's chips only as far as the seat's bet allows: a loss no
    // larger than the bet, a win no larger than twice it.
    long long change = static_cast<long long>(balance) - _seat._lastUpdateChips;
    if (auto* rooms = RoomService(); rooms && _sender != rooms->LocalActorNumber()) {
        const long long bet = _seat._betAmount;
        // With a bet of 100 the change may lie between -100 and 200: going from 1000 to 1500 asks
        // for 500 and earns 200.
        const long long bounded = std::clamp(change, -bet, 2 * bet);
        if (bounded != change)
            _seat.GetWorld().GetLog().Write("Coins Change Refused: " + std::to_string(change) +
                                            " from player " + std::to_string(_sender) + " on a bet of " +
                                            std::to_string(bet));
        change = bounded;
    }
    ResourceManager::EarnCoins(_seat.GetWorld(), static_cast<int>(change));
    // The whole new balance becomes the base even after a cut, so the next change does not claim
    // the refused part again. In the example above the base is now 1500, and a later 1400 counts
    // as -100.
    _seat._lastUpdateChips = balance;
}

void SeatProtocol::SetBet(std::int32_t bet) {
    _seat._betAmount = bet;
}

void SeatProtocol::SetPlayerBetResult(const std::string& json) {
    // An empty text is a valid message that clears the result; a text that does not parse leaves
    // the earlier result in place.
    if (json.empty()) {
        _seat._betResult.reset();
        return;
    }
    auto result = Tavrin::BetResult::TryFromJson(json);
    if (!result)
        return LogBadArguments(M::SetPlayerBetResult::Text);
    _seat._betResult = *result;
}

void SeatProtocol::SetCards(const std::string& json) {
    // An empty text is kept out of this shortcut because _sentCardsText is itself empty once used
    // and would match it.
    if (!json.empty() && json == _seat._sentCardsText) {
        // The sender's own copy is the list it sent: no need to read the text back.
        _seat._hasCards = true;
        _seat._cards = std::move(_seat._sentCards);
        _seat._sentCards = Tavrin::Cards{};
        _seat._sentCardsText.clear();
        _seat.RefreshHand();
        return;
    }
    // A bad text throws before a field is touched, so the old hand stays. An absent list and an
    // empty one both give an empty _cards; _hasCards tells them apart.
    try {
        auto cards = Tavrin::Cards::FromJsonOrAbsent(json);
        _seat._hasCards = cards.has_value();
        _seat._cards = cards ? std::move(*cards) : Tavrin::Cards{};
    } catch (const Engine::JsonError&) {
        return LogBadArguments(M::SetCards::Text);
    }
    _seat.RefreshHand();
}

void SeatProtocol::SetTurning(bool turning) {
    _seat._turning = turning;
    // However the turn ended, the controller goes off with it on the client that has one.
    if (!turning && _seat._controller && _seat._controller->Active())
        _seat._controller->SetActive(false);
}

void SeatProtocol::SetBanker(bool banker) {
    _seat._isBanker = banker;
}

void SeatProtocol::SetId(std::int32_t id) {
    _seat._id = id;
}

// --- receivers of the action messages

void SeatProtocol::AddCardRPC(const std::string&) {
    _seat.OnUpdateCards();
}

void SeatProtocol::DrawRPC() {
    _seat.GetWorld().GetLog().Write(_seat._localPlayer ? "Draw-True" : "Draw-False");
    // Unlike a stand or a bet, a draw does not call TurnEnd here.
    if (auto* banker = _seat.Banker())
        banker->Draw(_seat);
}

void SeatProtocol::StandRPC() {
    if (_seat._playerAdapter)
        _seat._playerAdapter->StopTurnSound();
    if (auto* banker = _seat.Banker())
        banker->Stand(_seat);
    _seat.TurnEnd();
}

void SeatProtocol::BetRPC(std::int32_t bet) {
    if (_seat._playerAdapter) {
        _seat._playerAdapter->StopTurnSound();
        // The pieces come from the message's amount, not from _betAmount, which this receiver does
        // not write.
        _seat._playerAdapter->BetChips(_seat.ChipPieces(bet));
    }
    if (auto* banker = _seat.Banker())
        banker->Bet(_seat, bet);
    _seat.TurnEnd();
}

void SeatProtocol::StartBettingRPC() {
    // Only a client that has a controller for the seat switches it on; SetTurning(false) switches
    // it off again.
    if (_seat._controller)
        _seat._controller->SetActive(true);
    _seat.IndicatePlayerTurn();
}

void SeatProtocol::FailBettingRPC() {
    _seat.TurnEnd();
}

void SeatProtocol::StartTurnRPC() {
    if (_seat._controller)
        _seat._controller->SetActive(true);
    _seat.IndicatePlayerTurn();
}

// Shows a seat its own result. A loss ends once the cards are shown and the turn sound stops; a
// win or a push adds a chip movement half a second later.
void SeatProtocol::ApplyResultRPC(const std::string& json) {
    auto result = Tavrin::BetResult::TryFromJson(json);
    if (!result)
        return LogBadArguments(M::ApplyResultRPC::Text);
    _seat.ShowAllCardsIfNot();
    auto* view = _seat._playerAdapter;
    if (!view)
        return;  // the rest is presentation only
    view->StopTurnSound();
    // Counted now rather than in the delayed step, by when a reset may have put the bet back to 0.
    const int pieces = _seat.ChipPieces(_seat._betAmount);
    Player& seat = _seat;
    if (result->result == Result::Win) {
        view->PlayOneShot(SeatPresenter::Sound::Win);
        // The delayed step looks up the view, the Banker and the slots again, since they may have
        // changed in the meantime. With no banker view to take from, WinChips gets a null source.
        seat.Later(0.5f, [&seat, pieces] {
            auto* banker = seat.Banker();
            auto* slots = SeatSlots::Instance(seat.GetWorld());
            SeatPresenter* from = banker && slots ? slots->ViewOfSeat(banker->PlayerId()) : nullptr;
            if (seat._playerAdapter)
                seat._playerAdapter->WinChips(from, pieces);
        });
    } else if (result->result == Result::Push) {
        seat.Later(0.5f, [&seat, pieces] {
            if (seat._playerAdapter)
                seat._playerAdapter->PushChips(pieces);
        });
    }
}

void SeatProtocol::BetResultWithPlayerRPC(const std::string& json, const std::string& playerIds) {
    auto result = Tavrin::BetResult::TryFromJson(json);
    if (!result)
        return LogBadArguments(M::BetResultWithPlayerRPC::Text);
    _seat.GetWorld().GetLog().Write("Player String:" + playerIds);
    if (!_seat._playerAdapter || result->result != Result::Win)
        return;
    // Reads one id per comma: "3,7" gives 3, then 7, which has no comma after it and ends the
    // loop. A part that does not start with a number is skipped.
    std::vector<int> ids;
    std::string_view rest = playerIds;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        int id = 0;
        if (std::from_chars(part.data(), part.data() + part.size(), id).ec == std::errc{})
            ids.push_back(id);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    const int pieces = _seat.ChipPieces(result->chips);
    Player& seat = _seat;
    // The ids are captured by copy because playerIds need not outlive this call. Each listed
    // seat's view gives the same number of pieces.
    seat.Later(0.5f, [&seat, ids, pieces] {
        auto* slots = SeatSlots::Instance(seat.GetWorld());
        if (!slots || !seat._playerAdapter)
            return;
        for (int id : ids)
            seat._playerAdapter->WinChips(slots->ViewOfSeat(id), pieces);
    });
}

void SeatProtocol::ShowAllCardsFun() {
    _seat._showCards = true;
    _seat.OnUpdateCards();
}

// Only the reset's sender writes the seat's state out: a copy that receives it late (after the
// next round's bet) would otherwise write that bet back to 0 for everybody.
void SeatProtocol::ResetForNextGameRPC() {
    // A seat that is out of the game stays out: the reset does not look at its balance again.
    if (_seat._status == PlayerStatus::GameOver)
        return;
    if (!_seat._sendingReset) {
        _seat._showCards = false;
        return;
    }
    auto* banker = _seat.Banker();
    // Without a Banker the minimum is 0, so only a negative balance ends the game. With a minimum
    // of 50, a balance of 40 gives GameOver and 50 gives Available.
    const int minBet = banker ? banker->MinBet() : 0;
    _seat.SetRoundStatus(PlayerRoundStatus::None);
    _seat.SetBetAmount(0);
    _seat.SetStatus(_seat._balance < minBet ? PlayerStatus::GameOver : PlayerStatus::Available);
    _seat.SetBetResult(std::nullopt);
    _seat._cards = Tavrin::Cards{};
    _seat._hasCards = false;
    _seat.RefreshHand();
    _seat._showCards = false;
    if (_seat._playerAdapter)
        _seat._playerAdapter->HideCards();
}

void SeatProtocol::ShowToastRPC(const std::string& text) {
    if (_seat._playerAdapter)
        _seat._playerAdapter->ShowToast(text, 2);
}

void SeatProtocol::SendMessageRPC(const std::string& text) {
    _seat.GotMessage.Invoke(_seat, text);
}

}  // namespace Tavrin
