#include "table/banker.h"

#include <algorithm>
#include <exception>

#include "backend/game_settings.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_service.h"
#include "rules/deck.h"
#include "table/player.h"
#include "table/room_properties.h"
#include "table/room_property_keys.h"

namespace Tavrin {

using Keys = RoomPropertyKeys;

namespace {

constexpr double TURN_TIME_EPSILON = 1e-6;

}  // namespace

void Banker::Awake() {
    Rooms::NetworkSingletonInScene<Banker>::Awake();
    const GameSettings settings = GameSettings::Default();
    if (settings.PlayerTurnTime() > 0)
        _playerTurnTime = settings.PlayerTurnTime();
    if (settings.BankerTurnTime() > 0)
        _bankerTurnTime = settings.BankerTurnTime();
}

void Banker::SetTurnTimes(float playerTurnTime, float bankerTurnTime) {
    _playerTurnTime = playerTurnTime;
    _bankerTurnTime = bankerTurnTime;
}

// --- round state: room properties, written by the engine's client alone

int Banker::StateInt(int RoundState::*field, Rooms::Name key, int fallback) const {
    return _runningHere ? _state.*field : RoomProperties::GetInt(CachedRoomService(), key, fallback);
}
void Banker::SetStateInt(int RoundState::*field, Rooms::Name key, int value) {
    _state.*field = value;
    RoomProperties::SetInt(CachedRoomService(), key, value);
}

int Banker::PlayerId() const {
    return StateInt(&RoundState::playerId, Keys::PlayerId, -1);
}
void Banker::SetPlayerId(int id) {
    SetStateInt(&RoundState::playerId, Keys::PlayerId, id);
}

GamePlayStatus Banker::PlayStatus() const {
    if (_runningHere)
        return _state.playStatus;
    const int value = RoomProperties::GetInt(CachedRoomService(), Keys::PlayStatus, 0);
    return value >= 0 && value <= 5 ? static_cast<GamePlayStatus>(value) : GamePlayStatus::None;
}

void Banker::SetPlayStatus(GamePlayStatus status) {
    if (status == PlayStatus())
        return;
    _state.playStatus = status;
    RoomProperties::SetInt(CachedRoomService(), Keys::PlayStatus, static_cast<int>(status));
    // A change of phase ends a running turn wait at once instead of at its deadline.
    if (_inTurnWait)
        GetWorld().Tasks().Wake(_gamePlay);
}

int Banker::Round() const {
    return StateInt(&RoundState::round, Keys::Round, 0);
}
void Banker::SetRound(int round) {
    SetStateInt(&RoundState::round, Keys::Round, round);
}
int Banker::TopCardIndex() const {
    return StateInt(&RoundState::topCardIndex, Keys::TopCardIndex, 0);
}
void Banker::SetTopCardIndex(int index) {
    SetStateInt(&RoundState::topCardIndex, Keys::TopCardIndex, index);
}
int Banker::OtherPlayerCount() const {
    return StateInt(&RoundState::otherPlayerCount, Keys::OtherPlayerCount, 0);
}
void Banker::SetOtherPlayerCount(int count) {
    SetStateInt(&RoundState::otherPlayerCount, Keys::OtherPlayerCount, count);
}
int Banker::TotalCurrentBet() const {
    return StateInt(&RoundState::totalCurrentBet, Keys::TotalCurrentBet, 0);
}
void Banker::SetTotalCurrentBet(int total) {
    SetStateInt(&RoundState::totalCurrentBet, Keys::TotalCurrentBet, total);
}

const PlayerAndBets& Banker::CurrentPlayerAndBets() const {
    // Parsed again only when the text changed: the engine's client reads back its own writes.
    if (_runningHere)
        return _bets;
    static const std::string none;
    const Rooms::RoomValue* value =
        CachedRoomService() ? CachedRoomService()->FindRoomProperty(Keys::CurrentPlayerAndBets) : nullptr;
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    if (!text)
        text = &none;
    if (*text != _betsText) {
        auto bets = PlayerAndBets::TryFromJson(*text);
        _bets = bets ? std::move(*bets) : PlayerAndBets{};
        _betsText = *text;
    }
    return _bets;
}

void Banker::SetPlayerAndBets(const PlayerAndBets& bets) {
    _betsText = bets.ToJson();
    _bets = bets;
    RoomProperties::SetString(CachedRoomService(), Keys::CurrentPlayerAndBets, _betsText);
}

float Banker::TurnTimeElapsed() const {
    if (_inTurnWait && RunsRound())
        return static_cast<float>(GetWorld().GetClock().Time() - _turnClockStart);
    return RoomProperties::GetFloat(CachedRoomService(), Keys::TurnTimeElapsed, 0);
}

// --- derived values

Tavrin::Player* Banker::Player() const {
    const int id = PlayerId();
    if (auto* seat = _bankerSeat.Get(); seat && seat->Id() == id)
        return seat;
    for (auto* seat : Tavrin::Player::All(GetWorld()))
        if (seat->Id() == id)
            return seat;
    return nullptr;
}

std::vector<Tavrin::Player*> Banker::PlayingOtherPlayersInOrder() const {
    std::vector<Tavrin::Player*> playing;
    playing.reserve(_otherPlayers.size());
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Playing)
            playing.push_back(seat);
    return playing;
}

