/*
 * Checks the typed message and room property declarations in two stages. The static assertions run
 * at compile time and prove which argument types a message or property accepts, so a broken rule
 * stops the build. The parameterised test then covers what types cannot express: it gives a seat,
 * the round engine and this client different owners, delivers one message at a time and checks who
 * is allowed to change the seat.
 */
#include "table/seat_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rooms/network_object.h"
#include "table/room_properties.h"
#include "table/table_fixture.h"

namespace {

using namespace TableTesting;
namespace M = Tavrin::SeatMessages;
using Tavrin::SendableWith;

// What the table refuses to compile: arguments of another type or number than declared.
static_assert(SendableWith<M::SetStatus, Tavrin::PlayerStatus>);
// The underlying integer type is refused as well, so a raw number has to be turned into a status
// before it can be sent.
static_assert(!SendableWith<M::SetStatus, std::int32_t>, "a status is not any number");
static_assert(!SendableWith<M::SetRoundStatus, Tavrin::PlayerStatus>);
static_assert(!SendableWith<M::SetTurning, int>, "a number does not pass for a flag");
static_assert(!SendableWith<M::SetPlayerBalance, bool>, "nor a flag for a number");
static_assert(SendableWith<M::SetPlayerName, const char*> && SendableWith<M::SetPlayerName, std::string>);
static_assert(!SendableWith<M::BetResultWithPlayerRPC, std::string>, "both texts are needed");
static_assert(!SendableWith<M::DrawRPC, int>);
// These names are what receivers match on, so renaming a declaration must not alter its text.
static_assert(M::SetCards::Text == "SetCards" && M::ShowAllCardsFun::Text == "ShowAllCardsFun");
static_assert(M::SetCards::Delivery == Rooms::Delivery::ToAllKept &&
              M::DrawRPC::Delivery == Rooms::Delivery::ToAll);

// True when the call to Set compiles for this key and value. It can only answer false if Set
// rejects the value in its declaration; an error inside its body would stop the build instead.
template <class Key, class V>
concept PropertyWritable = requires(Rooms::RoomService* rooms, const Key& key, V value) {
    Tavrin::RoomProperties::Set(rooms, key, value);
};
using Keys = Tavrin::RoomPropertyKeys;
static_assert(PropertyWritable<decltype(Keys::Round), int>);
static_assert(!PropertyWritable<decltype(Keys::TurnTimeElapsed), int>, "the turn time is a float");
static_assert(!PropertyWritable<decltype(Keys::PlayStatus), int>, "the phase is a GamePlayStatus");
static_assert(!PropertyWritable<decltype(Keys::RoomFakeUsers), int>);
// Write permission is part of the key: the round engine may set the phase but not the restart
// countdown.
static_assert(Keys::PlayStatus.writers.Allows(Tavrin::PropertyWriters::RoundEngine) &&
              !Keys::TimeLeftToRestart.writers.Allows(Tavrin::PropertyWriters::RoundEngine));

// Who may write a seat that another client owns: its owner (actor 2), the master client
// (actor 1, this one) and the round engine's client (actor 3, the banker seat's owner).
struct SenderCase {
    const char* name;
    const char* message;
    // Holds either the new name or the new balance, depending on the message.
    Rooms::RoomValue argument;
    int sender;
    bool accepted;
};

class SeatSenderTest : public TableFixture, public ::testing::WithParamInterface<SenderCase> {
  protected:
    static constexpr int OWNER = 2;
    static constexpr int ENGINE = 3;

    // Puts three different clients behind the roles under test. Seat 4 goes to actor 2 and seat 30
    // to actor 3, while this client stays the master as actor 1.
    void SetUp() override {
        rooms->CreateRoom("", {});
        world.Tick(0.01);
        seat = AddSeat(4, 3000);
        Reown(seat, OWNER);
        Reown(AddSeat(30, 10000), ENGINE);
        // Naming seat 30 as the banker is what makes its owner the round engine's client. The
        // assertion below confirms that the engine has picked it up; otherwise the engine rows
        // would test a stranger.
        rooms->SetRoomProperty(Keys::PlayerId.name, std::int32_t{30});
        ASSERT_EQ(banker->Player()->Id(), 30);
    }

    static void Reown(Tavrin::Player* player, int actor) {
        auto* network = player->GetGameObject().GetComponent<Rooms::NetworkObject>();
        // Keeps the view id and changes only the owning actor.
        network->Assign(network->ViewId(), actor, false);
    }

    Tavrin::Player* seat = nullptr;
};

// Checks the log and the seat together, so that a message is neither dropped silently nor applied
// in spite of a refusal.
TEST_P(SeatSenderTest, OnlyTheDeclaredSendersChangeTheSeat) {
    const SenderCase& c = GetParam();
    auto* network = seat->GetGameObject().GetComponent<Rooms::NetworkObject>();
    const std::vector<Rooms::RoomValue> args{c.argument};
    network->Receive(c.message, args, Rooms::MessageInfo{c.sender});
    const std::string ignored =
        std::string("Ignored ") + c.message + " from player " + std::to_string(c.sender) + " for seat 4";
    EXPECT_EQ(world.GetLog().Contains(ignored), !c.accepted) << ignored;
    // The seat starts with 3000 chips and another name, so either value can only come from the
    // delivered message.
    const bool changed = seat->PlayerName() == "Renamed" || seat->PlayerBalance() == 1234;
    EXPECT_EQ(changed, c.accepted);
}

// The name belongs to the owner alone, while the balance may also be set by the master and the
// engine. Client 7 has none of these roles.
const SenderCase SENDERS[] = {
    {"name_from_the_owner", "SetPlayerName", std::string("Renamed"), 2, true},
    {"name_from_the_master", "SetPlayerName", std::string("Renamed"), 1, false},
    {"name_from_the_engine", "SetPlayerName", std::string("Renamed"), 3, false},
    {"balance_from_the_owner", "SetPlayerBalance", std::int32_t{1234}, 2, true},
    {"balance_from_the_master", "SetPlayerBalance", std::int32_t{1234}, 1, true},
    {"balance_from_the_engine", "SetPlayerBalance", std::int32_t{1234}, 3, true},
    {"balance_from_a_stranger", "SetPlayerBalance", std::int32_t{1234}, 7, false},
};

INSTANTIATE_TEST_SUITE_P(Seat, SeatSenderTest, ::testing::ValuesIn(SENDERS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
