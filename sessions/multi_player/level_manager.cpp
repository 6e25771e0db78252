/*
 * Joins this client to a room and, on the master client, moves the table through its states. Start
 * launches StartRoutine, which waits for the banker and then connects; the master client answers
 * an arrival with a seat-in message, and handling that message seats this client. State, counts
 * and time left live in room properties, so that a new master client can read them and carry on.
 * Update places arrived seats first and then, on the master client alone, watches fake seats, the
 * banker, stuck states and the waiting time. The write check set in Start holds this object, so
 * OnDestroy has to remove it.
 */
#include "sessions/multi_player/level_manager.h"

#include <algorithm>
#include <string>

#include "backend/backend_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_object.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/rooms/room_service.h"
#include "sessions/game_manager.h"
#include "table/ai_player_controller.h"
#include "table/banker.h"
#include "table/controller_messages.h"
#include "table/game_constants.h"
#include "table/player.h"
#include "table/player_extensions.h"
#include "table/room_extensions.h"
#include "table/room_properties.h"
#include "table/room_property_keys.h"
#include "table/seat_slots.h"

namespace Tavrin::MultiPlayer {

namespace {
namespace C = ControllerMessages;
using Keys = RoomPropertyKeys;

struct ConnectionEvents {
    Engine::Event<ConnectionState> changed;
};
}  // namespace

// --- the table state

LevelManager::State LevelManager::CurrentState() const {
    // The property is a plain number written by some client, so it is range-checked before the
    // cast; a value below 0 or above Over reads as None.
    const int value = RoomProperties::Get(RoomService(), Keys::LevelManagerCurrentState);
    return value >= 0 && value <= static_cast<int>(State::Over) ? static_cast<State>(value) : State::None;
}

void LevelManager::SetCurrentState(State state) {
    RoomProperties::Set(RoomService(), Keys::LevelManagerCurrentState, static_cast<std::int32_t>(state));
}

// The client that runs the countdown reads its own running value; the others read the last value
// written to the room.
float LevelManager::TimeLeftToRestart() const {
    if (Counting())
        return Tavrin::LevelManager::TimeLeftToRestart();
    return RoomProperties::Get(RoomService(), Keys::TimeLeftToRestart);
}

// Keeps the local value and the room's copy in step. ResumeAsMaster depends on the room's copy to
// continue a countdown it did not start itself.
void LevelManager::SetTimeLeftToRestart(float time) {
    Tavrin::LevelManager::SetTimeLeftToRestart(time);
    RoomProperties::Set(RoomService(), Keys::TimeLeftToRestart, time);
}

int LevelManager::GameCount() const {
    return RoomProperties::Get(RoomService(), Keys::GameCount);
}

void LevelManager::SetGameCount(int count) {
    RoomProperties::Set(RoomService(), Keys::GameCount, count);
}

int LevelManager::CurrentBankerGameCount() const {
    return RoomProperties::Get(RoomService(), Keys::CurrentBankerGameCount);
}

void LevelManager::SetCurrentBankerGameCount(int count) {
    RoomProperties::Set(RoomService(), Keys::CurrentBankerGameCount, count);
}

// Searches all seats in the world rather than the slot array. The result is null until SeatMyself
// has made this client's seat and marked it as local, so callers must check it.
Player* LevelManager::MyPlayer() const {
    for (auto* seat : Player::All(GetWorld()))
        if (seat->LocalPlayer())
            return seat;
    return nullptr;
}

// Only the countdown stops: seat-ins, deletions and the after-round routine go on.
void LevelManager::StopGameStarterCounter() {
    StopCounter();
    SetCurrentState(State::Waiting);
}

// Splits the comma-separated property and drops empty pieces. For "a,,b" the pieces start at 0, 2
// and 3; the middle one has no length and is skipped, which gives a and b.
std::vector<std::string> LevelManager::RoomFakeUsers() const {
    const std::string text = RoomProperties::Get(RoomService(), Keys::RoomFakeUsers);
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A missing comma gives npos, which min turns into the end of the text, so the last id is
        // cut like the others and the next start ends the loop. An empty text yields no ids.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            ids.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

void LevelManager::SetRoomFakeUsers(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) {
        if (id.empty())
            continue;
        // The separator depends on the text built so far, not on the position in the list, so a
        // skipped empty id at the front leaves no leading comma. Ids must not contain a comma
        // themselves, or RoomFakeUsers would read one id back as two.
        if (!text.empty())
            text += ',';
        text += id;
    }
    RoomProperties::Set(RoomService(), Keys::RoomFakeUsers, text);
}

// --- connection

Engine::Event<ConnectionState>& LevelManager::ConnectionStateChanged(Engine::World& world) {
    return world.GetOrCreate<ConnectionEvents>().changed;
}

void LevelManager::SetConnectionState(ConnectionState state) {
    if (state == _connectionState)
        return;
    // Stored before the event is raised, so a listener that asks the controller for its state gets
    // the new one. Setting the same state again raises nothing.
    _connectionState = state;
    ConnectionStateChanged(GetWorld()).Invoke(state);
}

void LevelManager::Awake() {
    Tavrin::LevelManager::Awake();
    _network = GetGameObject().GetComponent<Rooms::NetworkObject>();
    // Start and the message handlers use _network without a null check, so Awake has to leave it
    // set, with an object found or added here.
    if (!_network)
        _network = GetGameObject().AddComponent<Rooms::NetworkObject>();
    RegisterMessages();
}

void LevelManager::Start() {
    if (auto* rooms = RoomService()) {
        rooms->RegisterSceneObject(*_network, VIEW_ID);
        rooms->SetRoomPropertyWriteCheck(
            [this](std::string_view key, int writer) { return MayWriteRoomProperty(key, writer); });
    }
    StartCoroutine(StartRoutine());
}

// Removes what Start gave to the room service. The write check captures this controller and would
// be called on a destroyed object if it stayed; leaving the room comes last, after both
// registrations are gone.
void LevelManager::OnDestroy() {
    Tavrin::LevelManager::OnDestroy();
    auto* rooms = RoomService();
    if (!rooms)
        return;
    rooms->UnregisterSceneObject(*_network);
    rooms->SetRoomPropertyWriteCheck(nullptr);
    if (rooms->InRoom())
        rooms->LeaveRoom();
}

void LevelManager::AcceptInvitation(Engine::World& world, const LoadGameData& invited) {
    LoadGameData data = invited;
    // Set whatever the invitation says, because the invited table has to open with the multiplayer
    // controller. The current room is left before the load, so that ConnectTheGame does not find
    // itself in a room and return without joining the new one.
    data.MultiPlayer = true;
    if (auto* rooms = world.GetService<Rooms::RoomService>(); rooms && rooms->InRoom())
        rooms->LeaveRoom();
    GameManager::LoadTheGame(world, data);
}

Engine::Task LevelManager::StartRoutine() {
    // The banker may wake after this controller. Both the minimum bet and the subscription need
    // it, and they are in place before connecting, so no round can end unheard.
    if (!Banker::Instance(GetWorld())) {
        auto ready = [this] { return Banker::Instance(GetWorld()) != nullptr; };
        Engine::WaitUntil wait{ready};
        co_await wait;
    }
    auto* banker = Banker::Instance(GetWorld());
    banker->SetMinBet(MinBet());
    _gameCompleted = banker->GameCompleted.Subscribe([this] { SendGameCompleted(); });
    co_await ConnectTheGame();
}

// Runs in order: connect if needed, wait for the lobby, publish this player's name, ids and wanted
// index, then join. It ends once the join is requested; the outcome comes through the room service
// callbacks.
Engine::Task LevelManager::ConnectTheGame() {
    _loadGameData = GameManager::LoadGameData(GetWorld());
    SetConnectionState(ConnectionState::Connecting);
    auto* rooms = RoomService();
    if (!rooms) {
        FailToMenu("No room service");
        co_return;
    }
    auto& settings = GetWorld().GetOrCreate<RoomNetworkSettings>();
    if (!rooms->IsConnected()) {
        Rooms::ConnectSettings connect{GameConstants::GAME_VERSION, {}};
        if (settings.AuthValues())
            connect.AuthValues = settings.AuthValues()->Parameters;
        rooms->Connect(connect);
    }
    // This wait has no time limit of its own. A lost connection is reported by OnDisconnected,
    // which sends the player to the menu.
    if (!rooms->InLobby() && !rooms->InRoom()) {
        auto ready = [rooms] { return rooms->InLobby() || rooms->InRoom(); };
        Engine::WaitUntil wait{ready};
        co_await wait;
    }

    auto* backend = BackendManager::Instance(GetWorld());
    // The backend's name comes first and the name from the network settings is the fallback; the
    // player id below follows the same order. If both are empty, the room service's value is left
    // alone.
    std::string name = backend ? backend->PlayerName() : std::string();
    if (name.empty())
        name = settings.LocalPlayerName();
    if (!name.empty())
        rooms->SetLocalPlayerName(name);
    std::string backendId = backend ? backend->PlayerId() : std::string();
    if (backendId.empty() && settings.AuthValues())
        backendId = settings.AuthValues()->UserId;
    if (!backendId.empty())
        RoomExtensions::SetBackendId(*rooms, backendId);
    // Has to be set before joining, because the master client reads it from the player on arrival
    // and passes it to AssignSeat. Without an invitation it is -1, which also replaces a value
    // left from an earlier table.
    RoomExtensions::SetExpectedIndex(*rooms, _loadGameData.ExpectIndex.value_or(-1));

    if (rooms->InRoom())
        co_return;
    // Without a particular room, any room with the same table kind will do, or a new one. With
    // one, no other room is tried: a failed JoinRoom ends in OnJoinRoomFailed.
    if (_loadGameData.ExpectRoomId.empty())
        rooms->JoinRandomOrCreateRoom({{std::string(Keys::RoomInfo.name.text), _loadGameData.RoomInfoId}},
                                      MAX_PLAYERS, NewRoomOptions());
    else
        rooms->JoinRoom(_loadGameData.ExpectRoomId);
}

Rooms::RoomOptions LevelManager::NewRoomOptions() const {
    Rooms::RoomOptions options;
    options.MaxPlayers = MAX_PLAYERS;
    // The key and value here must match the filter ConnectTheGame passes to the random join. The
    // key is listed for the lobby as well, so that the table kind can be matched from outside the
    // room.
    const std::string key(Keys::RoomInfo.name.text);
    options.CustomRoomProperties = {{key, _loadGameData.RoomInfoId}};
    options.CustomRoomPropertiesForLobby = {key};
    return options;
}

void LevelManager::CreateRoom() {
    if (auto* rooms = RoomService())
        rooms->CreateRoom("", NewRoomOptions());
}

// No matching room is not an error for the player: a new one is made with the same options, and
// nothing is shown.
void LevelManager::OnJoinRandomFailed(int, const std::string&) {
    CreateRoom();
}

void LevelManager::OnJoinRoomFailed(int code, const std::string& message) {
    // Set before FailToMenu, which raises the state event, so that listeners can already see it.
    _tableUnavailable = true;
    FailToMenu("Join Room Failed " + std::to_string(code) + ": " + message);
}

void LevelManager::OnCreateRoomFailed(int code, const std::string& message) {
    FailToMenu("Create Room Failed " + std::to_string(code) + ": " + message);
}

void LevelManager::OnDisconnected(const std::string& cause) {
    FailToMenu("Disconnected: " + cause);
}

// The HUD's connection handler shows the pop-up and takes the player back to the menu.
void LevelManager::FailToMenu(const std::string& reason) {
    GetWorld().GetLog().Write(reason);
    // The reason is stored before the state changes, because listeners of the event read
    // FailureMessage. A second failure replaces the text but raises no second event, as the state
    // is already DisConnected.
    _failure = reason;
    SetConnectionState(ConnectionState::DisConnected);
}

// The creator gives itself a seat by the same route as later arrivals: AssignSeat reserves an
// index and sends the seat-in message, and OnJoinedPlayerIn starts the seating.
void LevelManager::OnCreatedRoom() {
    SetCurrentState(State::Waiting);
    if (auto* rooms = RoomService())
        AssignSeat(rooms->LocalActorNumber(), _loadGameData.ExpectIndex.value_or(-1));
}

// --- seat indexes

int LevelManager::SlotCount() const {
    auto* slots = SeatSlots::Instance(GetWorld());
    return slots && slots->Count() > 0 ? slots->Count() : SeatSlots::DEFAULT_COUNT;
}

// Turns a slot on this client into the index shared by the room. With five slots and offset 3,
// slot 0 is index 3 and slot 4 is 7 % 5 = 2. The second modulo keeps a negative slot in range:
// with offset 0, slot -1 becomes 4.
int LevelManager::ThisIndexToRealIndex(int slot) const {
    const int n = SlotCount();
    return ((slot + _myOffset) % n + n) % n;
}

// The inverse: with five slots and offset 3, index 3 is slot 0 and index 1 gives -2, which becomes
// 3. The index must be checked first, since -1 would give slot 1 and look valid.
int LevelManager::RealIndexToThisIndex(int realIndex) const {
    const int n = SlotCount();
    const int slot = realIndex - _myOffset;
    return slot < 0 ? slot + n : slot;
}

// --- controller messages

void LevelManager::RegisterMessages() {
    _network->On(std::string(C::OnJoinedPlayerIn::Text),
                 [this](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
                     if (!SentByMaster(info.SenderActorNumber))
                         return;
                     C::OnJoinedPlayerIn::Deliver(*this, &LevelManager::OnJoinedPlayerIn, args);
                 });
    _network->On(std::string(C::StartTheGame::Text),
                 [this](Rooms::RoomArgsView args, const Rooms::MessageInfo& info) {
                     if (!SentByMaster(info.SenderActorNumber))
                         return;
                     C::StartTheGame::Deliver(
                         *this, static_cast<void (LevelManager::*)(int)>(&LevelManager::StartTheGame), args);
                 });
    _network->On(std::string(C::GameManagerOnGameCompleted::Text),
                 [this](Rooms::RoomArgsView, const Rooms::MessageInfo& info) {
                     auto* banker = Banker::Instance(GetWorld());
                     auto* seat = banker ? banker->Player() : nullptr;
                     const bool engine = seat && seat->OwnerActorNumber() == info.SenderActorNumber;
                     // The owner test comes first because SentByMaster writes a log line when it
                     // refuses, which would be wrong for a message the banker's client may send.
                     // With no banker seat, only the master client is accepted.
                     if (!engine && !SentByMaster(info.SenderActorNumber)) {
                         GetWorld().GetLog().Write("Ignored GameManagerOnGameCompleted from player " +
                                                   std::to_string(info.SenderActorNumber));
                         return;
                     }
                     GameManagerOnGameCompleted();
                 });
}

bool LevelManager::SentByMaster(int sender) const {
    auto* rooms = RoomService();
    if (rooms && sender == rooms->MasterActorNumber())
        return true;
    GetWorld().GetLog().Write("Ignored a table message from player " + std::to_string(sender));
    return false;
}

void LevelManager::SendJoinedPlayerIn(int playerId, int index) {
    const auto values = C::OnJoinedPlayerIn::Encode(playerId, index);
    if (auto* rooms = RoomService())
        rooms->Send(*_network, C::OnJoinedPlayerIn::Name, Rooms::RoomArgsView(values.data(), values.size()),
                    C::OnJoinedPlayerIn::Delivery);
}

void LevelManager::SendStartTheGame(int bankerId) {
    const auto values = C::StartTheGame::Encode(bankerId);
    if (auto* rooms = RoomService())
        rooms->Send(*_network, C::StartTheGame::Name, Rooms::RoomArgsView(values.data(), values.size()),
                    C::StartTheGame::Delivery);
}

// Runs when this client's banker reports the end of a round, which may happen after the room was
// left; then nothing is sent. Receivers judge the sender themselves.
void LevelManager::SendGameCompleted() {
    if (auto* rooms = RoomService(); rooms && rooms->InRoom())
        rooms->Send(*_network, C::GameManagerOnGameCompleted::Name, {},
                    C::GameManagerOnGameCompleted::Delivery);
}

// --- every frame

// Another client's write of a room property counts only when the key admits its writer: the
// master client; for the round's keys also the client the master named to start the round and
// the one whose seat holds the bank. The table kind is the creator's, set with the room. A key
// the table does not declare is not checked.
bool LevelManager::MayWriteRoomProperty(std::string_view key, int writer) const {
    const auto writers = RoomPropertyKeys::WritersOf(key);
    if (!writers)
        return true;
    using W = PropertyWriters;
    // Not even the master client may change such a key later.
    if (writers->Allows(W::CreatingClient))
        return false;
    auto* rooms = RoomService();
    if (rooms && writer == rooms->MasterActorNumber())
        return true;
    if (!writers->Allows(W::RoundEngine) && !writers->Allows(W::RoundStarter))
        return false;
    // _roundStarter is recorded when the start message arrives. It covers what that client writes
    // before the banker's seat is set, such as putting the table back to Waiting when a start
    // fails.
    if (writer == _roundStarter)
        return true;
    auto* banker = Banker::Instance(GetWorld());
    auto* seat = banker ? banker->Player() : nullptr;
    return seat && seat->OwnerActorNumber() == writer;
}

bool LevelManager::IsMaster() const {
    auto* rooms = RoomService();
    return rooms && rooms->InRoom() && rooms->IsMasterClient();
}

void LevelManager::Update() {
    // Until this client is seated its offset is not settled, and arrived seats would land in the
    // wrong slots. SeatMyself makes the first pass itself.
    if (_seated)
        SeatArrivedSeats();
    if (!IsMaster())
        return;
    WatchFakePlayers();
    WatchBanker();
    WatchStuck();
    const State state = CurrentState();
    const float dt = static_cast<float>(GetWorld().GetClock().DeltaTime());
    if (state == State::Waiting && _seated) {
        _waitingElapsedForPlayers += dt;
        // The time adds up only while the table waits and this client is seated.
        // CheckPlayersAndStartGameIfCan also sets it back to 0, so each new seat gives real people
        // another three seconds before a fake one is made.
        if (_waitingElapsedForPlayers > WAITING_FOR_PLAYERS) {
            _waitingElapsedForPlayers = 0;
            // The after-round routine starts no countdown while this client's own seat is out of
            // chips; the others play on from here, with no fake seat when enough people can play.
            if (CountAvailable() > 1)
                CheckPlayersAndStartGameIfCan();
            else
                CreateFakePlayer();
        }
    }
    // Players can leave or run out of chips during the countdown. Counting() limits this to a
    // countdown running here; a start already under way checks the number of players itself.
    if (state == State::Starting && Counting() && CountAvailable() <= 1)
        StopGameStarterCounter();
}

// The round's banker seat has gone while its round runs: the master client settles it.
void LevelManager::WatchBanker() {
    auto* banker = Banker::Instance(GetWorld());
    // A banker whose client leaves is handled in OnPlayerLeftRoom; this also catches a seat that
    // disappears in another way. It is tried on each frame while the round still runs without a
    // seat.
    if (!banker || !banker->Playing() || banker->Player())
        return;
    banker->OnBankerDisconnected();
}

// A table left in Starting with no countdown and no round start, or in Playing after its round
// ended with no after-round routine, would wait for ever: the master client moves it on.
void LevelManager::WatchStuck() {
    auto* banker = Banker::Instance(GetWorld());
    const State state = CurrentState();
    // Both running flags are local. When another client prepares the round, the master client sees
    // neither a countdown nor a round start, so STARTING_STUCK_TIME must stay longer than the 2 +
    // 0.5 seconds of waiting in StartTheGameEnumerator.
    const bool stuck = (state == State::Starting && !Counting() && !_roundStartRunning) ||
                       (state == State::Playing && banker && !banker->Playing() && !_afterRoundRunning);
    if (!stuck) {
        // One frame in order starts the measurement again, so short gaps between two steps never
        // add up.
        _stuck = 0;
        return;
    }
    _stuck += static_cast<float>(GetWorld().GetClock().DeltaTime());
    if (_stuck < STARTING_STUCK_TIME)
        return;
    _stuck = 0;
    GetWorld().GetLog().Write("Table Stuck In State " + std::to_string(static_cast<int>(state)));
    if (state == State::Playing) {
        // A finished round still needs its seats reset, so Playing goes through the after-round
        // routine instead of straight to Waiting.
        StartCoroutine(AfterRound());
        return;
    }
    SetCurrentState(State::Waiting);
    CheckPlayersAndStartGameIfCan();
}

// Either the service naming this client or its own view of the role is enough; other clients have
// nothing to take over.
void LevelManager::OnMasterClientSwitched(const Rooms::RoomPlayer& newMaster) {
    if (newMaster.IsLocal || IsMaster())
        ResumeAsMaster();
}

// What the old master client left pending: seats for players it had not seated, its countdown,
// its after-round routine. Its fake seats left with it.
void LevelManager::ResumeAsMaster() {
    auto* rooms = RoomService();
    if (!rooms)
        return;
    GetWorld().GetLog().Write("Master Client Now");
    for (auto* seat : Player::All(GetWorld()))
        _nextFakeId = std::min(_nextFakeId, seat->Id() - 1);
    MakeSeats();
    for (const auto& player : rooms->Players()) {
        // This client's own seat may still be in the making and not yet show a status, so the
        // flags decide instead of the search below.
        if (player.IsLocal && (_seated || _seatingMyself))
            continue;
        bool hasSeat = false;
        for (auto* seat : Player::All(GetWorld()))
            hasSeat |= seat->OwnerActorNumber() == player.ActorNumber && seat->Status() != PlayerStatus::None;
        // A player whose seat is merely late gets a second seat-in message, which it ignores, and
        // Seat drops the extra reservation by player id when the seat arrives.
        if (!hasSeat)
            AssignSeat(player.ActorNumber, RoomExtensions::GetExpectedIndex(player));
    }
    auto* banker = Banker::Instance(GetWorld());
    switch (CurrentState()) {
        case State::Starting:
            // No countdown runs here yet, so this reads the time the old master client last wrote.
            // With nothing left, WatchStuck later puts the table back to Waiting.
            if (TimeLeftToRestart() > 0)
                StartGameStarterCounter(TimeLeftToRestart());
            break;
        case State::Playing:
            // A round still running needs nothing now; its completion message will start the
            // routine.
            if (banker && !banker->Playing() && !_afterRoundRunning)
                StartCoroutine(AfterRound());
            break;
        default:
            break;
    }
}

}  // namespace Tavrin::MultiPlayer