int Banker::MinBet() const {
    return _minBet;
}

int Banker::MaxTotalBet() const {
    auto* banker = Player();
    return (banker ? banker->PlayerBalance() : 0) + TotalCurrentBet();
}

bool Banker::Playing() const {
    const auto status = PlayStatus();
    return status != GamePlayStatus::None && status != GamePlayStatus::GameCompleted;
}

bool Banker::IsPlayer() const {
    auto* banker = Player();
    return banker && banker->LocalPlayer();
}

bool Banker::IsMyFakePlayer() const {
    auto* banker = Player();
    return banker && banker->IsMine();
}

long long Banker::ChipsAtStake() const {
    long long sum = 0;
    if (auto* banker = _bankerSeat.Get())
        sum += banker->PlayerBalance();
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get())
            sum += seat->PlayerBalance();
    return sum + 2LL * TotalCurrentBet();
}

Tavrin::Player* Banker::OtherPlayerWithId(int id) const {
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->Id() == id)
            return seat;
    return nullptr;
}

bool Banker::AnyPlayingOtherNotResulted() const {
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Playing &&
                                       seat->RoundStatus() != PlayerRoundStatus::Resulted)
            return true;
    return false;
}

std::size_t Banker::PlayingOtherCount() const {
    std::size_t count = 0;
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Playing)
            ++count;
    return count;
}

void Banker::LogFailure(const std::string& what) {
    GetWorld().GetLog().Write(what);
}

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
    _state = RoundState{};
    _state.playStatus = PlayStatus();
    _runningHere = true;
    SetPlayStatus(GamePlayStatus::None);
    _completedRaised = false;
    _bankerSeat = Engine::HandleOf(myPlayer);
    SetPlayerId(myPlayer->Id());
    myPlayer->SetIsBanker(true);
    myPlayer->StartPlaying();

    _otherPlayers.clear();
    for (auto* seat : players)
        if (seat && seat != myPlayer)
            _otherPlayers.push_back(Engine::HandleOf(seat));
    SetOtherPlayerCount(static_cast<int>(_otherPlayers.size()));
    SetPlayerAndBets(PlayerAndBets{});
    for (const auto& handle : _otherPlayers)
        handle->SetIsBanker(false);

    SetRound(0);
    SetTotalCurrentBet(0);
    SetTopCardIndex(0);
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

void Banker::StartTurnClock() {
    _turnClockStart = GetWorld().GetClock().Time();
    RoomProperties::SetFloat(CachedRoomService(), Keys::TurnTimeElapsed, 0);
}

bool Banker::TurnWaitGoesOn(float limit) const {
    const auto status = PlayStatus();
    if (status != GamePlayStatus::Betting && status != GamePlayStatus::TurnStarted)
        return false;
    return TurnTimeElapsed() + TURN_TIME_EPSILON < limit;
}

double Banker::TurnWaitStep(float limit) {
    const double elapsed = GetWorld().GetClock().Time() - _turnClockStart;
    RoomProperties::SetFloat(CachedRoomService(), Keys::TurnTimeElapsed, static_cast<float>(elapsed));
    double step = std::max(0.0, limit - elapsed);
    // Other clients draw their turn timers from the property; nobody else: no updates needed.
    auto* rooms = CachedRoomService();
    if (rooms && rooms->PlayerCount() > 1)
        step = std::min(step, TURN_TIME_PUBLISH_INTERVAL);
    return step;
}

