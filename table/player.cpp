#include "table/player.h"

#include <algorithm>
#include <charconv>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_service.h"
#include "table/banker.h"
#include "table/player_controller.h"
#include "table/seat_slots.h"
#include "table/wire_forms.h"

namespace Tavrin {

namespace {

using Rooms::Delivery;
using Rooms::RoomArgs;

template <class T>
const T* Arg(Rooms::RoomArgsView args, std::size_t index) {
    return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
}

template <class E>
bool InRange(std::int32_t value, E last) {
    return value >= 0 && value <= static_cast<std::int32_t>(last);
}

Engine::Task Delayed(float seconds, std::function<void()> action) {
    co_await Engine::WaitForSeconds{seconds};
    action();
}

// Every seat object of a world, so that a seat can be found by id without a scene search.
struct SeatRegistry {
    std::vector<Engine::Handle<Player>> seats;
};

SeatRegistry& RegistryOf(Engine::World& world) {
    return world.GetOrCreate<SeatRegistry>();
}

}  // namespace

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
    _network = GetGameObject().GetComponent<Rooms::NetworkObject>();
    if (!_network)
        _network = GetGameObject().AddComponent<Rooms::NetworkObject>();
    RegistryOf(GetWorld()).seats.push_back(Engine::HandleOf(this));

