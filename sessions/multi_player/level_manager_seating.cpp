// The seating, round and departure half of the multiplayer table controller.
#include <algorithm>
#include <string>

#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "sessions/multi_player/level_manager.h"
#include "table/ai_player_controller.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_extensions.h"
#include "table/room_extensions.h"
#include "table/room_properties.h"
#include "table/seat_slots.h"

namespace Tavrin::MultiPlayer {

// Sizes the slot array to the table and keeps the seats already in it. Callers run it before they
// index the array, which may still be empty when the first message arrives.
void LevelManager::MakeSeats() {
    if (players.size() != static_cast<std::size_t>(SlotCount()))
        players.resize(static_cast<std::size_t>(SlotCount()));
}

// The list holds plain pointers, which are good only until the next wait. The round routines below
// therefore ask for it again after each co_await instead of keeping it.
std::vector<Player*> LevelManager::ExistingSeats() const {
    std::vector<Player*> seats;
    for (auto* seat : Players())
        if (seat)
            seats.push_back(seat);
    return seats;
}

// Returns a new list, so callers can erase from _fakePlayers while they loop over the result.
// Seats that are already gone are left out.
std::vector<Player*> LevelManager::FakePlayers() const {
    std::vector<Player*> fakes;
    for (const auto& handle : _fakePlayers)
        if (auto* seat = handle.Get())
            fakes.push_back(seat);
    return fakes;
}

// Writes the slot without looking at what it holds; the caller must pass a valid slot that may be
// taken.
void LevelManager::Seat(Player& seat, int slot) {
    MakeSeats();
    players[static_cast<std::size_t>(slot)] = Engine::HandleOf(&seat);
    if (auto* slots = SeatSlots::Instance(GetWorld()))
        seat.SetPlayerAdapter(slots->View(slot));
    // Ends the reservation for this seat. Matching by index alone is not enough: a player given a
    // second index by a new master client would keep it blocked, so entries with the seat's id go
    // too.
    for (auto it = _reserved.begin(); it != _reserved.end();)
        it = it->first == seat.Index() || it->second == seat.Id() ? _reserved.erase(it) : std::next(it);
}

// Free means inside the array, without a seat and not promised to an arriving player. Reservations
// are kept by real index, hence the conversion. MakeSeats must have run, or each slot counts as
// taken.
bool LevelManager::SlotFree(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(players.size()) || players[static_cast<std::size_t>(slot)])
        return false;
    return !_reserved.contains(ThisIndexToRealIndex(slot));
}

// Any seat object that has arrived complete and is not seated yet is seated here, whether its
// seat-in message came first or not; a seat outside the table is refused.
void LevelManager::SeatArrivedSeats() {
    MakeSeats();
    bool seatedOne = false;
    for (auto* seat : Player::All(GetWorld())) {
        // SeatMyself and CreateFakePlayer set the status after index, id and name, so a seat
        // without a status may still lack them.
        if (seat->Status() == PlayerStatus::None)
            continue;
        if (std::find(players.begin(), players.end(), Engine::HandleOf(seat)) != players.end())
            continue;
        const int index = seat->Index();
        if (index < 0 || index >= SlotCount()) {
            // This runs every frame, so the set of rejected ids keeps the log to one line for each
            // refused seat.
            if (_rejected.insert(seat->Id()).second)
                GetWorld().GetLog().Write("Seat Index Out Of Table " + std::to_string(index) + " for seat " +
                                          std::to_string(seat->Id()));
            continue;
        }
        const int slot = RealIndexToThisIndex(index);
        // An occupied slot is never overwritten. The seat stays unplaced and is tried again on the
        // next pass, when the slot may be free.
        if (players[static_cast<std::size_t>(slot)])
            continue;
        GetWorld().GetLog().Write("This Index :" + std::to_string(slot) + " Player Index-" +
                                  std::to_string(index));
        Seat(*seat, slot);
        seatedOne = true;
    }
    // Asked only after a new seat was placed, because each call restarts the waiting time and may
    // start a countdown.
    if (seatedOne && IsMaster() && CurrentState() == State::Waiting)
        CheckPlayersAndStartGameIfCan();
}

// The wanted index was published by the arriving client before it joined, so it can be read here;
// other clients leave the seating to the master client.
void LevelManager::OnPlayerEnteredRoom(const Rooms::RoomPlayer& player) {
    if (IsMaster())
        AssignSeat(player.ActorNumber, RoomExtensions::GetExpectedIndex(player));
}