void Banker::EndTurnWait() {
    _inTurnWait = false;
    RoomProperties::SetFloat(CachedRoomService(), Keys::TurnTimeElapsed, TurnTimeElapsed());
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

Engine::Task Banker::GamePlay() {
    // Every exit completes the round once; an error inside it pays back what is open first.
    try {
        co_await Engine::WaitForSeconds{1};
        if (RoundOver())
            co_return;

        // Betting window.
        SetPlayStatus(GamePlayStatus::Betting);
        for (const auto& handle : _otherPlayers)
            if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Available)
                seat->StartBetting();
        StartTurnClock();
        _inTurnWait = true;
        while (TurnWaitGoesOn(_playerTurnTime))
            co_await Engine::WaitForSeconds{TurnWaitStep(_playerTurnTime)};
        EndTurnWait();
        if (RoundOver())
            co_return;
        // The window is closed: no bet is taken from here on, and no betting controller runs on.
        if (PlayStatus() == GamePlayStatus::Betting)
            SetPlayStatus(GamePlayStatus::CardSplit);
        for (auto* seat : PlayingOtherPlayersInOrder())
            seat->EndTurn();

        co_await Engine::WaitForSeconds{1};
        if (RoundOver())
            co_return;
        const PlayerAndBets bets = CurrentPlayerAndBets();
        for (auto* seat : PlayingOtherPlayersInOrder())
            if (!bets.HasBet(seat->Id()))
                seat->FailBetting();
        if (PlayingOtherCount() == 0) {
            CompleteGame();
            co_return;
        }
        SetPlayStatus(GamePlayStatus::CardSplit);
        co_await Engine::WaitForSeconds{1};
        if (RoundOver())
            co_return;
        if (PlayingOtherCount() == 0) {
            SettleWhatIsLeft();
            CompleteGame();
            co_return;
        }

        // Two dealing passes: everybody's first card before anyone's second, the banker last.
        for (int pass = 0; pass < 2; ++pass) {
            SetRound(Round() + 1);
            std::vector<Engine::Handle<Tavrin::Player>> order;
            for (auto* seat : PlayingOtherPlayersInOrder())
                order.push_back(Engine::HandleOf(seat));
            order.push_back(_bankerSeat);
            for (const auto& handle : order) {
                if (auto* seat = handle.Get())
                    DeliverCard(*seat);
                co_await Engine::WaitForSeconds{0.5};
                if (RoundOver())
                    co_return;
            }
        }
        if (PlayingOtherCount() == 0) {
            SettleWhatIsLeft();
            CompleteGame();
            co_return;
        }

        if (_bankerSeat->HandType() == Model::HandType::SpecialTwoCard) {
            co_await Engine::WaitForSeconds{0.3};
            if (RoundOver())
                co_return;
        } else {
            // Dealt special hands are paid at once.
            bool anySpecial = false;
            for (auto* seat : PlayingOtherPlayersInOrder())
                if (seat->HandType() == Model::HandType::SpecialTwoCard) {
                    anySpecial = true;
                    CatchPlayer(*seat, false);
                }
            if (anySpecial) {
                co_await Engine::WaitForSeconds{0.5};
                if (RoundOver())
                    co_return;
            }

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
                StartTurnClock();
                _inTurnWait = true;
                while (TurnWaitGoesOn(_playerTurnTime))
                    co_await Engine::WaitForSeconds{TurnWaitStep(_playerTurnTime)};
                EndTurnWait();
                _turnPlayer = {};
                if (RoundOver())
                    co_return;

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
                if (RoundOver())
                    co_return;

                co_await Engine::WaitForSeconds{0.3};
                if (RoundOver())
                    co_return;
                if (!AnyPlayingOtherNotResulted()) {
                    CompleteGame();
                    co_return;
                }
            }

            // The banker's turn.
            if (AnyPlayingOtherNotResulted()) {
                StartTurnClock();
                SetPlayStatus(GamePlayStatus::TurnStarted);
                _turnPlayer = _bankerSeat;
                _bankerSeat->StartTurn();
                _inTurnWait = true;
                while (TurnWaitGoesOn(_bankerTurnTime))
                    co_await Engine::WaitForSeconds{TurnWaitStep(_bankerTurnTime)};
                EndTurnWait();
                _turnPlayer = {};
                if (RoundOver())
                    co_return;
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
    } catch (const std::exception& error) {
        _inTurnWait = false;
        _turnPlayer = {};
        LogFailure(std::string("Frame task failed: ") + error.what());
        SettleWhatIsLeft();
        CompleteGame();
    }
}

// --- dealing and seat actions

bool Banker::DeliverCard(Tavrin::Player& player) {
    const int top = TopCardIndex();
    if (top < 0 || top >= static_cast<int>(_currentGameCardsOrder.size())) {
        LogFailure("No Card Left");
        return false;
    }
    player.AddCard(_currentGameCardsOrder[static_cast<std::size_t>(top)]);
    SetTopCardIndex(top + 1);
    return true;
}

void Banker::RefuseBet(Tavrin::Player& player, int value, const char* reason) {
    LogFailure("Bet Refused: seat " + std::to_string(player.Id()) + " bet " + std::to_string(value) + ", " +
               reason);
    // The seat took the bet off its balance when it bet: give it back, and keep the bet that
    // was accepted, if any.
    player.SetPlayerBalance(player.PlayerBalance() + value);
    const int accepted = CurrentPlayerAndBets().GetBetForPlayer(player.Id());
    player.SetBetAmount(accepted);
}

void Banker::Bet(Tavrin::Player& player, int value) {
    if (!RunsRound())
        return;
    if (PlayStatus() != GamePlayStatus::Betting)
        return RefuseBet(player, value, "betting is closed");
    if (!OtherPlayerWithId(player.Id()) || &player != OtherPlayerWithId(player.Id()) ||
        player.Status() != PlayerStatus::Playing)
        return RefuseBet(player, value, "not in the round");
    PlayerAndBets bets = CurrentPlayerAndBets();
    if (bets.HasBet(player.Id()))
        return RefuseBet(player, value, "already bet");
    const int others = std::max(OtherPlayerCount(), 1);
    auto* banker = Player();
    const int cap = MaxTotalBet() / others;
    if (value < MinBet() || value > cap || !banker || value > banker->PlayerBalance())
        return RefuseBet(player, value, "out of the limits");
    if (player.PlayerBalance() < 0)
        return RefuseBet(player, value, "more than the seat holds");

    SetTotalCurrentBet(TotalCurrentBet() + value);
    ChangeBankerBalance(-value);
    bets.AddPlayerBet(player.Id(), value);
    SetPlayerAndBets(bets);
    if (bets.Count() >= PlayingOtherCount())
        SetPlayStatus(GamePlayStatus::CardSplit);
}

void Banker::Draw(Tavrin::Player& player) {
    if (!RunsRound())
        return;
    const bool inTurn = PlayStatus() == GamePlayStatus::TurnStarted && TurnPlayer() == &player;
    if (!inTurn || player.RoundStatus() == PlayerRoundStatus::Resulted || player.Cards().size() > 4 ||
        !DeliverCard(player)) {
        LogFailure("Draw Refused: seat " + std::to_string(player.Id()));
        if (player.RoundStatus() == PlayerRoundStatus::Drawing)
            player.SetRoundStatus(PlayerRoundStatus::Waiting);
        return;
    }
    if (player.IsBanker() && player.Points() > 21) {
        SetPlayStatus(GamePlayStatus::TurnOver);
        Boomed();
    } else if (player.Cards().size() > 4) {
        SetPlayStatus(GamePlayStatus::TurnOver);
        if (player.IsBanker()) {
            player.ShowToast("Catch All");
            CatchAllPlayer();
        } else {
            CatchPlayer(player, false);
        }
    }
    _turnClockStart = GetWorld().GetClock().Time();
}

void Banker::Stand(Tavrin::Player& player) {
    if (!RunsRound())
        return;
    if (PlayStatus() != GamePlayStatus::TurnStarted || TurnPlayer() != &player)
        return;
    SetPlayStatus(GamePlayStatus::TurnOver);
}

void Banker::SeatCatchPlayer(Tavrin::Player& banker, Tavrin::Player& other) {
    if (!RunsRound())
        return;
    if (&banker != _bankerSeat.Get() || TurnPlayer() != &banker ||
        PlayStatus() != GamePlayStatus::TurnStarted)
        return LogFailure("Catch Refused: not the banker's turn");
    if (!OtherPlayerWithId(other.Id()) || other.Status() != PlayerStatus::Playing ||
        other.RoundStatus() == PlayerRoundStatus::Resulted)
        return LogFailure("Catch Refused: seat " + std::to_string(other.Id()) + " cannot be caught");
    CatchPlayer(other, true);
}

void Banker::SeatCatchAll(Tavrin::Player& banker) {
    if (!RunsRound())
        return;
    if (&banker != _bankerSeat.Get() || TurnPlayer() != &banker ||
        PlayStatus() != GamePlayStatus::TurnStarted)
        return LogFailure("Catch Refused: not the banker's turn");
    CatchAllPlayer();
}

// --- catches

void Banker::CatchPlayer(Tavrin::Player& player, bool showBankerCard) {
    if (Completed() || player.RoundStatus() == PlayerRoundStatus::Resulted)
        return;
    _turnClockStart = GetWorld().GetClock().Time();
    auto* banker = _bankerSeat.Get();
    player.ShowAllCardsIfNot();
    if (showBankerCard && banker)
        banker->ShowAllCardsIfNot();
    if (player.Points() > 21) {
        BankerWinBet(BetResultMethod::Boomed, player.Id());
    } else if (banker) {
        const int order = player.Hand().CompareTo(banker->Hand());
        if (order < 0)
            BankerWinBet(BetResultMethod::Compare, player.Id());
        else if (order > 0)
            PlayerWinBet(BetResultMethod::Compare, {player.Id()});
        else
            PushBankerAndPlayer(BetResultMethod::Compare, player.Id());
    }
    CheckAndCompleteTheGame();
}

void Banker::CatchAllPlayer() {
    std::vector<Engine::Handle<Tavrin::Player>> order;
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->Status() == PlayerStatus::Playing &&
                                       seat->RoundStatus() != PlayerRoundStatus::Resulted)
            order.push_back(handle);
    for (const auto& handle : order)
        if (auto* seat = handle.Get())
            CatchPlayer(*seat, true);
}