    Register("SetStatus", Sender::Authority, &Player::SetStatusRPC);
    Register("SetRoundStatus", Sender::Authority, &Player::SetRoundStatusRPC);
    Register("SetIndex", Sender::Authority, &Player::SetIndexRPC);
    Register("SetAvatarUrl", Sender::Owner, &Player::SetAvatarUrlRPC);
    Register("SetPlayerName", Sender::Owner, &Player::SetPlayerNameRPC);
    Register("SetPlayerBalance", Sender::Authority, &Player::SetPlayerBalanceRPC);
    Register("SetBet", Sender::Authority, &Player::SetBetRPC);
    Register("SetPlayerBetResult", Sender::Authority, &Player::SetPlayerBetResultRPC);
    Register("SetCards", Sender::Authority, &Player::SetCardsRPC);
    Register("SetTurning", Sender::Authority, &Player::SetTurningRPC);
    Register("SetBanker", Sender::Authority, &Player::SetBankerRPC);
    Register("SetId", Sender::Owner, &Player::SetIdRPC);
    Register("AddCardRPC", Sender::Authority, &Player::AddCardRPC);
    Register("DrawRPC", Sender::Owner, &Player::DrawRPC);
    Register("StandRPC", Sender::Owner, &Player::StandRPC);
    Register("BetRPC", Sender::Owner, &Player::BetRPC);
    Register("StartBettingRPC", Sender::Authority, &Player::StartBettingRPC);
    Register("FailBettingRPC", Sender::Authority, &Player::FailBettingRPC);
    Register("StartTurnRPC", Sender::Authority, &Player::StartTurnRPC);
    Register("ApplyResultRPC", Sender::Authority, &Player::ApplyResultRPC);
    Register("BetResultWithPlayerRPC", Sender::Authority, &Player::BetResultWithPlayerRPC);
    Register("ShowAllCardsFun", Sender::Authority, &Player::ShowAllCardsFun);
    Register("ResetForNextGameRPC", Sender::Authority, &Player::ResetForNextGameRPC);
    Register("ShowToastRPC", Sender::Authority, &Player::ShowToastRPC);
    Register("SendMessageRPC", Sender::Owner, &Player::SendMessageRPC);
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

// --- messaging

void Player::Register(const char* name, Sender sender, Handler handler) {
    _network->On(name,
                 [this, name, sender, handler](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
                     if (!MaySend(sender, info)) {
                         GetWorld().GetLog().Write(std::string("Ignored ") + name + " from player " +
                                                   std::to_string(info.SenderActorNumber) + " for seat " +
                                                   std::to_string(_id));
                         return;
                     }
                     (this->*handler)(args);
                 });
}

Rooms::RoomService* Player::RoomService() const {
    // Looked up once: a scene's room service outlives the scene's seats.
    if (!_rooms)
        _rooms = GetWorld().GetService<Rooms::RoomService>();
    return _rooms;
}

bool Player::MaySend(Sender sender, const Rooms::MessageInfo& info) const {
    const int owner = OwnerActorNumber();
    const int from = info.SenderActorNumber;
    if (from == owner)
        return true;
    if (sender == Sender::Owner)
        return false;
    // The table's authorities write seats they do not own: the master client (seating, resets)
    // and the round engine's client (the banker seat's owner: cards, results, balances).
    if (auto* rooms = RoomService(); rooms && from == rooms->MasterActorNumber())
        return true;
    if (auto* banker = Banker())
        if (auto* seat = banker->Player(); seat && seat->OwnerActorNumber() == from)
            return true;
    return false;
}

int Player::OwnerActorNumber() const {
    if (_network->OwnerActorNumber() != 0)
        return _network->OwnerActorNumber();
    // A seat placed without the room service belongs to the master client.
    auto* rooms = RoomService();
    return rooms ? rooms->MasterActorNumber() : 0;
}

bool Player::IsMine() const {
    auto* rooms = RoomService();
    return !rooms || OwnerActorNumber() == rooms->LocalActorNumber();
}

void Player::Send(Rooms::Name name, std::initializer_list<Rooms::RoomValue> args, Delivery delivery) {
    const Rooms::RoomArgsView view(args.begin(), args.size());
    if (auto* rooms = RoomService())
        rooms->Send(*_network, name, view, delivery);
    else
        _network->Receive(name, view, Rooms::MessageInfo{0});
}

void Player::SendKept(Rooms::Name name, Rooms::RoomValue value) {
    const Rooms::RoomArgsView view(&value, 1);
    if (auto* rooms = RoomService())
        rooms->Send(*_network, name, view, Delivery::ToAllKept);
    else
        _network->Receive(name, view, Rooms::MessageInfo{0});
}

// --- property writes: a kept message, skipped when the value is already held

void Player::SetId(int id) {
    if (id == _id)
        return;
    _id = id;  // the writer stores it at once
    SendKept("SetId", std::int32_t{id});
}

void Player::SetIndex(int index) {
    if (index != _index)
        SendKept("SetIndex", std::int32_t{index});
}

void Player::SetPlayerName(const std::string& name) {
    if (name != _playerName)
        SendKept("SetPlayerName", name);
}

void Player::SetAvatarUrl(const std::string& url) {
    SendKept("SetAvatarUrl", url);
}

void Player::SetPlayerBalance(int balance) {
    if (balance != _balance)
        SendKept("SetPlayerBalance", std::int32_t{balance});
}

void Player::SetBetAmount(int bet) {
    if (bet != _betAmount)
        SendKept("SetBet", std::int32_t{bet});
}

void Player::SetBetResult(const std::optional<Tavrin::BetResult>& result) {
    if (!result && !_betResult)
        return;
    if (result && _betResult && result->result == _betResult->result && result->chips == _betResult->chips)
        return;
    SendKept("SetPlayerBetResult", result ? result->ToJson() : std::string());
}

void Player::SetCards(const std::optional<Tavrin::Cards>& cards) {
    const Tavrin::Cards& next = cards ? *cards : Tavrin::Cards{};
    // Reading a seat without a card list gives the empty sequence: writing it again sends nothing.
    if (next == _cards)
        return;
    // The sender's own copy is the list it sent: its receiver need not read the text back.
    _sentCardsText = WireForms::CardsJson(next);
    _sentCards = next;
    SendKept("SetCards", _sentCardsText);
}

void Player::SetStatus(PlayerStatus status) {
    if (status != _status)
        SendKept("SetStatus", static_cast<std::int32_t>(status));
}

void Player::SetRoundStatus(PlayerRoundStatus status) {
    if (status != _roundStatus)
        SendKept("SetRoundStatus", static_cast<std::int32_t>(status));
}

void Player::SetTurning(bool turning) {
    if (turning != _turning)
        SendKept("SetTurning", turning);
}

void Player::SetIsBanker(bool banker) {
    if (banker == _isBanker)
        return;
    if (banker)
        SetRoundStatus(PlayerRoundStatus::Waiting);
    SendKept("SetBanker", banker);
}

// --- local state

void Player::SetLocalPlayer(bool local) {
    if (!local)
        return;
    _localPlayer = true;
    const std::string avatar = ResourceManager::AvatarUrl();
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

Tavrin::Banker* Player::Banker() const {
    if (auto* banker = _banker.Get())
        return banker;
    _banker = Engine::HandleOf(Tavrin::Banker::Instance(GetWorld()));
    return _banker.Get();
}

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

void Player::RefreshHand() {
    _hand = Model::JackHand(_cards.List());
    _points = _hand.Points();
    _handType = _hand.HandType();
}

// --- actions of the controller

void Player::Bet(int value) {
    SetBetAmount(value);
    SetRoundStatus(PlayerRoundStatus::Waiting);
    SetPlayerBalance(_balance - value);
    ShowToast("Bet " + std::to_string(value));
    Send("BetRPC", {std::int32_t{value}}, Delivery::ToAll);
    TurnEnd();
}

void Player::Draw() {
    ShowToast("Draw");
    SetRoundStatus(PlayerRoundStatus::Drawing);
    Send("DrawRPC", {}, Delivery::ToAll);
}

void Player::Stand() {
    ShowToast("Stand");
    SetRoundStatus(PlayerRoundStatus::Standing);
    Send("StandRPC", {}, Delivery::ToAll);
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
    Send("SendMessageRPC", {text}, Delivery::ToAll);
}

void Player::ShowToast(const std::string& text) {
    Send("ShowToastRPC", {text}, Delivery::ToAll);
}

// --- steps of the round engine

void Player::StartPlaying() {
    SetStatus(PlayerStatus::Playing);
}

void Player::StartBetting() {
    SetTurning(true);
    SetStatus(PlayerStatus::Playing);
    SetRoundStatus(PlayerRoundStatus::Betting);
    Send("StartBettingRPC", {}, Delivery::ToAll);
}

void Player::FailBetting() {
    SetStatus(PlayerStatus::Available);
    Send("FailBettingRPC", {}, Delivery::ToAll);
}

void Player::StartTurn() {
    SetTurning(true);
    Send("StartTurnRPC", {}, Delivery::ToAll);
}

void Player::AddCard(const Model::Card& card) {
    std::vector<Model::Card> next;
    next.reserve(_cards.size() + 1);
    next.assign(_cards.begin(), _cards.end());
    next.push_back(card);
    SetCards(Tavrin::Cards(next));
    if (!_isBanker && _roundStatus == PlayerRoundStatus::Waiting &&
        _handType == Model::HandType::SpecialTwoCard)
        SetRoundStatus(PlayerRoundStatus::Standing);
    if (_roundStatus == PlayerRoundStatus::Drawing && !_isBanker && (_points > 20 || _cards.size() > 4)) {
        // Stops drawing by itself at 21 and above, and at five cards.
        ForceStand();
        if (auto* banker = Banker())
            banker->Stand(*this);
    }
    Send("AddCardRPC", {WireForms::CardJson(card)}, Delivery::ToAll);
    if (_roundStatus == PlayerRoundStatus::Drawing)
        SetRoundStatus(PlayerRoundStatus::Waiting);
}

void Player::ApplyResult(const Tavrin::BetResult& result) {
    if (_betResult)
        return;  // resulted at most once per round
    SetBetResult(result);
    if (_turning)
        TurnEnd();
    SetRoundStatus(PlayerRoundStatus::Resulted);
    switch (result.result) {
        case Result::Push:
            SetPlayerBalance(_balance + result.chips);
            break;
        case Result::Win:
            SetPlayerBalance(_balance + 2 * result.chips);
            break;
        case Result::Lost:
            break;
    }
    Send("ApplyResultRPC", {result.ToJson()}, Delivery::ToAll);
}

void Player::BetResultWithPlayer(const Tavrin::BetResult& result, const std::vector<int>& playerIds) {
    if (result.result == Result::Lost && result.resultMethod == BetResultMethod::Boomed)
        SetBetResult(Tavrin::BetResult{Result::Lost, 0, BetResultMethod::Boomed});
    std::string ids;
    for (std::size_t i = 0; i < playerIds.size(); ++i) {
        if (i)
            ids += ',';
        ids += std::to_string(playerIds[i]);
    }
    Send("BetResultWithPlayerRPC", {result.ToJson(), ids}, Delivery::ToAll);
    auto* banker = Banker();
    if (!banker)
        return;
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
        Send("ShowAllCardsFun", {}, Delivery::ToAll);
}

void Player::ForceStand() {
    ShowToast("Stand");
    SetRoundStatus(PlayerRoundStatus::Standing);
    SetTurning(false);
}

void Player::EndTurn() {
    if (_turning)
        TurnEnd();
    if (_controller && _controller->Active())
        _controller->SetActive(false);
}

void Player::ResetForNextGame() {
    SetCards(std::nullopt);
    SetIsBanker(false);
    SetTurning(false);
    Send("ResetForNextGameRPC", {}, Delivery::ToAll);
}

// --- local steps

void Player::TurnEnd() {
    if (_controller)
        _controller->SetActive(false);
    SetTurning(false);
}

void Player::IndicatePlayerTurn() {
    if (_roundStatus == PlayerRoundStatus::Resulted)
        return;
    if (_localPlayer && _playerAdapter)
        _playerAdapter->PlayOneShot(Sound::TurnDing);
    if (_controller)
        _controller->SetActive(true);
}

void Player::OnUpdateCards() {
    if (_playerAdapter)
        _playerAdapter->RefreshCards(*this, _showCards || _localPlayer);
}

// --- receivers

#define TAVRIN_SEAT_ARG(type, name, args, index, message)                                     \
    const type* name = Arg<type>(args, index);                                                \
    if (!name) {                                                                              \
        GetWorld().GetLog().Write(std::string("Bad arguments of ") + message + " for seat " + \
                                  std::to_string(_id));                                       \
        return;                                                                               \
    }

void Player::SetStatusRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetStatus");
    if (!InRange(*value, PlayerStatus::Disconnected))
        return GetWorld().GetLog().Write("Bad arguments of SetStatus for seat " + std::to_string(_id));
    _status = static_cast<PlayerStatus>(*value);
    if (_status != PlayerStatus::Playing && _playerAdapter)
        _playerAdapter->HideCards();
}

void Player::SetRoundStatusRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetRoundStatus");
    if (!InRange(*value, PlayerRoundStatus::Betting))
        return GetWorld().GetLog().Write("Bad arguments of SetRoundStatus for seat " + std::to_string(_id));
    _roundStatus = static_cast<PlayerRoundStatus>(*value);
}

