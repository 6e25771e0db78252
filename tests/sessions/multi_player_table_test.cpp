/*
 * Plays whole online tables with several clients and checks that all of them end up with the same
 * seats and chips. Most tests open clients, wait for an event in one client's view, let a few more
 * frames pass for messages to arrive, and then compare the views. Around that frame come
 * departures, reconnections, late messages, writes by clients that may not make them, fake players
 * and invitations. ThreeAtATableTest gives many of them a room with three seated people, the first
 * being the master client.
 */
#include <gtest/gtest.h>

#include "backend/resource_manager.h"
#include "multi_player_table_fixture.h"
#include "platform/engine/log.h"
#include "platform/rooms/network_object.h"
#include "table/controller_messages.h"
#include "table/room_properties.h"
#include "table/seat_messages.h"

namespace {

using State = Tavrin::LevelManager::State;
using Tavrin::ConnectionState;
using Tavrin::PlayerStatus;
using Tavrin::RoomProperties;

// The prefix before the id is six characters long, which a test below relies on to get the id back
// from a seat's avatar.
Game::User FakeUser(const std::string& id) {
    Game::User user;
    user.SetId(id);
    user.SetName("Fake " + id);
    user.SetAvatarUrl("local/" + id);
    return user;
}

TEST_F(MultiPlayerTableTest, ThreeClientsMeetRotatedAndPlayRoundsTheyAllAgreeOn) {
    auto& a = Open("pa");
    // The first client is seated before the others open, so it makes the room, becomes the master
    // client and gets real index 0.
    ASSERT_TRUE(RunUntil([&] { return a.Level()->GetConnectionState() == ConnectionState::Connected; }));
    EXPECT_TRUE(a.rooms->IsMasterClient());
    EXPECT_EQ(a.Level()->MyOffset(), 0);
    EXPECT_EQ(a.Level()->CurrentState(), State::Waiting);
    EXPECT_EQ(a.rooms->GetRoomProperty("RoomInfo"), Rooms::RoomValue(std::string("room_1")));
    auto& b = Open("pb");
    auto& c = Open("pc");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    EXPECT_EQ(b.rooms->RoomName(), a.rooms->RoomName());
    EXPECT_EQ(c.rooms->RoomName(), a.rooms->RoomName());
    // The offset is the client's own real index, given in the order of joining.
    EXPECT_EQ(b.Level()->MyOffset(), 1);
    EXPECT_EQ(c.Level()->MyOffset(), 2);
    Run(0.5);
    // b sees the maker at real index 0 in its slot 4, c in its slot 1.
    ASSERT_EQ(b.Level()->Players().size(), 5u);
    // A slot is the real index minus the viewer's offset, wrapped around the five seats. With b's
    // offset of 1, index 0 becomes 4, index 2 becomes 1 and b's own index 1 becomes 0.
    EXPECT_EQ(b.Level()->Players()[4], b.SeatWithId(a.Actor()));
    EXPECT_EQ(b.Level()->Players()[1], b.SeatWithId(c.Actor()));
    EXPECT_EQ(b.Level()->Players()[0], b.Mine());
    ExpectAllAgree();

    const long long chips = Chips(a);
    EXPECT_EQ(chips, 3 * 5000);
    for (int round = 1; round <= 3; ++round) {
        // Waits for the round to begin before waiting for its end. Without the first wait, the
        // pause before the round would already satisfy the second.
        ASSERT_TRUE(RunUntil([&] { return a.Level()->GameCount() == round; })) << "round " << round;
        ASSERT_TRUE(RunUntil([&] {
            return a.Level()->CurrentState() == State::Waiting ||
                   a.Level()->CurrentState() == State::Starting;
        })) << "round "
            << round;
        // Lets the round's last messages reach the other clients before the views are compared.
        Run(0.3);
        ExpectAllAgree();
        // Chips only change seats in a round, so each client's sum stays at 15000.
        for (auto* client : {&a, &b, &c})
            EXPECT_EQ(Chips(*client), chips) << client->player << " after round " << round;
    }
    // Honest clients send nothing that the others drop.
    for (auto* client : {&a, &b, &c}) {
        EXPECT_FALSE(client->world.GetLog().Contains("Chips Not Conserved")) << client->player;
        EXPECT_FALSE(client->world.GetLog().Contains("Ignored ")) << client->player;
    }
}

TEST_F(MultiPlayerTableTest, ALateJoinerSeesTheSameTable) {
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    auto& b = Open("pb");
    ASSERT_TRUE(RunUntil([&] { return AllSeated() && a.Level()->GameCount() == 1; })) << LogOf(a) << LogOf(b);
    // Puts the third client's arrival some seconds after the second has been seated and the first
    // round has begun, so it has to learn a state that it didn't watch come about.
    Run(4);
    auto& c = Open("pc");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    Run(0.5);
    ExpectAllAgree();
    // The joiner takes over the count and the banker of the running game instead of starting from
    // its own.
    EXPECT_EQ(c.Level()->GameCount(), a.Level()->GameCount());
    EXPECT_EQ(c.Banker()->PlayerId(), a.Banker()->PlayerId());
    // Plays on into the second round, to show that the joiner also follows what comes after the
    // state it was given.
    ASSERT_TRUE(RunUntil([&] { return a.Level()->GameCount() == 2; }));
    ASSERT_TRUE(RunUntil([&] {
        return a.Level()->CurrentState() == State::Waiting || a.Level()->CurrentState() == State::Starting;
    }));
    Run(0.3);
    ExpectAllAgree();
    EXPECT_EQ(Chips(c), Chips(a));
    (void)b;
}

// Neither client waits for the other, so both look for a table before one is ready. They must
// still share one room and not sit alone in two.
TEST_F(MultiPlayerTableTest, PlayersOpeningTheSameTableKindAtOnceMeetAtOneTable) {
    auto& a = Open("pa");
    auto& b = Open("pb");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); })) << LogOf(a) << LogOf(b);
    EXPECT_EQ(b.rooms->RoomName(), a.rooms->RoomName());
    EXPECT_EQ(a.rooms->PlayerCount(), 2);
}

