#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rooms/delivery.h"
#include "platform/rooms/message_info.h"
#include "platform/rooms/name.h"
#include "platform/rooms/room_value.h"
#include "table/seat_messages.h"

namespace Rooms {
class NetworkObject;
class RoomService;
}  // namespace Rooms

namespace Tavrin {

class Player;

// The half of a seat that speaks the seat messages (SeatMessages): it sends them for its seat
// through the room service, registers a receiver for each on the seat's network object, and
// drops, with a log line, a message whose sender the table forbids or whose arguments do not
// decode. The receivers apply what arrives to the seat's state and views. Without a room
// service a message runs at once on this client, as if this client had sent it.
//
// Owned by its Player (the other half: state and actions), whose state it alone changes from
// the wire.
class SeatProtocol {
  public:
    explicit SeatProtocol(Player& seat) : _seat(seat) {}
    SeatProtocol(const SeatProtocol&) = delete;
    SeatProtocol& operator=(const SeatProtocol&) = delete;

    // Registers every receiver; called once, when the seat object wakes.
    void Attach(Rooms::NetworkObject& network);

    // Nothing goes out that the others would drop: a client that may not send M for this seat
    // (a step that every client runs on hearing of a move, say) leaves it to one that may.
    template <class M, class... A>
    requires SendableWith<M, A...>
    void Send(const A&... args) {
        if (!MaySendFromHere(M::Senders))
            return;
        const auto values = M::Encode(args...);
        Deliver(M::Name, Rooms::RoomArgsView(values.data(), values.size()), M::Delivery);
    }

    // The player number of the client that owns the seat object.
    int OwnerActorNumber() const;
    bool IsMine() const;
    Rooms::RoomService* RoomService() const;

  private:
    template <class M>
    void Register(typename M::template Receiver<SeatProtocol> receiver);
    void Deliver(Rooms::Name name, Rooms::RoomArgsView args, Rooms::Delivery delivery);
    bool MaySend(MessageSenders senders, const Rooms::MessageInfo& info) const;
    bool MaySendFromHere(MessageSenders senders) const;
    void LogBadArguments(std::string_view message) const;

    // --- receivers, one per message, named after it
    void SetStatus(PlayerStatus status);
    void SetRoundStatus(PlayerRoundStatus status);
    void SetIndex(std::int32_t index);
    void SetAvatarUrl(const std::string& url);
    void SetPlayerName(const std::string& name);
    void SetPlayerBalance(std::int32_t balance);
    void SetBet(std::int32_t bet);
    void SetPlayerBetResult(const std::string& json);
    void SetCards(const std::string& json);
    void SetTurning(bool turning);
    void SetBanker(bool banker);
    void SetId(std::int32_t id);
    void AddCardRPC(const std::string& cardJson);
    void DrawRPC();
    void StandRPC();
    void BetRPC(std::int32_t bet);
    void StartBettingRPC();
    void FailBettingRPC();
    void StartTurnRPC();
    void ApplyResultRPC(const std::string& json);
    void BetResultWithPlayerRPC(const std::string& json, const std::string& playerIds);
    void ShowAllCardsFun();
    void ResetForNextGameRPC();
    void ShowToastRPC(const std::string& text);
    void SendMessageRPC(const std::string& text);

    Player& _seat;
    Rooms::NetworkObject* _network = nullptr;
    mutable Rooms::RoomService* _rooms = nullptr;
    // The stamped sender of the message being received.
    int _sender = 0;
};

}  // namespace Tavrin