// The master client reserves the index it gives, so that two players arriving together never
// share one; a full table refuses with the index -1.
void LevelManager::AssignSeat(int playerId, int expectedIndex) {
    MakeSeats();
    int index = -1;
    // An offered index that fails this test is no error: the search below looks for another place.
    if (expectedIndex > 0 && expectedIndex < SlotCount() && SlotFree(RealIndexToThisIndex(expectedIndex)))
        index = expectedIndex;
    // Searches in this client's slot order and stores the real index. If the master client sits at
    // real index 2 of five and slot 1 is free, the newcomer gets (1 + 2) % 5 = 3.
    for (int slot = 0; index < 0 && slot < SlotCount(); ++slot)
        if (SlotFree(slot))
            index = ThisIndexToRealIndex(slot);
    // During a round no seat is taken away, since a fake seat may be playing in it; the newcomer
    // is then refused.
    if (index < 0 && CurrentState() != State::Playing) {
        // A fake seat makes room for a person.
        if (auto fakes = FakePlayers(); !fakes.empty()) {
            // The fake seat made last goes first. Its index is read before the object is
            // destroyed, and its handle and slot are cleared at once, so that neither
            // WatchFakePlayers nor the slot search meets it again.
            Player* fake = fakes.back();
            index = fake->Index();
            std::erase(_fakePlayers, Engine::HandleOf(fake));
            players[static_cast<std::size_t>(RealIndexToThisIndex(index))] = {};
            if (auto* rooms = RoomService())
                rooms->Destroy(&fake->GetGameObject());
        }
    }
    if (index < 0)
        GetWorld().GetLog().Write("Table Full: player " + std::to_string(playerId) + " refused");
    else
        _reserved[index] = playerId;
    SendJoinedPlayerIn(playerId, index);
}

void LevelManager::OnJoinedPlayerIn(int playerId, int index) {
    auto* rooms = RoomService();
    if (!rooms || playerId != rooms->LocalActorNumber())
        return;  // other seats are seated as their objects arrive
    // Seat-in messages can repeat, for instance after a change of master client. A second seat or
    // a new offset would break the rotation of the array.
    if (_seated || _seatingMyself)
        return;
    if (index < 0 || index >= SlotCount()) {
        // Refused: the place in the room goes back to the others at once.
        rooms->LeaveRoom();
        // Set before FailToMenu, whose listeners may ask for it.
        _tableUnavailable = true;
        FailToMenu("Table Full");
        return;
    }
    StartCoroutine(SeatMyself(index));
}

// Creates this client's own seat and places it in slot 0. Connected is reported only at the end,
// when the seat can be used, and not when the room is joined.
Engine::Task LevelManager::SeatMyself(int index) {
    _seatingMyself = true;
    // The offset comes first, because each conversion between index and slot from here on depends
    // on it.
    _myOffset = index;
    MakeSeats();
    auto* rooms = RoomService();
    // The seats of the players already here reach this client with the room; wait for them so
    // that they are seated in the rotated array before its own seat.
    const double until = GetWorld().GetClock().Time() + SEATS_ARRIVAL_TIME;
    auto othersHere = [this, rooms, until] {
        int count = 0;
        for (auto* seat : Player::All(GetWorld()))
            count += seat->Status() != PlayerStatus::None;
        // This client is in the player count but has no seat yet, so with three players in the
        // room two seats are enough. Fake seats count as well.
        return count >= rooms->PlayerCount() - 1 || GetWorld().GetClock().Time() >= until;
    };
    if (!othersHere()) {
        Engine::WaitUntil wait{othersHere};
        co_await wait;
    }

    Engine::GameObject* object = rooms->Instantiate("Player");
    auto* seat = object ? object->GetComponent<Player>() : nullptr;
    if (!seat) {
        // Cleared on the failing paths too, otherwise later seat-in messages would be ignored as
        // if seating were still going on.
        _seatingMyself = false;
        FailToMenu("Seat template \"Player\" is missing");
        co_return;
    }
    const int slot = RealIndexToThisIndex(index);
    // With the offset equal to the index this is 0. Any other result means that the offset changed
    // during the wait, and the seat would land in a wrong place.
    if (slot != 0) {
        _seatingMyself = false;
        throw Engine::InvalidOperation("Something Went Wrong!");
    }
    // Index and id must be set before Seat, which uses them to release the reservation. The status
    // comes last, because it tells the other clients that the seat is complete.
    seat->SetIndex(index);
    seat->SetId(rooms->LocalActorNumber());
    seat->SetPlayerName(rooms->LocalPlayerName());
    seat->SetPlayerBalance(RoomInfo() ? RoomInfo()->Chips() : 0);
    const std::string avatar = ResourceManager::AvatarUrl(GetWorld());
    if (!avatar.empty())
        seat->SetAvatarUrl(avatar);
    Seat(*seat, 0);
    // A headless client plays its own seat with the computer routine.
    PlayerController* controller = LocalController::Get(GetWorld());
    if (!controller)
        controller = object->AddComponent<AIPlayerController>();
    PlayerExtensions::SetAsLocalPlayer(*seat, controller);
    seat->SetStatus(PlayerStatus::Available);
    // From here on Update places arriving seats. The pass below takes those that came while this
    // client was still being seated.
    _seated = true;
    _seatingMyself = false;
    SeatArrivedSeats();
    SetConnectionState(ConnectionState::Connected);
    GetWorld().GetLog().Write("Owner Id-" + std::to_string(seat->OwnerActorNumber()) + " Player Id-" +
                              std::to_string(rooms->LocalActorNumber()));
    // SeatArrivedSeats checks for a start only when it placed someone else. This covers the case
    // where this client's own seat is the one that makes up the number.
    if (IsMaster() && CurrentState() == State::Waiting)
        CheckPlayersAndStartGameIfCan();
}