void Banker::Boomed() {
    SetPlayStatus(GamePlayStatus::TurnOver);
    if (auto* banker = _bankerSeat.Get())
        banker->ShowAllCardsIfNot();
    for (auto* seat : PlayingOtherPlayersInOrder())
        if (seat->RoundStatus() != PlayerRoundStatus::Resulted && seat->Points() > 21)
            PushBankerAndPlayer(BetResultMethod::Boomed, seat->Id());
    std::vector<int> winners;
    for (auto* seat : PlayingOtherPlayersInOrder())
        if (seat->RoundStatus() != PlayerRoundStatus::Resulted)
            winners.push_back(seat->Id());
    if (!winners.empty())
        PlayerWinBet(BetResultMethod::Boomed, winners);
    CompleteGame();
}

void Banker::CheckAndCompleteTheGame(const std::vector<int>& exceptPlayers) {
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get();
            seat && seat->Status() == PlayerStatus::Playing &&
            seat->RoundStatus() != PlayerRoundStatus::Resulted &&
            std::find(exceptPlayers.begin(), exceptPlayers.end(), seat->Id()) == exceptPlayers.end())
            return;
    CompleteGame();
}

void Banker::CompleteGame() {
    if (Completed() || _completedRaised)
        return;
    SettleWhatIsLeft();
    GetWorld().GetLog().Write("Complete Game");
    _completedRaised = true;
    // Showing the cards is presentation: a failure there must not keep the round open.
    try {
        if (auto* banker = _bankerSeat.Get())
            banker->ShowAllCardsIfNot();
    } catch (const std::exception& error) {
        LogFailure(std::string("Frame task failed: ") + error.what());
    }
    SetPlayStatus(GamePlayStatus::GameCompleted);
    // However the round ended, no seat's controller stays on into the next one.
    _turnPlayer = {};
    if (auto* banker = _bankerSeat.Get())
        banker->EndTurn();
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get())
            seat->EndTurn();
    // The next round may run on another client: read the room's state from here on. The
    // properties hold exactly what this copy holds.
    _runningHere = false;
    CheckChips("Complete Game");
    GameCompleted.Invoke();
}