void Player::SetIndexRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetIndex");
    _index = *value;
}

void Player::SetAvatarUrlRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, value, args, 0, "SetAvatarUrl");
    _avatarUrl = *value;
}

void Player::SetPlayerNameRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, value, args, 0, "SetPlayerName");
    _playerName = *value;
}

void Player::SetPlayerBalanceRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetPlayerBalance");
    if (*value == _balance)
        return;
    _balance = *value;
    if (_localPlayer) {
        ResourceManager::EarnCoins(_balance - _lastUpdateChips);
        _lastUpdateChips = _balance;
    }
}

void Player::SetBetRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetBet");
    _betAmount = *value;
}

void Player::SetPlayerBetResultRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "SetPlayerBetResult");
    if (text->empty()) {
        _betResult.reset();
        return;
    }
    auto result = Tavrin::BetResult::TryFromJson(*text);
    if (!result) {
        GetWorld().GetLog().Write("Bad arguments of SetPlayerBetResult for seat " + std::to_string(_id));
        return;
    }
    _betResult = *result;
}

void Player::SetCardsRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "SetCards");
    if (!text->empty() && *text == _sentCardsText) {
        _hasCards = true;
        _cards = std::move(_sentCards);
        _sentCards = Tavrin::Cards{};
        _sentCardsText.clear();
        RefreshHand();
        return;
    }
    try {
        auto cards = Tavrin::Cards::FromJsonOrAbsent(*text);
        _hasCards = cards.has_value();
        _cards = cards ? std::move(*cards) : Tavrin::Cards{};
    } catch (const Engine::JsonError&) {
        GetWorld().GetLog().Write("Bad arguments of SetCards for seat " + std::to_string(_id));
        return;
    }
    RefreshHand();
}