// The waiting time starts again even when there are too few players, so the next fake seat is a
// full WAITING_FOR_PLAYERS away.
void LevelManager::CheckPlayersAndStartGameIfCan() {
    _waitingElapsedForPlayers = 0;
    if (CountAvailable() > 1)
        StartGameStarterCounter(RESTART_TIME);
}

// --- fake players

std::vector<Game::User> LevelManager::FakeUsers() const {
    // A list set by SetFakeUsers wins even when it is empty, which is how fake players can be
    // switched off.
    if (_fakeUsers)
        return *_fakeUsers;
    auto* backend = BackendManager::Instance(GetWorld());
    return backend ? backend->FakeUsers() : std::vector<Game::User>{};
}

// Adds at most one fake seat for each call. The check at the end may then start the countdown;
// otherwise Update calls again after the next waiting period.
void LevelManager::CreateFakePlayer() {
    auto* rooms = RoomService();
    const std::vector<Game::User> users = FakeUsers();
    if (!rooms || !IsMaster() || users.empty())
        return;
    // Fake seats stand in for missing people only.
    int people = 0;
    for (auto* seat : ExistingSeats())
        people += seat->Id() > 0 && seat->Status() == PlayerStatus::Available;
    if (people > 1)
        return;
    MakeSeats();
    int slot = -1;
    for (int i = 0; slot < 0 && i < SlotCount(); ++i)
        if (SlotFree(i))
            slot = i;
    if (slot < 0)
        return;

    std::vector<std::string> used = RoomFakeUsers();
    std::vector<const Game::User*> fresh;
    for (const auto& user : users)
        if (!user.Id().empty() && std::find(used.begin(), used.end(), user.Id()) == used.end())
            fresh.push_back(&user);
    const Game::User* user = nullptr;
    // Prefers users this room has not seen yet. With users a and b both used, a is taken again and
    // the list shrinks to a, so the next fake player is b.
    if (!fresh.empty()) {
        user =
            fresh[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(fresh.size())))];
        used.push_back(user->Id());
    } else {
        for (const auto& candidate : users)
            if (!used.empty() && candidate.Id() == used.front())
                user = &candidate;
        // The remembered id may no longer be among the users, and then the first user is taken.
        // The list was checked for being empty above, so there is one.
        if (!user)
            user = &users.front();
        used = {user->Id()};
    }
    SetRoomFakeUsers(used);
    GetWorld().GetLog().Write("Fake Users:" + RoomProperties::Get(rooms, RoomPropertyKeys::RoomFakeUsers));

    const int index = ThisIndexToRealIndex(slot);
    Engine::GameObject* object = rooms->Instantiate("Player");
    auto* seat = object ? object->GetComponent<Player>() : nullptr;
    if (!seat)
        return;
    // Negative ids never clash with a player number or with another fake seat.
    const int id = _nextFakeId--;
    seat->SetIndex(index);
    seat->SetId(id);
    seat->SetPlayerName(user->Name());
    seat->SetAvatarUrl(user->AvatarUrl());
    seat->SetPlayerBalance(RoomInfo() ? RoomInfo()->Chips() : 0);
    // Set after the other fields, as for a real seat: other clients place a seat once it has a
    // status.
    seat->SetStatus(PlayerStatus::Available);
    Seat(*seat, RealIndexToThisIndex(index));
    PlayerExtensions::SetAsAIPlayer(*seat);
    _fakePlayers.push_back(Engine::HandleOf(seat));
    SendJoinedPlayerIn(id, index);
    if (CurrentState() == State::Waiting)
        CheckPlayersAndStartGameIfCan();
}

