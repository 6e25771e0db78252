#pragma once
#include <string>

#include "table/game_play_status.h"
#include "table/player_and_bets.h"
#include "table/room_property_keys.h"

namespace Rooms {
class RoomService;
}

namespace Tavrin {

// The round state the round engine publishes: one room property per item (RoomPropertyKeys,
// written by the round engine alone), so that every client of the room reads it. While this
// client runs the round it is the only writer and its writes are visible to its own reads at
// once, so its reads use the copy it last wrote; other clients read the room properties.
// Owned by the Banker, which gives it the room service it is registered with.
class RoundState {
  public:
    void SetRoomService(Rooms::RoomService* rooms) { _rooms = rooms; }

    // This client takes the round: from here on its reads use its own copy.
    void BeginRunningHere();
    // The next round may run on another client: reads go to the room from here on. The
    // properties hold exactly what the copy holds.
    void EndRunningHere() { _runningHere = false; }
    bool RunningHere() const { return _runningHere; }

    // Reads -1 when the room has none.
    int PlayerId() const;
    void SetPlayerId(int id);
    GamePlayStatus PlayStatus() const;
    // False, sending nothing, when the status is already this one.
    bool SetPlayStatus(GamePlayStatus status);
    int Round() const;
    void SetRound(int round);
    int TopCardIndex() const;
    void SetTopCardIndex(int index);
    int OtherPlayerCount() const;
    void SetOtherPlayerCount(int count);
    int TotalCurrentBet() const;
    void SetTotalCurrentBet(int total);
    const PlayerAndBets& CurrentPlayerAndBets() const;
    void SetPlayerAndBets(const PlayerAndBets& bets);
    // The value last published; the engine's client computes the running turn's from its clock.
    float TurnTimeElapsed() const;
    void SetTurnTimeElapsed(float seconds);

  private:
    struct Copy {
        int playerId = -1;
        GamePlayStatus playStatus = GamePlayStatus::None;
        int round = 0;
        int topCardIndex = 0;
        int otherPlayerCount = 0;
        int totalCurrentBet = 0;
    };

    template <const auto& Key>
    int ReadInt(int Copy::*field, int fallback) const;
    template <const auto& Key>
    void WriteInt(int Copy::*field, int value);
    template <const auto& Key, class V>
    void Publish(const V& value);

    Rooms::RoomService* _rooms = nullptr;
    Copy _copy;
    bool _runningHere = false;
    // The bet list and the text it was parsed from, so that a text is parsed once.
    mutable std::string _betsText;
    mutable PlayerAndBets _bets;
};

}  // namespace Tavrin