void Player::SetTurningRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(bool, value, args, 0, "SetTurning");
    _turning = *value;
    // However the turn ended, the controller goes off with it on the client that has one.
    if (!_turning && _controller && _controller->Active())
        _controller->SetActive(false);
}

void Player::SetBankerRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(bool, value, args, 0, "SetBanker");
    _isBanker = *value;
}

void Player::SetIdRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "SetId");
    _id = *value;
}

void Player::AddCardRPC(Rooms::RoomArgsView) {
    OnUpdateCards();
}

void Player::DrawRPC(Rooms::RoomArgsView) {
    GetWorld().GetLog().Write(_localPlayer ? "Draw-True" : "Draw-False");
    if (auto* banker = Banker())
        banker->Draw(*this);
}

void Player::StandRPC(Rooms::RoomArgsView) {
    if (_playerAdapter)
        _playerAdapter->StopTurnSound();
    if (auto* banker = Banker())
        banker->Stand(*this);
    TurnEnd();
}

void Player::BetRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::int32_t, value, args, 0, "BetRPC");
    if (_playerAdapter) {
        _playerAdapter->StopTurnSound();
        _playerAdapter->BetChips(ChipPieces(*value));
    }
    if (auto* banker = Banker())
        banker->Bet(*this, *value);
    TurnEnd();
}

