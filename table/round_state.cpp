/*
 * Keeps the round's state both as a local copy and as room properties, and chooses which one a
 * read uses. While _runningHere is set, reads come from the copy and so do not depend on when a
 * write shows up in the room; otherwise they come from the room. Setters update the copy and
 * publish to the room. TurnTimeElapsed is the exception: it has no copy and is read from the room
 * in both cases.
 */
#include "table/round_state.h"

#include <variant>

#include "platform/rooms/room_service.h"
#include "table/room_properties.h"

namespace Tavrin {

using Keys = RoomPropertyKeys;

// The key is a template argument so that its writers can be checked at compile time: GameCount
// admits only RoundStarter (4), and 4 & 1 is 0, so publishing it here does not compile.
template <const auto& Key, class V>
void RoundState::Publish(const V& value) {
    static_assert(Key.writers.Allows(PropertyWriters::RoundEngine),
                  "the round state holds only the keys the round engine writes");
    RoomProperties::Set(_rooms, Key, value);
}

// The member pointer names the field that mirrors Key. The caller must pair the two correctly,
// since the compiler cannot tell one int field from another. The fallback applies only to a read
// from the room.
template <const auto& Key>
int RoundState::ReadInt(int Copy::*field, int fallback) const {
    return _runningHere ? _copy.*field : RoomProperties::Get(_rooms, Key, fallback);
}

template <const auto& Key>
void RoundState::WriteInt(int Copy::*field, int value) {
    _copy.*field = value;
    Publish<Key>(value);
}

void RoundState::BeginRunningHere() {
    _copy = Copy{};
    // Has to come before the flag is set: PlayStatus then still reads the room, so the status
    // carries over. With the flag set first it would return the default of the fresh copy. The
    // other fields of the copy start from their defaults.
    _copy.playStatus = PlayStatus();
    _runningHere = true;
}

int RoundState::PlayerId() const {
    // A room without the key reads as -1 here, not as the 0 of a plain property read.
    return ReadInt<Keys::PlayerId>(&Copy::playerId, -1);
}
void RoundState::SetPlayerId(int id) {
    WriteInt<Keys::PlayerId>(&Copy::playerId, id);
}

GamePlayStatus RoundState::PlayStatus() const {
    return _runningHere ? _copy.playStatus : RoomProperties::Get(_rooms, Keys::PlayStatus);
}

bool RoundState::SetPlayStatus(GamePlayStatus status) {
    // Compared with what a read gives now, so an unchanged status is not published again; the
    // result tells the caller whether it changed.
    if (status == PlayStatus())
        return false;
    _copy.playStatus = status;
    Publish<Keys::PlayStatus>(status);
    return true;
}

int RoundState::Round() const {
    return ReadInt<Keys::Round>(&Copy::round, 0);
}
void RoundState::SetRound(int round) {
    WriteInt<Keys::Round>(&Copy::round, round);
}
int RoundState::TopCardIndex() const {
    return ReadInt<Keys::TopCardIndex>(&Copy::topCardIndex, 0);
}
void RoundState::SetTopCardIndex(int index) {
    WriteInt<Keys::TopCardIndex>(&Copy::topCardIndex, index);
}
int RoundState::OtherPlayerCount() const {
    return ReadInt<Keys::OtherPlayerCount>(&Copy::otherPlayerCount, 0);
}
void RoundState::SetOtherPlayerCount(int count) {
    WriteInt<Keys::OtherPlayerCount>(&Copy::otherPlayerCount, count);
}
int RoundState::TotalCurrentBet() const {
    return ReadInt<Keys::TotalCurrentBet>(&Copy::totalCurrentBet, 0);
}
void RoundState::SetTotalCurrentBet(int total) {
    WriteInt<Keys::TotalCurrentBet>(&Copy::totalCurrentBet, total);
}

// The returned reference is to _bets, which a later call or SetPlayerAndBets can overwrite; copy
// the list to keep it.
const PlayerAndBets& RoundState::CurrentPlayerAndBets() const {
    if (_runningHere)
        return _bets;
    // Read in place and parsed again only when the text changed: other clients read it often.
    static const std::string none;
    const Rooms::RoomValue* value =
        _rooms ? _rooms->FindRoomProperty(Keys::CurrentPlayerAndBets.name) : nullptr;
    const std::string* text = value ? WireValue<std::string>::Decode(*value) : nullptr;
    // No service, no key and a value that is not text all count as empty text, which gives the
    // empty list.
    if (!text)
        text = &none;
    if (*text != _betsText) {
        auto bets = PlayerAndBets::TryFromJson(*text);
        _bets = bets ? std::move(*bets) : PlayerAndBets{};
        // Remembered even when the text was malformed, so that bad text is parsed once and not at
        // every read.
        _betsText = *text;
    }
    return _bets;
}

void RoundState::SetPlayerAndBets(const PlayerAndBets& bets) {
    // Kept beside the list so that a later read from the room that finds this same text skips the
    // parsing.
    _betsText = bets.ToJson();
    _bets = bets;
    Publish<Keys::CurrentPlayerAndBets>(_betsText);
}

float RoundState::TurnTimeElapsed() const {
    return RoomProperties::Get(_rooms, Keys::TurnTimeElapsed);
}

void RoundState::SetTurnTimeElapsed(float seconds) {
    Publish<Keys::TurnTimeElapsed>(seconds);
}

}  // namespace Tavrin