// Drops seats that are gone and sends those in GameOver away after DELETE_DELAY. Leaving the list
// at once means that one deletion is started for each seat, not one every frame.
void LevelManager::WatchFakePlayers() {
    for (auto it = _fakePlayers.begin(); it != _fakePlayers.end();) {
        Player* seat = it->Get();
        if (seat && seat->Status() != PlayerStatus::GameOver) {
            ++it;
            continue;
        }
        if (seat)
            StartCoroutine(DeletePlayer(*it, DELETE_DELAY));
        it = _fakePlayers.erase(it);
    }
}

// Takes a handle because the seat may be destroyed during the wait; the handle then gives null and
// nothing is done.
Engine::Task LevelManager::DeletePlayer(Engine::Handle<Player> seat, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (auto* gone = seat.Get())
        if (auto* rooms = RoomService())
            rooms->Destroy(&gone->GetGameObject());
}

// --- rounds

void LevelManager::StartTheGame() {
    auto* banker = Banker::Instance(GetWorld());
    if (!IsMaster() || !banker || banker->Playing() || CurrentState() != State::Starting)
        return;
    Player* chosen = banker->Player();
    const auto seats = Players();
    // The banker of the last round stays on as long as the seat is still at the table.
    if (!chosen || std::find(seats.begin(), seats.end(), chosen) == seats.end())
        chosen = FindBanker(false);
    // The count goes up with each started round, so it reads 0, 1 and 2 before the first three and
    // 3 before the fourth, when the bank passes on. It passes on earlier if the seat cannot hold
    // it.
    if (chosen && (CurrentBankerGameCount() > 2 || !CanHoldBank(chosen, seats))) {
        SetCurrentBankerGameCount(0);
        chosen = FindBanker(true);
    }
    // Done before counting, because a reset can change which seats are available.
    for (auto* seat : ExistingSeats())
        seat->ResetForNextGame();
    if (!chosen || CountAvailable() < 2)
        return;  // the watch on Starting puts the table back to waiting
    SendStartTheGame(chosen->Id());
}

// Runs on each client that gets the message. All of them note whose writes to accept for this
// round, but only the owner of the banker's seat goes on.
void LevelManager::StartTheGame(int bankerId) {
    for (auto* seat : Player::All(GetWorld()))
        if (seat->Id() == bankerId)
            _roundStarter = seat->OwnerActorNumber();
    Player* mine = MyPlayer();
    bool runsHere = mine && mine->Id() == bankerId;
    // A fake banker has no client of its own, so the master client, which made the seat, runs the
    // round for it.
    if (!runsHere && IsMaster())
        for (auto* fake : FakePlayers())
            runsHere |= fake->Id() == bankerId;
    if (runsHere)
        StartCoroutine(StartTheGameEnumerator(bankerId));
}