void Player::StartBettingRPC(Rooms::RoomArgsView) {
    if (_controller)
        _controller->SetActive(true);
    IndicatePlayerTurn();
}

void Player::FailBettingRPC(Rooms::RoomArgsView) {
    TurnEnd();
}

void Player::StartTurnRPC(Rooms::RoomArgsView) {
    if (_controller)
        _controller->SetActive(true);
    IndicatePlayerTurn();
}

void Player::ApplyResultRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "ApplyResultRPC");
    auto result = Tavrin::BetResult::TryFromJson(*text);
    if (!result) {
        GetWorld().GetLog().Write("Bad arguments of ApplyResultRPC for seat " + std::to_string(_id));
        return;
    }
    ShowAllCardsIfNot();
    if (!_playerAdapter)
        return;  // the rest is presentation only
    _playerAdapter->StopTurnSound();
    const int pieces = ChipPieces(_betAmount);
    if (result->result == Result::Win) {
        _playerAdapter->PlayOneShot(Sound::Win);
        Later(0.5f, [this, pieces] {
            auto* banker = Banker();
            auto* slots = SeatSlots::Instance(GetWorld());
            SeatPresenter* from = banker && slots ? slots->ViewOfSeat(banker->PlayerId()) : nullptr;
            if (_playerAdapter)
                _playerAdapter->WinChips(from, pieces);
        });
    } else if (result->result == Result::Push) {
        Later(0.5f, [this, pieces] {
            if (_playerAdapter)
                _playerAdapter->PushChips(pieces);
        });
    }
}

void Player::BetResultWithPlayerRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "BetResultWithPlayerRPC");
    TAVRIN_SEAT_ARG(std::string, idText, args, 1, "BetResultWithPlayerRPC");
    auto result = Tavrin::BetResult::TryFromJson(*text);
    if (!result) {
        GetWorld().GetLog().Write("Bad arguments of BetResultWithPlayerRPC for seat " + std::to_string(_id));
        return;
    }
    GetWorld().GetLog().Write("Player String:" + *idText);
    if (!_playerAdapter || result->result != Result::Win)
        return;
    std::vector<int> ids;
    std::string_view rest = *idText;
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
    const int pieces = ChipPieces(result->chips);
    Later(0.5f, [this, ids, pieces] {
        auto* slots = SeatSlots::Instance(GetWorld());
        if (!slots || !_playerAdapter)
            return;
        for (int id : ids)
            _playerAdapter->WinChips(slots->ViewOfSeat(id), pieces);
    });
}

void Player::ShowAllCardsFun(Rooms::RoomArgsView) {
    _showCards = true;
    OnUpdateCards();
}

void Player::ResetForNextGameRPC(Rooms::RoomArgsView) {
    if (_status == PlayerStatus::GameOver)
        return;
    auto* banker = Banker();
    const int minBet = banker ? banker->MinBet() : 0;
    SetRoundStatus(PlayerRoundStatus::None);
    SetBetAmount(0);
    SetStatus(_balance < minBet ? PlayerStatus::GameOver : PlayerStatus::Available);
    SetBetResult(std::nullopt);
    _cards = Tavrin::Cards{};
    _hasCards = false;
    RefreshHand();
    _showCards = false;
    if (_playerAdapter)
        _playerAdapter->HideCards();
}

void Player::ShowToastRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "ShowToastRPC");
    if (_playerAdapter)
        _playerAdapter->ShowToast(*text, 2);
}

void Player::SendMessageRPC(Rooms::RoomArgsView args) {
    TAVRIN_SEAT_ARG(std::string, text, args, 0, "SendMessageRPC");
    GotMessage.Invoke(*this, *text);
}

#undef TAVRIN_SEAT_ARG

}  // namespace Tavrin
