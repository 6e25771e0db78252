/*
 * Runs the table's side of a round: it checks what seats ask for, moves the chips and brings the
 * round to its end. A seat action passes the RunsRound and phase checks, then changes _round; a
 * change of phase wakes the sleeping turn routine. Every settlement works on a ledger copied from
 * _round, tells the seats, and publishes the copy back before the banker is paid. Normal catches,
 * a banker over 21 and departures all finish in CompleteGame, which acts once per round.
 */
#include "table/banker.h"

#include <algorithm>
#include <exception>

#include "backend/game_settings.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "table/player.h"

namespace Tavrin {

void Banker::Awake() {
    Rooms::NetworkSingletonInScene<Banker>::Awake();
    const GameSettings settings = GameSettings::Default();
    // A setting of zero or less leaves the default turn time from the header in place.
    if (settings.PlayerTurnTime() > 0)
        _playerTurnTime = settings.PlayerTurnTime();
    if (settings.BankerTurnTime() > 0)
        _bankerTurnTime = settings.BankerTurnTime();
}

void Banker::OnEnable() {
    Rooms::NetworkSingletonInScene<Banker>::OnEnable();
    // The round state has a room service only while this component is enabled; OnDisable takes it
    // away again.
    _round.SetRoomService(CachedRoomService());
}

void Banker::OnDisable() {
    Rooms::NetworkSingletonInScene<Banker>::OnDisable();
    _round.SetRoomService(nullptr);
}

void Banker::SetTurnTimes(float playerTurnTime, float bankerTurnTime) {
    _playerTurnTime = playerTurnTime;
    _bankerTurnTime = bankerTurnTime;
}

// --- round state

int Banker::PlayerId() const {
    return _round.PlayerId();
}
GamePlayStatus Banker::PlayStatus() const {
    return _round.PlayStatus();
}
int Banker::Round() const {
    return _round.Round();
}
int Banker::TopCardIndex() const {
    return _round.TopCardIndex();
}
int Banker::OtherPlayerCount() const {
    return _round.OtherPlayerCount();
}
int Banker::TotalCurrentBet() const {
    return _round.TotalCurrentBet();
}
const PlayerAndBets& Banker::CurrentPlayerAndBets() const {
    return _round.CurrentPlayerAndBets();
}

void Banker::SetPlayStatus(GamePlayStatus status) {
    // A change of phase ends a running turn wait at once instead of at its deadline.
    if (_round.SetPlayStatus(status) && _inTurnWait)
        GetWorld().Tasks().Wake(_gamePlay);
}

// The client running the wait measures on its own clock, so the value is exact: started at 100 and
// now at 103.5 gives 3.5. Everyone else reads the last published figure.
float Banker::TurnTimeElapsed() const {
    if (_inTurnWait && RunsRound())
        return static_cast<float>(GetWorld().GetClock().Time() - _turnClockStart);
    return _round.TurnTimeElapsed();
}

// --- derived values

Tavrin::Player* Banker::Player() const {
    const int id = PlayerId();
    // The stored seat is trusted only if its id still matches the published one; otherwise all
    // seats of the world are searched, which also serves clients that hold no banker handle.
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
    // Accepted stakes have already been taken off the banker's balance in Bet, so the open total
    // goes along with the balance. A missing banker counts as holding nothing.
    return SettlementLedger::MaxTotalBet(banker ? banker->PlayerBalance() : 0, TotalCurrentBet());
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
    // An open bet has left two balances, the seat's and the banker's matching stake. With a banker
    // on 1000 and a seat on 500, a bet of 100 leaves 900 + 400, and 2 * 100 brings the sum back to
    // 1500. The sum is 64-bit so that large balances cannot overflow it.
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

// --- dealing and seat actions

bool Banker::DeliverCard(Tavrin::Player& player) {
    // The published index points at the next card to deal. When it has run past the deck nothing
    // changes, and the false result lets Draw refuse.
    const int top = TopCardIndex();
    if (top < 0 || top >= static_cast<int>(_currentGameCardsOrder.size())) {
        LogFailure("No Card Left");
        return false;
    }
    player.AddCard(_currentGameCardsOrder[static_cast<std::size_t>(top)]);
    _round.SetTopCardIndex(top + 1);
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
    // A matching id is not enough: the seat must be the very object that was entered in this
    // round.
    if (!OtherPlayerWithId(player.Id()) || &player != OtherPlayerWithId(player.Id()) ||
        player.Status() != PlayerStatus::Playing)
        return RefuseBet(player, value, "not in the round");
    // The ledger is a working copy; the round state keeps the old book until the new total and
    // bets are set below.
    SettlementLedger ledger = Ledger();
    auto* banker = Player();
    const SettlementLedger::BetLimits limits{
        MinBet(), banker ? std::optional<int>(banker->PlayerBalance()) : std::nullopt, OtherPlayerCount()};
    // A refusal is a reason text and null means the bet is accepted. Nothing has been changed yet
    // at this point, so RefuseBet only has to undo the seat's side.
    if (const char* refusal = ledger.RefusalOf(player.Id(), value, player.PlayerBalance(), limits))
        return RefuseBet(player, value, refusal);

    const int stake = ledger.TakeBet(player.Id(), value);
    _round.SetTotalCurrentBet(ledger.TotalCurrentBet());
    // The banker puts up its stake as soon as the bet is taken, so it can always pay that bet
    // later.
    ChangeBankerBalance(-stake);
    _round.SetPlayerAndBets(ledger.Bets());
    // The last expected bet closes the window early: with three playing seats, the third bet moves
    // on to CardSplit and wakes the wait.
    if (ledger.Bets().Count() >= PlayingOtherCount())
        SetPlayStatus(GamePlayStatus::CardSplit);
}

void Banker::Draw(Tavrin::Player& player) {
    if (!RunsRound())
        return;
    const bool inTurn = PlayStatus() == GamePlayStatus::TurnStarted && TurnPlayer() == &player;
    // DeliverCard must stay last in this condition: it hands out a card, which may happen only
    // after every other check has passed. A hand of five cards is full.
    if (!inTurn || player.RoundStatus() == PlayerRoundStatus::Resulted || player.Cards().size() > 4 ||
        !DeliverCard(player)) {
        LogFailure("Draw Refused: seat " + std::to_string(player.Id()));
        // A refused seat would otherwise remain in Drawing, waiting for a card that will not come.
        if (player.RoundStatus() == PlayerRoundStatus::Drawing)
            player.SetRoundStatus(PlayerRoundStatus::Waiting);
        return;
    }
    // Only the banker's hand over 21 ends the round here. A player over 21 keeps its turn and is
    // settled later, when the hands are compared or the banker goes over too.
    if (player.IsBanker() && player.Points() > 21) {
        SetPlayStatus(GamePlayStatus::TurnOver);
        Boomed();
    } else if (player.Cards().size() > 4) {
        // A fifth card ends the turn. The phase changes before the settlement, which may go on to
        // complete the round and set GameCompleted; the other order would overwrite that with
        // TurnOver.
        SetPlayStatus(GamePlayStatus::TurnOver);
        if (player.IsBanker()) {
            player.ShowToast("Catch All");
            CatchAllPlayer();
        } else {
            CatchPlayer(player, false);
        }
    }
    // Each card restarts the turn clock, so the seat has its full time for the next decision.
    _turnClockStart = GetWorld().GetClock().Time();
}

void Banker::Stand(Tavrin::Player& player) {
    if (!RunsRound())
        return;
    if (PlayStatus() != GamePlayStatus::TurnStarted || TurnPlayer() != &player)
        return;
    // Standing settles nothing: it only ends the wait, and the bet stays open until the banker
    // catches the seat or the round ends.
    SetPlayStatus(GamePlayStatus::TurnOver);
}

void Banker::SeatCatchPlayer(Tavrin::Player& banker, Tavrin::Player& other) {
    if (!RunsRound())
        return;
    // The message names its sender, so the seat is compared with the banker handle and with the
    // seat in turn before it may catch anyone.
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
    // Makes a second catch of the same seat harmless, and stops catches after the round has
    // completed.
    if (Completed() || player.RoundStatus() == PlayerRoundStatus::Resulted)
        return;
    // Every catch gives the banker its full time again for the next one.
    _turnClockStart = GetWorld().GetClock().Time();
    auto* banker = _bankerSeat.Get();
    player.ShowAllCardsIfNot();
    // The banker's cards stay hidden when a player is settled by its own fifth card, since other
    // seats may still have to play.
    if (showBankerCard && banker)
        banker->ShowAllCardsIfNot();
    using Catch = SettlementLedger::Catch;
    if (const auto caught = SettlementLedger::CatchOf(player.Hand(), banker ? &banker->Hand() : nullptr)) {
        switch (caught->outcome) {
            case Catch::BankerWins:
                BankerWinBet(caught->method, player.Id());
                break;
            case Catch::PlayerWins:
                PlayerWinBet(caught->method, {player.Id()});
                break;
            case Catch::Push:
                PushBankerAndPlayer(caught->method, player.Id());
                break;
        }
    }
    // Whoever was caught last completes the round, so callers need no check of their own.
    CheckAndCompleteTheGame();
}

void Banker::CatchAllPlayer() {
    // The open seats are collected first because each catch changes their state, and the last one
    // completes the round and runs its listeners.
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
    // Seats over 21 as well get a push first; the second loop then takes those not yet resulted as
    // winners. With the banker on 23 and seats on 22, 18 and 20, the first is pushed and the other
    // two win.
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

// Completes the round unless a playing seat outside exceptPlayers is still open. Gone seats do not
// hold it up, and with no playing seats left it completes at once.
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
    // The flag is set before the phase changes, so a call that comes back in between is stopped as
    // well.
    if (Completed() || _completedRaised)
        return;
    // Open bets are closed while the round still counts as running, so the chip check and the
    // listeners below see a fully settled book.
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
    // The next round may run on another client.
    _round.EndRunningHere();
    CheckChips("Complete Game");
    // Raised last: by now the phase is set, the turns are ended and this client has given up the
    // round, so a listener finds it finished.
    GameCompleted.Invoke();
}

// Open bets at the end of a round: a seat that has gone forfeits its bet, a seat still here
// (which only an interrupted round leaves) gets it back, so no chip is made or lost.
void Banker::SettleWhatIsLeft() {
    // A copy, because each settlement in the loop publishes a new book in place of the one being
    // walked.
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
    // The check only logs. It is skipped when the banker or another seat has gone, since that
    // balance is then missing from the sum and a difference would mean nothing.
    if (now != _chipsAtStake && _bankerSeat &&
        _otherPlayers.end() ==
            std::find_if(_otherPlayers.begin(), _otherPlayers.end(), [](const auto& h) { return !h; }))
        LogFailure(std::string("Chips Not Conserved at ") + step + ": " + std::to_string(_chipsAtStake) +
                   " became " + std::to_string(now));
}

// --- settlement: the ledger works out the chips, the seats are told in its order

void Banker::ChangeBankerBalance(int delta) {
    if (auto* banker = _bankerSeat.Get())
        banker->SetPlayerBalance(banker->PlayerBalance() + delta);
}

SettlementLedger Banker::Ledger() const {
    return SettlementLedger(CurrentPlayerAndBets(), TotalCurrentBet());
}

void Banker::Publish(const SettlementLedger& ledger) {
    _round.SetPlayerAndBets(ledger.Bets());
    _round.SetTotalCurrentBet(ledger.TotalCurrentBet());
}

void Banker::SettleBankerSide(const SettlementLedger::Settlement& settled) {
    ChangeBankerBalance(settled.bankerCredit);
    if (auto* banker = _bankerSeat.Get())
        banker->BetResultWithPlayer(settled.banker, settled.bankerWith);
}

void Banker::BankerWinBet(BetResultMethod method, int playerId) {
    SettlementLedger ledger = Ledger();
    const auto settled = ledger.BankerWins(playerId, method);
    if (!settled)
        return;  // settled already, or never bet: nothing moves
    // A seat that has gone is not told, but the book and the banker are still settled; forfeited
    // bets depend on this.
    if (auto* seat = OtherPlayerWithId(playerId))
        seat->ApplyResult(settled->players.front().result);
    Publish(ledger);
    SettleBankerSide(*settled);
}

void Banker::PlayerWinBet(BetResultMethod method, const std::vector<int>& playerIds) {
    SettlementLedger ledger = Ledger();
    const auto settled = ledger.PlayersWin(playerIds, method);
    // None of these seats has an open bet, so neither the book nor the banker changes.
    if (!settled)
        return;
    for (const auto& won : settled->players) {
        auto* seat = OtherPlayerWithId(won.playerId);
        if (!seat)
            continue;
        // The banker cannot win against itself, so such a list of winners is treated as a broken
        // round and stopped before the book is published.
        if (seat == _bankerSeat.Get())
            throw Engine::InvalidOperation("Something Went Wrong!");
        seat->ApplyResult(won.result);
    }
    Publish(ledger);
    SettleBankerSide(*settled);
}

void Banker::PushBankerAndPlayer(BetResultMethod method, int playerId) {
    SettlementLedger ledger = Ledger();
    const auto settled = ledger.Push(playerId, method);
    if (!settled)
        return;
    if (auto* seat = OtherPlayerWithId(playerId))
        seat->ApplyResult(settled->players.front().result);
    Publish(ledger);
    SettleBankerSide(*settled);
}

// --- departures

void Banker::OnPlayerLeftRoom(const Rooms::RoomPlayer& player) {
    // Wherever the round runs, a computer-played banker's included.
    if (!RunsRound() || !Playing())
        return;
    const int id = player.ActorNumber;
    // Every open bet whose seat has gone: the leaver's own and its fake seats'.
    const PlayerAndBets bets = CurrentPlayerAndBets();
    for (const auto& entry : bets.Entries()) {
        auto* seat = OtherPlayerWithId(entry.playerId);
        // Computer seats carry ids of their own, so they are matched by the client that owned
        // them; a seat already removed is recognised by its missing object.
        if (entry.playerId == id || !seat || seat->OwnerActorNumber() == id)
            BankerWinBet(BetResultMethod::Disconnect, entry.playerId);
    }
    // The leaver may have been the last open seat, and then no further action would end the round.
    CheckAndCompleteTheGame();
}

void Banker::OnBankerDisconnected() {
    GetWorld().GetLog().Write("Banker Disconnected");
    if (Completed())
        return;
    std::vector<int> playing;
    // Every seat in the world is looked at, so this does not depend on the round's own list of
    // seats.
    for (auto* seat : Tavrin::Player::All(GetWorld())) {
        if (seat->Status() != PlayerStatus::Playing)
            continue;
        if (seat->RoundStatus() == PlayerRoundStatus::Betting)
            seat->FailBetting();
        playing.push_back(seat->Id());
    }
    // Taken after pending bets have been failed, so the ledger starts from the book as that leaves
    // it.
    SettlementLedger ledger = Ledger();
    for (const auto& won : ledger.BankerLeft(playing))
        for (auto* seat : Tavrin::Player::All(GetWorld()))
            if (seat->Id() == won.playerId)
                seat->ApplyResult(won.result);
    // Must come before CompleteGame, which settles whatever the published book still shows as open
    // and would otherwise handle these bets a second time.
    Publish(ledger);
    CompleteGame();
}

}  // namespace Tavrin