// Three seated clients in one room, the first the master client.
class ThreeAtATableTest : public MultiPlayerTableTest {
  protected:
    // Seats the first client alone so that it is the master client, then lets the other two join
    // together. Which of them comes first isn't fixed, so the tests ask for actor numbers instead
    // of assuming them.
    void SetUp() override {
        a = &Open("pa");
        ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
        b = &Open("pb");
        c = &Open("pc");
        ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    }
    // Runs until a round is under way: bets are in and a turn runs.
    void UntilMidRound() {
        ASSERT_TRUE(
            RunUntil([&] { return a->Banker()->PlayStatus() == Tavrin::GamePlayStatus::TurnStarted; }));
    }
    // The client that leaves, as a window closed mid-round does: the controller leaves the room.
    void Leave(TableClient& client) {
        client.rooms->LeaveRoom();
        Close(client);
    }
    // In the order of opening, with closed clients left out.
    std::vector<TableClient*> Remaining() {
        std::vector<TableClient*> left;
        for (auto& client : clients)
            if (client)
                left.push_back(client.get());
        return left;
    }
    TableClient *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(ThreeAtATableTest, TheMasterClientLeavesMidRoundAndTheOthersPlayOn) {
    UntilMidRound();
    // Read from b, because a no longer exists when the count is compared.
    const int games = b->Level()->GameCount();
    Leave(*a);
    // Either of the two may take over, and the test accepts both.
    ASSERT_TRUE(RunUntil([&] { return b->rooms->IsMasterClient() || c->rooms->IsMasterClient(); }));
    // A higher count shows that the new master client can start a round, not just that the
    // interrupted one ended.
    ASSERT_TRUE(RunUntil([&] { return b->Level()->GameCount() > games; })) << LogOf(*b) << LogOf(*c);
    ASSERT_TRUE(RunUntil([&] {
        return b->Level()->CurrentState() == State::Waiting || b->Level()->CurrentState() == State::Starting;
    }));
    Run(0.3);
    ExpectAllAgree();
    EXPECT_EQ(View(*b).size(), 2u);
}

TEST_F(ThreeAtATableTest, TheBankerLeavesMidRoundAndEveryOpenBetIsSettled) {
    UntilMidRound();
    TableClient* banker = nullptr;
    // Any of the three may be the banker. Each client compares the banker's id with its own actor
    // number, so the one that finds itself is the one to remove.
    for (auto* client : {a, b, c})
        if (client->Actor() == client->Banker()->PlayerId())
            banker = client;
    ASSERT_NE(banker, nullptr) << "the banker is one of the people";
    // Read before the banker leaves, since a itself may be the banker.
    const int games = a->Level()->GameCount();
    Leave(*banker);
    auto left = Remaining();
    ASSERT_TRUE(RunUntil([&] {
        return left[0]->Banker()->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted;
    })) << LogOf(*left[0])
        << LogOf(*left[1]);
    Run(0.3);
    // Without a banker there is nobody to play against, so both open bets must end with the result
    // for a disconnect and not stay open.
    for (auto* client : left) {
        ASSERT_TRUE(client->Mine()->BetResult()) << client->player;
        EXPECT_EQ(client->Mine()->BetResult()->resultMethod, Tavrin::BetResultMethod::Disconnect);
    }
    ExpectAllAgree();
    ASSERT_TRUE(RunUntil([&] { return left[0]->Level()->GameCount() > games; }));
}

TEST_F(ThreeAtATableTest, ADroppedClientReconnectsIntoItsSeat) {
    // Saved before the drop: after five seconds away the client must get the same id and the same
    // real index, not a new seat.
    const int id = b->Mine()->Id();
    const int index = b->Mine()->Index();
    b->rooms->DropConnection();
    Run(5);
    b->rooms->Reconnect();
    Run(1);
    ASSERT_NE(b->Mine(), nullptr);
    EXPECT_EQ(b->Mine()->Id(), id);
    EXPECT_EQ(b->Mine()->Index(), index);
    const int games = a->Level()->GameCount();
    // Waits for two more starts. The round running at the return may have begun without b, while
    // the one after it begins and ends with b at the table.
    ASSERT_TRUE(RunUntil([&] { return a->Level()->GameCount() > games + 1; }));
    ASSERT_TRUE(RunUntil([&] {
        return a->Level()->CurrentState() == State::Waiting || a->Level()->CurrentState() == State::Starting;
    }));
    Run(0.3);
    ExpectAllAgree();
    EXPECT_EQ(View(*a).size(), 3u);
}

TEST_F(ThreeAtATableTest, TableMessagesFromAnyoneButTheMasterAreDropped) {
    // c claims a seat index for a as if it were the master client.
    const auto values = Tavrin::ControllerMessages::OnJoinedPlayerIn::Encode(a->Actor(), 4);
    auto* network = c->Level()->GetGameObject().GetComponent<Rooms::NetworkObject>();
    // Sent straight through the room service, past the game's own code. The message has the right
    // form and target; only its sender is wrong, and a must log it and keep offset 0 instead of
    // moving to 4.
    c->rooms->Send(*network, Tavrin::ControllerMessages::OnJoinedPlayerIn::Name,
                   Rooms::RoomArgsView(values.data(), values.size()), Rooms::Delivery::ToAll);
    Run(0.5);
    EXPECT_TRUE(
        a->world.GetLog().Contains("Ignored a table message from player " + std::to_string(c->Actor())));
    EXPECT_EQ(a->Level()->MyOffset(), 0);
}

TEST_F(ThreeAtATableTest, AResetThatArrivesLateDoesNotUndoTheNextRoundsBet) {
    // Waits until b has a bet in the new round, so there is something that a late reset could wipe
    // out.
    ASSERT_TRUE(RunUntil([&] { return b->Mine()->BetAmount() > 0; }));
    const int bet = b->Mine()->BetAmount();
    // The master client's reset of the last round reaches b's own seat only now.
    auto* network = b->Mine()->GetGameObject().GetComponent<Rooms::NetworkObject>();
    // Hands the message directly to b's seat and names the real master client as sender. It can't
    // be dropped for who sent it, so the seat has to notice that its bet belongs to a later round.
    network->Receive(Tavrin::SeatMessages::ResetForNextGameRPC::Name, {}, Rooms::MessageInfo{a->Actor()});
    Run(0.2);
    EXPECT_EQ(b->Mine()->BetAmount(), bet);
    // The bet is also checked in a's world, as a reset accepted by b could spread from there.
    EXPECT_EQ(a->SeatWithId(b->Actor())->BetAmount(), bet);
    EXPECT_EQ(b->Mine()->Status(), PlayerStatus::Playing);
}

TEST_F(ThreeAtATableTest, TheOthersPlayOnWhenTheMasterClientsOwnSeatIsOutOfChips) {
    // Offers the master client a fake user. Without one, the check below that no fake seat was
    // added would prove nothing.
    a->Level()->SetFakeUsers({FakeUser("A")});
    ASSERT_TRUE(RunUntil([&] {
        return a->Level()->GameCount() > 0 &&
               a->Banker()->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted;
    }));
    const int games = a->Level()->GameCount();
    // Before the after-round reset, which then puts the master client's own seat out of the game.
    a->Mine()->SetPlayerBalance(0);
    ASSERT_TRUE(RunUntil([&] { return a->Level()->GameCount() > games; })) << LogOf(*a);
    EXPECT_EQ(a->Mine()->Status(), PlayerStatus::GameOver);
    EXPECT_TRUE(a->world.GetLog().Contains("Game Player Count Less than 2"));
    EXPECT_TRUE(a->Level()->FakePlayers().empty()) << "two people can play: no fake seat";
    // The other clients must see the seat as out of the game too, not just the master client.
    EXPECT_EQ(b->SeatWithId(a->Actor())->Status(), PlayerStatus::GameOver);
}

TEST_F(ThreeAtATableTest, SeatWritesAreCheckedByTheirSenderAndTheCoinStoreByTheBet) {
    // Before the first round only the owner and the master client may write b's seat: c's own
    // copy sends nothing of it, and a modified client's write is dropped everywhere.
    const int balance = b->Mine()->PlayerBalance();
    // The text names the sender, so it can't be mistaken for a line about another client's
    // message.
    const std::string ignored = "Ignored SetPlayerBalance from player " + std::to_string(c->Actor());
    // Uses the ordinary setter on c's copy of b's seat. No refusal may appear in b's log, which
    // shows that nothing was sent.
    c->SeatWithId(b->Actor())->SetPlayerBalance(999'999);
    Run(0.2);
    EXPECT_FALSE(b->world.GetLog().Contains(ignored));
    using Forged = Tavrin::SeatMessages::SetPlayerBalance;
    const auto values = Forged::Encode(999'999);
    // Sends the same write as a message, past the setter's own check. Now the receivers have to
    // refuse it: the balance stays the same in all three worlds and b logs the sender.
    c->rooms->Send(*c->SeatWithId(b->Actor())->GetGameObject().GetComponent<Rooms::NetworkObject>(),
                   Forged::Name, Rooms::RoomArgsView(values.data(), values.size()), Forged::Delivery);
    Run(0.2);
    for (auto* client : {a, b, c})
        EXPECT_EQ(client->SeatWithId(b->Actor())->PlayerBalance(), balance) << client->player;
    EXPECT_TRUE(b->world.GetLog().Contains(ignored));

    // The master client may write it, but b's chips on the device move only within b's bet (none).
    std::vector<int> earned;
    // Kept in a variable so that the subscription lasts until the checks below.
    auto subscription =
        ResourceManager::EarnedCoins(b->world).Subscribe([&](int coins) { earned.push_back(coins); });
    a->SeatWithId(b->Actor())->SetPlayerBalance(balance + 100'000);
    Run(0.2);
    EXPECT_EQ(b->Mine()->PlayerBalance(), balance + 100'000) << "every client shows the same seat";
    // One event with 0 coins: the seat shows 100000 more, but with no bet placed the change
    // allowed to the coin store is nothing.
    EXPECT_EQ(earned, std::vector<int>{0});
    EXPECT_TRUE(b->world.GetLog().Contains("Coins Change Refused: 100000"));
}

TEST_F(ThreeAtATableTest, ABetListWrittenByAnotherClientDoesNotMoveTheRoundsChips) {
    UntilMidRound();
    TableClient* other = nullptr;
    // The loop keeps the last match, so this is c, or b when c is the banker. It is never the
    // master client.
    for (auto* client : {a, b, c})
        if (client->Actor() != client->Banker()->PlayerId())
            other = client;
    // For actor 3 the text is {"_playerAndBets":[{"playerId":3,"bet":90000}]}. The writer names
    // itself with a bet far above the 5000 chips it sat down with, and the total is set to match.
    RoomProperties::Set(other->rooms.get(), Tavrin::RoomPropertyKeys::CurrentPlayerAndBets,
                        std::string(R"({"_playerAndBets":[{"playerId":)") + std::to_string(other->Actor()) +
                            R"(,"bet":90000}]})");
    RoomProperties::Set(other->rooms.get(), Tavrin::RoomPropertyKeys::TotalCurrentBet, 90'000);
    ASSERT_TRUE(RunUntil([&] { return a->Banker()->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted; }));
    Run(0.3);
    ExpectAllAgree();
    // Had the round been settled from the written list, the sums would differ from 15000 or
    // between the clients.
    for (auto* client : {a, b, c})
        EXPECT_EQ(Chips(*client), 3 * 5000) << client->player;
}

TEST_F(ThreeAtATableTest, RoomPropertiesWrittenByAClientTheKeyDoesNotAdmitAreDropped) {
    UntilMidRound();
    TableClient* other = nullptr;
    for (auto* client : {b, c})
        if (client->Actor() != client->Banker()->PlayerId())
            other = client;
    ASSERT_NE(other, nullptr);
    // Taken before the three writes and compared after a single frame, which leaves the round
    // little time to change the status by itself.
    const auto status = a->Banker()->PlayStatus();
    using Keys = Tavrin::RoomPropertyKeys;
    // Three keys of different kinds: the round's status, the countdown and the kind of table. The
    // writer is neither the banker nor the master client.
    RoomProperties::Set(other->rooms.get(), Keys::PlayStatus, Tavrin::GamePlayStatus::GameCompleted);
    RoomProperties::Set(other->rooms.get(), Keys::TimeLeftToRestart, 99.0f);
    RoomProperties::Set(other->rooms.get(), Keys::RoomInfo, std::string("room_5"));
    Run(0.05);
    for (auto* client : {a, b, c}) {
        // The writer's own copy isn't judged; what counts is what the other clients accept.
        if (client == other)
            continue;
        EXPECT_EQ(RoomProperties::Get(client->rooms.get(), Keys::RoomInfo), "room_1") << client->player;
        EXPECT_NE(RoomProperties::Get(client->rooms.get(), Keys::TimeLeftToRestart), 99.0f) << client->player;
        EXPECT_TRUE(client->world.GetLog().Contains("Room property PlayStatus from player " +
                                                    std::to_string(other->Actor()) + " refused"))
            << client->player;
    }
    EXPECT_EQ(a->Banker()->PlayStatus(), status) << "the round's state is the engine's";
    // The round must still run to its end with the chips intact, so the refused writes haven't
    // left it stuck.
    ASSERT_TRUE(RunUntil([&] { return a->Banker()->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted; }));
    Run(0.3);
    for (auto* client : {a, b, c})
        EXPECT_EQ(Chips(*client), 3 * 5000) << client->player;
}

TEST_F(MultiPlayerTableTest, FakePlayersFillInAfterThreeSecondsAloneAndMakeWayForPeople) {
    // Set before Open, which hands the list to each new client.
    fakeUsers = {FakeUser("A"), FakeUser("B")};
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    Run(2.5);
    EXPECT_TRUE(a.Level()->FakePlayers().empty()) << "not before 3 seconds";
    // With the 2.5 seconds already passed, a limit of one second puts the arrival close to 3. Two
    // users are on offer, yet just one comes: two seats are enough for a game.
    ASSERT_TRUE(RunUntil([&] { return a.Level()->FakePlayers().size() == 1; }, 1));
    Tavrin::Player* fake = a.Level()->FakePlayers().front();
    EXPECT_LT(fake->Id(), 0) << "a fake seat's id never clashes with a player number";
    // Cuts off the six characters of the prefix, so local/A gives A, the id that the room keeps
    // for the fake user.
    EXPECT_EQ(a.Level()->RoomFakeUsers(), std::vector<std::string>{fake->AvatarUrl().substr(6)});
    EXPECT_EQ(a.Level()->CurrentState(), State::Starting);
    ASSERT_TRUE(RunUntil([&] { return a.Level()->GameCount() == 1; }));

    auto& b = Open("pb");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // The fake seat must be gone before the second round starts, which then has just the two
    // people in it.
    ASSERT_TRUE(RunUntil([&] { return a.Level()->FakePlayers().empty(); }));
    ASSERT_TRUE(RunUntil([&] { return a.Level()->GameCount() == 2; }));
    Run(0.3);
    EXPECT_EQ(View(b).size(), 2u) << "only the two people play";
    ExpectAllAgree();
}

TEST_F(MultiPlayerTableTest, FakeSeatsGoWithTheirMasterClientAndTheRoundEndsForTheOneWhoStays) {
    fakeUsers = {FakeUser("A")};
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // The round is against the fake seat, which the master client runs, so nobody else could
    // finish it.
    ASSERT_TRUE(RunUntil([&] { return a.Banker()->PlayStatus() == Tavrin::GamePlayStatus::TurnStarted; }));
    auto& b = Open("pb");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // Taken from b, since a is closed before the comparison.
    const int games = b.Level()->GameCount();
    a.rooms->LeaveRoom();
    Close(a);
    ASSERT_TRUE(RunUntil([&] { return b.rooms->IsMasterClient(); }));
    // The round of a and its fake seat is over for b: it is not left playing or starting for ever.
    ASSERT_TRUE(RunUntil([&] {
        // Both states count as over. The test doesn't care whether b sees the round completed or
        // cleared.
        return b.Banker()->PlayStatus() == Tavrin::GamePlayStatus::GameCompleted ||
               b.Banker()->PlayStatus() == Tavrin::GamePlayStatus::None;
    }));
    EXPECT_EQ(View(b).size(), 1u) << "the fake seat left with its master client";
    // Alone now, b gets a fake player of its own and plays on.
    ASSERT_TRUE(RunUntil([&] { return b.Level()->GameCount() > games; })) << LogOf(b);
    // This seat was made by b, from the list it got in Open, and again has a negative id.
    ASSERT_EQ(b.Level()->FakePlayers().size(), 1u);
    EXPECT_LT(b.Level()->FakePlayers().front()->Id(), 0);
}

TEST_F(MultiPlayerTableTest, AnArrivalToAFullTableIsRefusedAndTheTablePlaysOn) {
    fakeUsers = {FakeUser("A")};
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // The others arrive only once the round is running, as a fake seat stays until its round is
    // over.
    ASSERT_TRUE(RunUntil([&] { return a.Level()->CurrentState() == State::Playing; }));
    for (const char* player : {"pb", "pc", "pd"}) {
        Open(player);
        ASSERT_TRUE(RunUntil([&] { return AllSeated(); })) << player;
    }
    // One person, one fake player and three arrivals fill the five seats, so the next client has
    // no place although the room has just four people in it.
    ASSERT_EQ(a.Level()->FakePlayers().size(), 1u) << "the fake seat plays out its round";
    auto& e = Open("pe");
    ASSERT_TRUE(RunUntil([&] { return e.Level()->GetConnectionState() == ConnectionState::DisConnected; }));
    EXPECT_EQ(e.Level()->FailureMessage(), "Table Full");
    // Gives the refused client time to leave the room by itself. The player count is then 4,
    // because a fake player has a seat but isn't a member of the room.
    Run(0.2);
    EXPECT_FALSE(e.rooms->InRoom());
    EXPECT_EQ(a.rooms->PlayerCount(), 4);
    EXPECT_TRUE(a.world.GetLog().Contains("Table Full: player "));
    // Closed before the views are compared: its world has no seat at this table and would differ
    // from the others.
    Close(e);
    const int games = a.Level()->GameCount();
    ASSERT_TRUE(RunUntil([&] { return a.Level()->GameCount() > games; }));
    Run(0.3);
    ExpectAllAgree();
    EXPECT_EQ(View(a).size(), 4u) << "the four people play, the fake seat made way";
}

TEST_F(MultiPlayerTableTest, AFailedJoinByNameEndsConnectingWithAReason) {
    Tavrin::LoadGameData invited;
    // Names a room that the relay doesn't have. The client must give up within five seconds and
    // keep the reason, not stay connecting.
    invited.ExpectRoomId = "no-such-room";
    auto& a = Open("pa", invited);
    ASSERT_TRUE(
        RunUntil([&] { return a.Level()->GetConnectionState() == ConnectionState::DisConnected; }, 5));
    EXPECT_NE(a.Level()->FailureMessage().find("Join Room Failed"), std::string::npos);
}

TEST_F(MultiPlayerTableTest, AnInvitationSeatsAtTheOfferedIndexAndLeavesTheOldTableFirst) {
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // Another kind of table, so this client gets a room of its own and the relay has two.
    auto& other = Open("px", {.RoomInfoId = "room_2"});
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    ASSERT_NE(other.rooms->RoomName(), a.rooms->RoomName());
    // Copied now, because the name changes once the invitation is accepted.
    const std::string oldRoom = other.rooms->RoomName();

    Tavrin::MultiPlayer::LevelManager::AcceptInvitation(
        other.world, {.RoomInfoId = "room_1", .ExpectRoomId = a.rooms->RoomName(), .ExpectIndex = 3});
    ASSERT_TRUE(RunUntil([&] { return other.rooms->RoomName() == a.rooms->RoomName() && AllSeated(); }));
    // The next free index would be 1; the invitation's 3 is used instead, and the offset follows
    // from it.
    EXPECT_EQ(other.Mine()->Index(), 3);
    EXPECT_EQ(other.Level()->MyOffset(), 3);
    // One room left on the relay shows that the old one was given up and not just hidden behind
    // the new one.
    EXPECT_EQ(relay->RoomCount(), 1u) << oldRoom << " was left";
}

TEST_F(MultiPlayerTableTest, ATableStuckInStartingGoesBackToWaiting) {
    auto& a = Open("pa");
    ASSERT_TRUE(RunUntil([&] { return AllSeated(); }));
    // Sets the state without a countdown behind it. One person sits here and no fake users are
    // offered, so nothing else can move the table on.
    a.Level()->SetCurrentState(State::Starting);  // as a start lost with an old master client
    // The extra half second covers the frame in which the time limit is noticed.
    Run(Tavrin::MultiPlayer::LevelManager::STARTING_STUCK_TIME + 0.5);
    EXPECT_EQ(a.Level()->CurrentState(), State::Waiting);
    EXPECT_TRUE(a.world.GetLog().Contains("Table Stuck In State 2"));
}

}  // namespace
