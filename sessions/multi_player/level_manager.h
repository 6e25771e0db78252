#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/task.h"
#include "platform/rooms/room_options.h"
#include "sessions/connection_state.h"
#include "sessions/level_manager.h"
#include "sessions/load_game_data.h"

namespace Rooms {
class NetworkObject;
}

namespace Tavrin {
class Player;
}

namespace Tavrin::MultiPlayer {

// The table controller of an online room. It connects to the room service, finds or makes a
// room of the table kind, keeps the table's state in room properties, and keeps this client's
// seat array rotated so that its own seat is slot 0. The master client is the seat authority:
// it seats arrivals and fake players, counts down, chooses the banker and runs the after-round
// routine; each round runs on the client whose own seat (or fake seat) holds the bank. When the
// master client changes, the new one takes over whatever the old one left pending.
//
// A scene object of the table scene with a fixed network identity, so every client of the room
// addresses the same controller; the table scene owns it.
class LevelManager : public Tavrin::LevelManager {
  public:
    static constexpr int MAX_PLAYERS = 5;
    static constexpr int VIEW_ID = 10;
    static constexpr float WAITING_FOR_PLAYERS = 3.0f;
    static constexpr float RESTART_TIME = 5.0f;
    static constexpr float WAIT_AFTER_ROUND = 5.0f;
    static constexpr float WAIT_AFTER_RESET = 0.5f;
    static constexpr float WAIT_BEFORE_START = 2.0f;
    static constexpr float DELETE_DELAY = 5.0f;
    // A table left in Starting without a countdown or a round start this long goes back to
    // waiting (the banker's client left, or a start was lost with the old master client).
    static constexpr float STARTING_STUCK_TIME = 6.0f;
    // How long a seated client waits for the seats of the players already in the room.
    static constexpr float SEATS_ARRIVAL_TIME = 5.0f;

    // --- the table state, in room properties
    State CurrentState() const override;
    void SetCurrentState(State state) override;
    float TimeLeftToRestart() const override;
    void SetTimeLeftToRestart(float time) override;
    int GameCount() const override;
    void SetGameCount(int count) override;
    int CurrentBankerGameCount() const override;
    void SetCurrentBankerGameCount(int count) override;
    // The seat of this client's own human, or none.
    Player* MyPlayer() const override;
    void StopGameStarterCounter() override;

    // The fake-user ids used in this room; never holds an empty id.
    std::vector<std::string> RoomFakeUsers() const;
    void SetRoomFakeUsers(const std::vector<std::string>& ids);

    // --- connection and matchmaking
    ConnectionState GetConnectionState() const { return _connectionState; }
    void SetConnectionState(ConnectionState state);
    // Raised after every change of any controller's connection state in the world.
    static Engine::Event<ConnectionState>& ConnectionStateChanged(Engine::World& world);
    Engine::Task ConnectTheGame();
    Rooms::RoomOptions NewRoomOptions() const;
    void CreateRoom();
    // Leaves the room this table is in and opens the table of the invitation instead.
    static void AcceptInvitation(Engine::World& world, const LoadGameData& invited);
    // Why the table could not be reached or was lost, for the pop-up; empty otherwise.
    const std::string& FailureMessage() const { return _failure; }

    // --- seat indexes
    int MyOffset() const { return _myOffset; }
    int ThisIndexToRealIndex(int slot) const;
    int RealIndexToThisIndex(int realIndex) const;
    int SlotCount() const;

    // --- seating, rounds and departures
    void CreateFakePlayer();
    void OnJoinedPlayerIn(int playerId, int index);
    void CheckPlayersAndStartGameIfCan();
    void StartTheGame() override;
    void StartTheGame(int bankerId);
    void GameManagerOnGameCompleted();
    Engine::Task DeletePlayer(Engine::Handle<Player> seat, float delay);
    // The fake seats this client made (master client only).
    std::vector<Player*> FakePlayers() const;
    // The fake users seated while the table waits: the title data's, unless replaced here
    // (headless tools, tests).
    std::vector<Game::User> FakeUsers() const;
    void SetFakeUsers(std::vector<Game::User> users) { _fakeUsers = std::move(users); }

    // --- room service callbacks
    void OnCreatedRoom() override;
    void OnJoinRandomFailed(int code, const std::string& message) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnDisconnected(const std::string& cause) override;
    void OnPlayerEnteredRoom(const Rooms::RoomPlayer& player) override;
    void OnPlayerLeftRoom(const Rooms::RoomPlayer& player) override;
    void OnMasterClientSwitched(const Rooms::RoomPlayer& newMaster) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool IsMaster() const;
    void MakeSeats();
    std::vector<Player*> ExistingSeats() const;
    // Puts a seat into its slot on this client: array slot, view link, view on.
    void Seat(Player& seat, int slot);
    // Seats every seat object that has arrived with a valid index but is not seated yet.
    void SeatArrivedSeats();
    bool SlotFree(int slot) const;
    void AssignSeat(int playerId, int expectedIndex);
    void SendJoinedPlayerIn(int playerId, int index);
    void SendStartTheGame(int bankerId);
    void SendGameCompleted();
    void RegisterMessages();
    bool SentByMaster(int sender) const;
    Engine::Task StartRoutine();
    Engine::Task SeatMyself(int index);
    Engine::Task StartTheGameEnumerator(int bankerId);
    Engine::Task AfterRound();
    void FailToMenu(const std::string& reason);
    void ResumeAsMaster();
    void WatchFakePlayers();
    void WatchStuck();
    void WatchBanker();

    Rooms::NetworkObject* _network = nullptr;
    LoadGameData _loadGameData;
    ConnectionState _connectionState = ConnectionState::None;
    std::vector<Engine::Handle<Player>> _fakePlayers;
    float _waitingElapsedForPlayers = 0;
    float _stuck = 0;
    std::string _failure;
    std::set<int> _rejected;
    int _myOffset = 0;
    bool _seatingMyself = false;
    bool _seated = false;
    bool _roundStartRunning = false;
    bool _afterRoundRunning = false;
    // Real indexes given to arriving players whose seats have not arrived yet (master only).
    std::map<int, int> _reserved;
    int _nextFakeId = -1;
    std::optional<std::vector<Game::User>> _fakeUsers;
    Engine::Subscription _gameCompleted;
};

}  // namespace Tavrin::MultiPlayer