// Open bets at the end of a round: a seat that has gone forfeits its bet, a seat still here
// (which only an interrupted round leaves) gets it back, so no chip is made or lost.
void Banker::SettleWhatIsLeft() {
    const PlayerAndBets bets = CurrentPlayerAndBets();
    for (const auto& entry : bets.Entries()) {
        if (OtherPlayerWithId(entry.playerId))
            PushBankerAndPlayer(BetResultMethod::None, entry.playerId);
        else
            BankerWinBet(BetResultMethod::Disconnect, entry.playerId);
    }
}

void Banker::CheckChips(const char* step) {
    const long long now = ChipsAtStake();
    if (now != _chipsAtStake && _bankerSeat &&
        _otherPlayers.end() ==
            std::find_if(_otherPlayers.begin(), _otherPlayers.end(), [](const auto& h) { return !h; }))
        LogFailure(std::string("Chips Not Conserved at ") + step + ": " + std::to_string(_chipsAtStake) +
                   " became " + std::to_string(now));
}

// --- settlement

void Banker::ChangeBankerBalance(int delta) {
    if (auto* banker = _bankerSeat.Get())
        banker->SetPlayerBalance(banker->PlayerBalance() + delta);
}

void Banker::BankerWinBet(BetResultMethod method, int playerId) {
    PlayerAndBets bets = CurrentPlayerAndBets();
    if (!bets.HasBet(playerId))
        return;  // settled already, or never bet: nothing moves
    if (auto* seat = OtherPlayerWithId(playerId))
        seat->ApplyResult({Result::Lost, 0, method});
    const int bet = bets.GetBetForPlayer(playerId);
    bets.RemovePlayerBet(playerId);
    SetPlayerAndBets(bets);
    SetTotalCurrentBet(TotalCurrentBet() - bet);
    ChangeBankerBalance(2 * bet);
    if (auto* banker = _bankerSeat.Get())
        banker->BetResultWithPlayer({Result::Win, bet, method}, {playerId});
}