Engine::Task LevelManager::StartTheGameEnumerator(int bankerId) {
    // Checked again after each wait, because the master client may have put the table back to
    // Waiting in the meantime, and a round must not start from there.
    if (CurrentState() != State::Starting)
        co_return;
    _roundStartRunning = true;
    // Clears the flag on every way out of the routine, the early returns included. Left set, it
    // would stop WatchStuck from ever freeing a table in Starting.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_roundStartRunning};
    // Only seats this client may write: the others drop the rest.
    auto writable = [this](Player* seat) { return seat->IsMine() || IsMaster(); };
    for (auto* seat : ExistingSeats())
        if (seat->Id() != bankerId && writable(seat))
            seat->SetIsBanker(false);
    co_await Engine::WaitForSeconds{WAIT_BEFORE_START};
    if (CurrentState() != State::Starting)
        co_return;
    for (auto* seat : ExistingSeats())
        if (writable(seat))
            seat->ResetForNextGame();
    co_await Engine::WaitForSeconds{WAIT_AFTER_RESET};
    if (CurrentState() != State::Starting)
        co_return;
    if (CountAvailable() < 2) {
        SetCurrentState(State::Waiting);
        co_return;
    }
    std::vector<Player*> available;
    for (auto* seat : ExistingSeats())
        if (seat->Status() == PlayerStatus::Available)
            available.push_back(seat);
    // Playing order follows the real index, which is the same on all clients, and not this
    // client's rotated slots.
    std::sort(available.begin(), available.end(),
              [](const Player* a, const Player* b) { return a->Index() < b->Index(); });
    // The bank must cover the minimum bet against each other player: with four seats and a minimum
    // bet of 50 that is 150. The product is computed in long long so that large bets do not
    // overflow.
    const long long need = static_cast<long long>(MinBet()) * static_cast<long long>(available.size() - 1);
    Player* banker = nullptr;
    for (auto* seat : available)
        if (seat->Id() == bankerId && seat->PlayerBalance() >= need)
            banker = seat;
    // The seat named in the message may have left or lack the chips by now. Any seat that can pay
    // may then take the bank; if none can, the table waits.
    if (!banker) {
        std::vector<Player*> able;
        for (auto* seat : available)
            if (seat->PlayerBalance() >= need)
                able.push_back(seat);
        if (able.empty()) {
            SetCurrentState(State::Waiting);
            co_return;
        }
        banker =
            able[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(able.size())))];
    }
    const auto at = std::find(available.begin(), available.end(), banker);
    // The order starts after the banker and wraps round: with seats A, B, C and D and C as banker,
    // the others are D, A and B.
    std::vector<Player*> others(at + 1, available.end());
    others.insert(others.end(), available.begin(), at);
    auto* engine = Banker::Instance(GetWorld());
    if (!engine || !engine->StartGame(banker, others)) {
        SetCurrentState(State::Waiting);
        co_return;
    }
    // Counted only once the round has really started, so a failed start does not use up one of the
    // banker's turns.
    SetCurrentBankerGameCount(CurrentBankerGameCount() + 1);
    SetGameCount(GameCount() + 1);
    OnGameStarted();
}

void LevelManager::GameManagerOnGameCompleted() {
    // The completion message and WatchStuck can both ask for the routine; the flag lets only one
    // run at a time.
    if (IsMaster() && !_afterRoundRunning)
        StartCoroutine(AfterRound());
}

Engine::Task LevelManager::AfterRound() {
    _afterRoundRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_afterRoundRunning};
    co_await Engine::WaitForSeconds{WAIT_AFTER_ROUND};
    // Reset before people are counted, since the count looks for seats that are Available again.
    for (auto* seat : ExistingSeats())
        seat->ResetForNextGame();
    // Fake seats make way once two people can play.
    int people = 0;
    for (auto* seat : ExistingSeats())
        people += seat->Id() > 0 && seat->Status() == PlayerStatus::Available;
    if (people > 1)
        for (auto* fake : FakePlayers()) {
            std::erase(_fakePlayers, Engine::HandleOf(fake));
            if (auto* rooms = RoomService())
                rooms->Destroy(&fake->GetGameObject());
        }
    co_await Engine::WaitForSeconds{WAIT_AFTER_RESET};
    // Waiting is written before the countdown may start; in the other order it would overwrite the
    // state of the new countdown.
    SetCurrentState(State::Waiting);
    Player* mine = MyPlayer();
    if (mine && mine->Status() != PlayerStatus::GameOver && CountAvailable() > 1)
        StartGameStarterCounter(RESTART_TIME);
    else
        GetWorld().GetLog().Write("Game Player Count Less than 2");
}

// --- departures

void LevelManager::OnPlayerLeftRoom(const Rooms::RoomPlayer& player) {
    // Done on every client, before the master check. A player who leaves before the seat arrives
    // would otherwise keep the index reserved for good.
    for (auto it = _reserved.begin(); it != _reserved.end();)
        it = it->second == player.ActorNumber ? _reserved.erase(it) : std::next(it);
    if (!IsMaster())
        return;
    // Only while a round runs: a banker leaving before the first round or between rounds
    // completes nothing.
    auto* banker = Banker::Instance(GetWorld());
    if (banker && banker->Playing()) {
        Player* seat = banker->Player();
        // The player number alone would miss a fake banker, whose id is negative, so the owner of
        // the seat is compared too. A seat that has already gone counts as the banker leaving.
        if (player.ActorNumber == banker->PlayerId() || !seat ||
            seat->OwnerActorNumber() == player.ActorNumber)
            banker->OnBankerDisconnected();
    }
    // Stops the countdown as soon as too few players remain, without waiting for the next Update.
    if (CurrentState() == State::Starting && CountAvailable() <= 1)
        StopGameStarterCounter();
}

}  // namespace Tavrin::MultiPlayer