void Banker::PlayerWinBet(BetResultMethod method, const std::vector<int>& playerIds) {
    PlayerAndBets bets = CurrentPlayerAndBets();
    std::vector<int> winners;
    for (int id : playerIds)
        if (bets.HasBet(id) && std::find(winners.begin(), winners.end(), id) == winners.end())
            winners.push_back(id);
    if (winners.empty())
        return;
    for (int id : winners) {
        auto* seat = OtherPlayerWithId(id);
        if (!seat)
            continue;
        if (seat == _bankerSeat.Get())
            throw Engine::InvalidOperation("Something Went Wrong!");
        seat->ApplyResult({Result::Win, bets.GetBetForPlayer(id), BetResultMethod::None});
    }
    int total = 0;
    for (int id : winners) {
        total += bets.GetBetForPlayer(id);
        bets.RemovePlayerBet(id);
    }
    SetPlayerAndBets(bets);
    SetTotalCurrentBet(TotalCurrentBet() - total);
    if (auto* banker = _bankerSeat.Get())
        banker->BetResultWithPlayer({Result::Lost, 0, method}, winners);
}

void Banker::PushBankerAndPlayer(BetResultMethod method, int playerId) {
    PlayerAndBets bets = CurrentPlayerAndBets();
    if (!bets.HasBet(playerId))
        return;
    const int bet = bets.GetBetForPlayer(playerId);
    bets.RemovePlayerBet(playerId);
    SetPlayerAndBets(bets);
    if (auto* seat = OtherPlayerWithId(playerId))
        seat->ApplyResult({Result::Push, bet, method});
    SetTotalCurrentBet(TotalCurrentBet() - bet);
    ChangeBankerBalance(bet);
    if (auto* banker = _bankerSeat.Get())
        banker->BetResultWithPlayer({Result::Push, bet, method}, {playerId});
}

// --- departures

void Banker::OnPlayerLeftRoom(const Rooms::RoomPlayer& player) {
    if (!IsPlayer() || !Playing())
        return;
    const int id = player.ActorNumber;
    if (CurrentPlayerAndBets().HasBet(id))
        BankerWinBet(BetResultMethod::Disconnect, id);
    for (const auto& handle : _otherPlayers)
        if (auto* seat = handle.Get(); seat && seat->OwnerActorNumber() == id)
            if (auto* rooms = RoomService())
                rooms->Destroy(&seat->GetGameObject());
    CheckAndCompleteTheGame();
}

void Banker::OnBankerDisconnected() {
    GetWorld().GetLog().Write("Banker Disconnected");
    if (Completed())
        return;
    std::vector<int> playing;
    for (auto* seat : Tavrin::Player::All(GetWorld())) {
        if (seat->Status() != PlayerStatus::Playing)
            continue;
        if (seat->RoundStatus() == PlayerRoundStatus::Betting)
            seat->FailBetting();
        playing.push_back(seat->Id());
    }
    PlayerAndBets bets = CurrentPlayerAndBets();
    for (const auto& entry : bets.Entries()) {
        if (std::find(playing.begin(), playing.end(), entry.playerId) == playing.end())
            continue;
        for (auto* seat : Tavrin::Player::All(GetWorld()))
            if (seat->Id() == entry.playerId)
                seat->ApplyResult({Result::Win, entry.bet, BetResultMethod::Disconnect});
    }
    bets.ClearPlayerBets();
    SetPlayerAndBets(bets);
    SetTotalCurrentBet(0);
    CompleteGame();
}

}  // namespace Tavrin
