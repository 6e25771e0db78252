/*
 * Drives the room relay through its wire format: clients meet in rooms, exchange messages and
 * properties, leave, drop, come back and send bad input. The usual course is to connect clients,
 * drain the frames their arrival caused, perform one action and compare what the others were sent.
 * Reading a client empties its queue, so the order of reads matters as much as the order of sends.
 * Time stands still unless a test moves it, and held seats are ended by a call to Tick after that.
 * Tests that need other limits rebuild the relay before opening clients, because a session belongs
 * to the relay that issued it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/rooms/relay_protocol.h"
#include "tests/services/relay_fixture.h"

namespace Tavrin::Services {
namespace {

using nlohmann::json;
using RelayTest = RelayFixture;

// Asks for a room of exactly this kind and size; the five places match what Host creates by
// default.
json JoinRandom(const std::string& room) {
    return {{"op", "joinRandom"}, {"expected", {{"RoomInfo", room}}}, {"maxPlayers", 5}};
}

// Shortens message frames to name@view=first argument, in order of arrival, and skips other
// events. Balance on view 1001 with the argument 200 becomes Balance@1001=200, and a message
// without arguments ends after the view.
std::vector<std::string> MessageNames(const std::vector<json>& frames) {
    std::vector<std::string> names;
    for (const auto& frame : frames)
        if (frame["ev"] == "message")
            names.push_back(frame["name"].get<std::string>() + "@" +
                            std::to_string(frame["view"].get<int>()) +
                            (frame["args"].empty() ? "" : "=" + frame["args"][0].dump()));
    return names;
}

TEST_F(RelayTest, ThreeClientsMeetInOneRoomAndSeeEachOthersWrites) {
    // The creator becomes actor 1 and first master; later arrivals count on from there.
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    auto& c = Connect("pc");
    b.Send({{"op", "setPlayer"}, {"props", {{"BackendId", "pb"}}}});  // written in the lobby
    b.Send(JoinRandom("room_1"));
    c.Send(JoinRandom("room_1"));
    // Both joins are sent before this read, so it also clears the news of the third client's
    // arrival from b's queue. The check further down that b is sent nothing relies on that.
    auto joinedB = b.Last("joined");
    auto joinedC = c.Last("joined");
    EXPECT_EQ(joinedB["room"], joinedC["room"]);
    EXPECT_EQ(joinedB["actor"], 2);
    EXPECT_EQ(joinedC["actor"], 3);
    EXPECT_EQ(joinedC["master"], 1);
    EXPECT_EQ(joinedC["players"].size(), 3u);
    EXPECT_EQ(joinedC["players"][0]["name"], "Name of pa");
    // Both arrivals must be read in one call, as a read for one event throws the others away.
    auto arrivals = a.Take("playerJoined");
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0]["player"]["props"]["BackendId"], "pb") << "lobby properties go along";
    EXPECT_EQ(arrivals[1]["player"]["actor"], 3);

    b.Send({{"op", "setRoom"}, {"props", {{"PlayStatus", 2}, {"Rate", 1.5}}}});
    for (Client* other : {&a, &c}) {
        auto change = other->Last("roomProps");
        EXPECT_EQ(change["from"], 2) << "the relay stamps the writer";
        EXPECT_EQ(change["props"]["PlayStatus"], 2);
    }
    EXPECT_TRUE(b.Take().empty()) << "the writer applied its write at once";
    // Looks at the relay's own copy too, since this is the state a later joiner would receive.
    EXPECT_EQ(relay->FindRoom(joinedB["room"].get<std::string>())->props["PlayStatus"], 2);

    c.Send({{"op", "setPlayer"}, {"props", {{"ExpectedIndex", 2}}}});
    EXPECT_EQ(a.Last("playerProps")["actor"], 3);
    c.Send({{"op", "setName"}, {"name", "Cy"}});
    EXPECT_EQ(b.Last("playerName")["name"], "Cy");
}

// The five kept messages shrink to four: the second Balance takes out the first and goes to the
// end, leaving Deal, Index, Deal, Balance.
TEST_F(RelayTest, ALateJoinerReplaysTheLatestKeptStateInOrderBeforeNewMessages) {
    auto& a = Host("pa", "room_1");
    a.Send({{"op", "instantiate"}, {"view", 1001}, {"template", "Player"}});
    // The braces in a call such as {100} become a JSON list with one element. An empty pair would
    // become null, which is why the calls without a value pass json::array().
    const auto keep = [&](int view, const std::string& name, json args) {
        a.Send({{"op", "send"}, {"view", view}, {"name", name}, {"args", args}, {"keep", true}});
    };
    keep(1001, "Balance", {100});
    keep(5, "Deal", json::array());
    keep(1001, "Index", {0});
    keep(5, "Deal", json::array());  // no value: kept beside the first
    keep(1001, "Balance", {200});    // replaces the first balance, which moves to the end
    a.Send({{"op", "send"}, {"view", 5}, {"name", "Ping"}, {"args", {1}}});  // not kept

    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    // Sent after the join but before b reads anything, so it must queue up behind the replayed
    // messages.
    a.Send({{"op", "send"}, {"view", 5}, {"name", "After"}, {"args", {1}}});
    auto frames = b.Take();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0]["ev"], "joined");
    EXPECT_EQ(frames[0]["objects"], json::parse(R"([{"view":1001,"owner":1,"template":"Player"}])"));
    EXPECT_EQ(MessageNames(frames), (std::vector<std::string>{"Deal@5", "Index@1001=0", "Deal@5",
                                                              "Balance@1001=200", "After@5=1"}));
    for (const auto& frame : frames) {
        if (frame["ev"] == "message") {
            // A replayed message still names its original sender, as a live one does.
            EXPECT_EQ(frame["from"], 1);
        }
    }
}

TEST_F(RelayTest, AFullKeptBufferStillDeliversButKeepsNoMore) {
    relayConfig.maxKeptBytes = 400;  // two of these messages
    // Replaces the fixture's relay so that the small limit applies from the start; no client has
    // been opened yet.
    relay = std::make_unique<RoomRelay>(*tokens, relayConfig);
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    b.Take();
    const std::string text(100, 'x');
    // The first and third are kept and the second is not. All share one view and name, so the
    // third replaces the first and the buffer holds a single message.
    for (int i = 0; i < 3; ++i)
        a.Send({{"op", "send"}, {"view", 5}, {"name", "Note"}, {"args", {text}}, {"keep", i != 1}});
    EXPECT_EQ(b.Take("message").size(), 3u);
    EXPECT_TRUE(a.Take("error").empty()) << "a kept value replaces its earlier copy, within the budget";
    // Three different views, so nothing is replaced. View 5 still holds one place, view 6 takes
    // the second, and views 7 and 8 find the buffer full.
    for (int i = 0; i < 3; ++i)
        a.Send({{"op", "send"}, {"view", 6 + i}, {"name", "Note"}, {"args", {text}}, {"keep", true}});
    EXPECT_EQ(a.Last("error")["error"], "KeptBufferFull");
    // The refusal concerns keeping alone: b, already in the room, still gets all three.
    EXPECT_EQ(b.Take("message").size(), 3u);
    auto& c = Connect("pc");
    c.Send(JoinRandom("room_1"));
    // The newcomer sees the two that fitted, views 5 and 6.
    EXPECT_EQ(MessageNames(c.Take()).size(), 2u);
}

TEST_F(RelayTest, TheMasterPassesToTheNextPlayerWhenItLeaves) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    auto& c = Connect("pc");
    b.Send(JoinRandom("room_1"));
    c.Send(JoinRandom("room_1"));
    // Clears the arrival frames so that the exact counts below cover the departure alone.
    for (Client* client : {&a, &b, &c})
        client->Take();

    a.Send({{"op", "leave"}});
    EXPECT_EQ(a.Take("left").size(), 1u);
    for (Client* client : {&b, &c}) {
        auto frames = client->Take();
        ASSERT_EQ(frames.size(), 2u);
        // The departure is announced before the new master, so a client never hears of a successor
        // while the old master still seems present.
        EXPECT_EQ(frames[0], json::parse(R"({"ev":"playerLeft","actor":1})"));
        EXPECT_EQ(frames[1], json::parse(R"({"ev":"master","actor":2})"));
    }
    b.Send({{"op", "leave"}});
    // Actor 3 is the last one left and inherits the room from actor 2.
    EXPECT_EQ(c.Last("master")["actor"], 3);
    c.Send({{"op", "leave"}});
    EXPECT_EQ(relay->RoomCount(), 0u) << "an empty room closes";
}

TEST_F(RelayTest, ALeaversObjectsAndTheirKeptMessagesVanishForEveryone) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    // The room was created without a name, so the generated one is remembered for joining directly
    // later.
    const std::string room = b.Last("joined")["room"];
    b.Send({{"op", "instantiate"}, {"view", 2001}, {"template", "Player"}});
    b.Send({{"op", "send"}, {"view", 2001}, {"name", "Balance"}, {"args", {50}}, {"keep", true}});
    // View 7 was never instantiated, so it has no owner whose departure could take its messages
    // along.
    b.Send({{"op", "send"}, {"view", 7}, {"name", "Table"}, {"args", {1}}, {"keep", true}});
    a.Take();
    b.Send({{"op", "leave"}});
    auto frames = a.Take();
    ASSERT_EQ(frames.size(), 2u);
    // Objects go before their owner, so the others can still look the owner up while they clean
    // up.
    EXPECT_EQ(frames[0], json::parse(R"({"ev":"destroyed","view":2001})"));
    EXPECT_EQ(frames[1]["ev"], "playerLeft");

    auto& c = Connect("pc");
    c.Send({{"op", "join"}, {"room", room}});
    auto late = c.Take();
    // The snapshot for a later joiner must agree with what those present were told: object 2001
    // and its Balance are both gone.
    EXPECT_TRUE(late.at(0)["objects"].empty());
    EXPECT_EQ(MessageNames(late), (std::vector<std::string>{"Table@7=1"}))
        << "scene objects belong to the room";
}

TEST_F(RelayTest, AClientCannotSpeakOrWriteForAnother) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    // Gives actor 1 an object that actor 2 then tries to destroy in the table below.
    a.Send({{"op", "instantiate"}, {"view", 1001}, {"template", "Player"}});
    a.Take();
    b.Take();
    struct Case {
        json message;
        std::string error;
    };
    // The sender here is actor 2. It claims to be actor 1, writes to player 1, takes view 1002
    // from the other's range, destroys an object it does not own and speaks for view 1009, which
    // no one has made.
    const Case cases[] = {
        {{{"op", "send"}, {"view", 5}, {"name", "Bet"}, {"from", 1}}, "ForgedSender"},
        {{{"op", "setPlayer"}, {"actor", 1}, {"props", {{"ExpectedIndex", 0}}}}, "NotYourPlayer"},
        {{{"op", "instantiate"}, {"view", 1002}, {"template", "Player"}}, "NotYourView"},
        {{{"op", "destroy"}, {"view", 1001}}, "NotAllowed"},
        {{{"op", "send"}, {"view", 1009}, {"name", "Bet"}}, "NoSuchObject"},
    };
    for (const auto& [message, error] : cases) {
        b.Send(message);
        auto frames = b.Take();
        // Exactly one frame, the error: the offender hears of it once and stays connected for the
        // next row.
        ASSERT_EQ(frames.size(), 1u) << message;
        EXPECT_EQ(frames[0]["error"], error) << message;
        EXPECT_TRUE(a.Take().empty()) << "nothing of " << message << " reaches the others";
    }
    // The master client may remove another client's object.
    b.Send({{"op", "instantiate"}, {"view", 2001}, {"template", "Player"}});
    a.Send({{"op", "destroy"}, {"view", 2001}});
    // The owner is told as well, although it did not ask for the removal.
    EXPECT_EQ(b.Last("destroyed")["view"], 2001);
}

// The expected frame is computed from the sent text by the JSON library, so the relay's output is
// held to what a full parse and dump would give.
TEST_F(RelayTest, ARelayedMessageIsTheSendersValuesStampedWithItsActor) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    a.Take();
    b.Take();
    // Texts that need escaping, values of every kind, no arguments at all.
    const std::string frames[] = {
        R"({"op":"send","view":5,"name":"Bet","args":[1,-2147483648,2.5,true,"x"]})",
        R"({"op":"send","view":5,"name":"q\"uo\\te\n\u0001","args":["\u00e9\ud83c\udca1","a\tb"]})",
        R"({"op":"send","view":7,"name":"Fold"})",
        R"({"args":[1e300,-0.0,0],"name":"Zero","view":5,"op":"send"})",
        // The shapes next to the one read in place: spaces, the sender's own number, a key twice.
        R"( { "op" : "send" , "view" : 5 , "name" : "Bet" , "args" : [ 1 , "x" ] , "keep" : false } )",
        R"({"op":"send","view":5,"name":"Bet","args":[2147483647,false,""],"from":2})",
        R"({"op":"send","view":5,"name":"Bet","args":[1],"from":2.0})",
        R"({"op":"send","view":5,"name":"Bet","name":"Raise","args":[-0,-7]})",
    };
    for (const std::string& frame : frames) {
        // Handed over as raw text, because Send would rewrite it through the JSON library and lose
        // the spaces, the repeated key and the number spellings under test.
        relay->Receive(b.session, frame);
        const json sent = json::parse(frame);
        // Parsing keeps the last of two equal keys, so the repeated name is expected as Raise.
        // Fold has no arguments and is expected with an empty list. A from field equal to the
        // sender's own number is accepted, also when written 2.0.
        const json expected = {{"ev", "message"},
                               {"from", 2},
                               {"view", sent["view"]},
                               {"name", sent["name"]},
                               {"args", sent.value("args", json::array())}};
        const auto relayed = relay->TakeOutgoing(a.session);
        ASSERT_EQ(relayed.size(), 1u) << frame;
        // Compares bytes, not meaning. The library writes object keys in alphabetical order, so
        // the relay has to produce args, ev, from, name, view, and a value such as 1e300 has to
        // come out as 1e+300.
        EXPECT_EQ(*relayed[0], expected.dump()) << frame;
        EXPECT_TRUE(relay->TakeOutgoing(b.session).empty()) << "the sender is not sent its own message";
    }
}

TEST_F(RelayTest, OversizeAndFloodDisconnectWithAReason) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    auto& c = Connect("pc");
    b.Send(JoinRandom("room_1"));
    c.Send(JoinRandom("room_1"));
    a.Take();
    // One byte over the limit. The content is blank, yet the reason given is the size and not the
    // format.
    relay->Receive(b.session, std::string(relayConfig.maxMessageBytes + 1, ' '));
    EXPECT_EQ(b.Last("disconnected")["reason"], RelayProtocol::MESSAGE_TOO_LARGE);
    EXPECT_TRUE(relay->Ended(b.session));
    EXPECT_EQ(a.Last("playerLeft")["actor"], 2) << "a kicked client departs at once";

    // A full bucket refills with time: a steady client is never cut off.
    for (int second = 0; second < 3; ++second, millis += 1000)
        for (int i = 0; i < relayConfig.messagesPerSecond; ++i)
            c.Send({{"op", "ping"}});
    // Three rounds at the permitted rate, each followed by a second of refill, must leave the
    // client connected.
    EXPECT_FALSE(relay->Ended(c.session));
    // The clock stands still here, so nothing refills, and the loop sends one message more than
    // the burst size.
    for (int i = 0; i <= relayConfig.messageBurst; ++i)
        c.Send({{"op", "ping"}});
    // The answers to the earlier pings sit in the same queue; Last skips them.
    EXPECT_EQ(c.Last("disconnected")["reason"], RelayProtocol::RATE_LIMITED);
    EXPECT_EQ(a.Last("playerLeft")["actor"], 3);
}

TEST_F(RelayTest, ForgedExpiredAndAnotherPlayersTokensAreRefused) {
    const std::string good = tokens->Issue("pa");
    std::string forged = good;
    // Picks a character that surely differs from the present one, so the token is never left
    // unchanged by chance.
    forged.back() = forged.back() == '0' ? '1' : '0';
    std::string renamed = good;
    // The player id is readable inside the token. Changing it leaves the signature computed for
    // the old id, which must no longer match.
    renamed.replace(renamed.find("pa"), 2, "pb");
    struct Case {
        const char* what;
        std::string username;
        std::string token;
        std::int64_t later;
    };
    const Case cases[] = {
        {"forged signature", "pa", forged, 0},
        {"player id changed", "pb", renamed, 0},
        {"another player's", "pb", good, 0},
        {"expired", "pa", good, serviceConfig.realtimeTokenLifetime + 1},
        {"not a token", "pa", "junk", 0},
    };
    for (const auto& [what, username, token, later] : cases) {
        // The clock goes forward for this row and back at the end of the loop, so the expired row
        // does not spoil the good token for what follows.
        seconds += later;
        Client& client = Open(username);
        ConnectWith(client, "2.0", username, token);
        auto frames = client.Take();
        // A single frame means that the refusal arrives without a connected event before it.
        ASSERT_EQ(frames.size(), 1u) << what;
        EXPECT_EQ(frames[0]["reason"], RelayProtocol::INVALID_AUTHENTICATION) << what;
        EXPECT_TRUE(relay->Ended(client.session)) << what;
        seconds -= later;
    }
    Client& client = Open("pa");
    ConnectWith(client, "2.0", "pa", good);
    // The very token refused under another name and at a later time works for its own player, so
    // the refusals above came from the changes and not from the token.
    auto frames = client.Take();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]["ev"], "lobby");
}

TEST_F(RelayTest, ClientsOfAnotherVersionNeverMeet) {
    Host("pa", "room_1");
    auto& named = Connect("pn");
    // The creator uses the default version 2.0, which the room then carries.
    named.Send({{"op", "create"}, {"room", "named"}});
    auto& old = Connect("pold", "1.9");
    old.Send(JoinRandom("room_1"));
    EXPECT_EQ(old.Last("joinFailed")["code"], RelayProtocol::NO_MATCH_FOUND);
    old.Send({{"op", "join"}, {"room", "named"}});
    // The same answer as for a room that was never made, so a name does not reveal rooms of other
    // versions.
    EXPECT_EQ(old.Last("joinFailed")["code"], RelayProtocol::GAME_DOES_NOT_EXIST);
    auto& current = Connect("pc");
    current.Send({{"op", "join"}, {"room", "named"}});
    // Becoming actor 2 proves that the room was there while the older client was told otherwise.
    EXPECT_EQ(current.Last("joined")["actor"], 2);
}

TEST_F(RelayTest, JoinByNameGivesClearErrors) {
    auto& host = Connect("host");
    // Two places: the host takes one and the next client the other, which makes this the full room
    // of the table.
    host.Send({{"op", "create"}, {"room", "pair"}, {"maxPlayers", 2}});
    auto& second = Connect("second");
    second.Send({{"op", "join"}, {"room", "pair"}});
    EXPECT_EQ(second.Last("joined")["actor"], 2);
    auto& shut = Connect("shut");
    shut.Send({{"op", "create"}, {"room", "shut"}, {"open", false}});

    struct Case {
        std::string op;
        std::string room;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"join", "nowhere", RelayProtocol::GAME_DOES_NOT_EXIST, "Game does not exist"},
        {"join", "pair", RelayProtocol::GAME_FULL, "Game full"},
        {"join", "shut", RelayProtocol::GAME_CLOSED, "Game closed"},
        {"create", "pair", RelayProtocol::GAME_ID_ALREADY_EXISTS, "A game with this name already exists"},
    };
    // One client runs through the whole table, which works because a failed join or create leaves
    // it in the lobby.
    auto& guest = Connect("guest");
    for (const auto& [op, room, code, message] : cases) {
        guest.Send({{"op", op}, {"room", room}});
        auto failed = guest.Last("joinFailed");
        // The reply repeats the operation asked for, so a client can tell a failed create from a
        // failed join.
        EXPECT_EQ(failed["op"], op) << room;
        EXPECT_EQ(failed["code"], code) << room;
        EXPECT_EQ(failed["message"], message) << room;
    }
    guest.Send({{"op", "create"}, {"room", ""}});
    const std::string made = guest.Last("joined")["room"];
    EXPECT_EQ(made.size(), 16u) << "a generated name";
    guest.Send({{"op", "join"}, {"room", "pair"}});
    // The named room is full as well, but being in a room already is what gets reported.
    EXPECT_EQ(guest.Last("joinFailed")["code"], RelayProtocol::OPERATION_NOT_ALLOWED);
}

// Each of the first four rooms misses the request by one condition, so a match would show which
// one is being ignored.
TEST_F(RelayTest, RandomJoinMatchesOnlyListedOpenVisibleRoomsWithAFreePlace) {
    auto& unlisted = Connect("u");
    // Has the right property but does not list it for the lobby, so a search by that property must
    // pass it over.
    unlisted.Send({{"op", "create"}, {"props", {{"RoomInfo", "room_1"}}}, {"maxPlayers", 5}});
    auto& hidden = Connect("h");
    hidden.Send({{"op", "create"},
                 {"props", {{"RoomInfo", "room_1"}}},
                 {"lobbyKeys", {"RoomInfo"}},
                 {"maxPlayers", 5},
                 {"visible", false}});
    Host("other", "room_2");
    // The right kind with four places instead of five: the size is part of the request and not a
    // minimum.
    Host("small", "room_1", 4);
    auto& guest = Connect("g");
    guest.Send(JoinRandom("room_1"));
    EXPECT_EQ(guest.Last("joinFailed")["code"], RelayProtocol::NO_MATCH_FOUND);

    Host("host", "room_1");
    // The host is actor 1, so these four become actors 2 to 5 and fill the last place.
    for (int i = 0; i < 4; ++i) {
        auto& joiner = Connect("j" + std::to_string(i));
        joiner.Send(JoinRandom("room_1"));
        EXPECT_EQ(joiner.Last("joined")["actor"], i + 2);
    }
    guest.Send(JoinRandom("room_1"));
    EXPECT_EQ(guest.Last("joinFailed")["code"], RelayProtocol::NO_MATCH_FOUND) << "the room is full";
}

TEST_F(RelayTest, JoinRandomOrCreateMakesOneRoomForClientsThatLookAtOnce) {
    // Carries both halves of the operation: what to look for, and how to make the room if nothing
    // is found. The two describe the same kind, so the next client's search finds the room made
    // here.
    const auto lookFor = [](const std::string& room) {
        return json{{"op", "joinRandomOrCreate"},    {"expected", {{"RoomInfo", room}}},
                    {"expectedMaxPlayers", 5},       {"maxPlayers", 5},
                    {"props", {{"RoomInfo", room}}}, {"lobbyKeys", {"RoomInfo"}}};
    };
    auto& a = Connect("pa");
    auto& b = Connect("pb");
    auto& c = Connect("pc");
    // The relay finishes one message before the next, so the room exists by the time the second
    // search runs, even though no reply has been read.
    a.Send(lookFor("room_1"));
    b.Send(lookFor("room_1"));
    c.Send(lookFor("room_2"));
    const json joinedA = a.Last("joined"), joinedB = b.Last("joined"), joinedC = c.Last("joined");
    EXPECT_EQ(joinedA["created"], true);
    EXPECT_EQ(joinedB["created"], false);
    EXPECT_EQ(joinedB["room"], joinedA["room"]) << "the second found the first one's room";
    EXPECT_EQ(joinedC["created"], true) << "another table kind gets a room of its own";
    EXPECT_NE(joinedC["room"], joinedA["room"]);

    b.Send(lookFor("room_1"));
    // The failure is reported under create, not under the combined operation that was sent.
    EXPECT_EQ(b.Last("joinFailed")["op"], "create") << "already in a room";
    auto& d = Connect("pd");
    // The expected properties must be an object; a plain string is refused as a bad message and
    // not as a failed join.
    d.Send({{"op", "joinRandomOrCreate"}, {"expected", "room_1"}});
    EXPECT_EQ(d.Last("error")["error"], "BadMessage");
}

TEST_F(RelayTest, ADroppedClientGetsItsSeatBackWithinTheGraceTime) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    b.Send({{"op", "instantiate"}, {"view", 2001}, {"template", "Player"}});
    b.Send({{"op", "send"}, {"view", 2001}, {"name", "Balance"}, {"args", {50}}, {"keep", true}});
    a.Take();

    // Closing a session stands for a lost connection. Unlike the leave operation it holds the
    // seat, so the others hear playerDropped and not playerLeft.
    relay->Close(b.session);
    EXPECT_EQ(a.Last("playerDropped")["actor"], 2);
    // One millisecond short of the limit, so the Tick must still leave the seat alone.
    millis += relayConfig.graceMs - 1;
    relay->Tick();
    // Sent without keep while the player is away; it must be absent from what is replayed on
    // return.
    a.Send({{"op", "send"}, {"view", 5}, {"name", "Missed"}});
    Client& back = Open("pb");
    ConnectWith(back, "2.0", "pb", tokens->Issue("pb"));
    auto frames = back.Take();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0]["ev"], "connected");
    EXPECT_EQ(frames[1]["ev"], "joined");
    EXPECT_EQ(frames[1]["resumed"], true);
    EXPECT_EQ(frames[1]["actor"], 2);
    EXPECT_EQ(frames[1]["players"][1]["name"], "Name of pb");
    EXPECT_EQ(frames[1]["objects"].size(), 1u);
    // The exact list shows both sides of a resume: the kept balance comes back and the missed
    // message does not.
    EXPECT_EQ(MessageNames(frames), (std::vector<std::string>{"Balance@2001=50"}));
    EXPECT_EQ(a.Last("playerResumed")["actor"], 2);

    // A second connection of the same player takes the seat over from the first.
    Client& again = Open("pb");
    ConnectWith(again, "2.0", "pb", tokens->Issue("pb"));
    // The older connection is told why it ends, and the newer one keeps actor number 2 without a
    // departure in between.
    EXPECT_EQ(back.Last("disconnected")["reason"], RelayProtocol::REPLACED);
    EXPECT_EQ(again.Last("joined")["actor"], 2);

    relay->Close(again.session);
    a.Take();
    // The grace time counts from the latest drop, and the seat ends when it has passed in full:
    // with one millisecond less, above, it was still held.
    millis += relayConfig.graceMs;
    relay->Tick();
    auto departure = a.Take();
    // The same two frames in the same order as for a deliberate leave, just delayed.
    ASSERT_EQ(departure.size(), 2u);
    EXPECT_EQ(departure[0], json::parse(R"({"ev":"destroyed","view":2001})"));
    EXPECT_EQ(departure[1], json::parse(R"({"ev":"playerLeft","actor":2})"));
    Client& late = Open("pb");
    ConnectWith(late, "2.0", "pb", tokens->Issue("pb"));
    EXPECT_EQ(late.Take().back()["ev"], "lobby") << "after the grace time the seat is gone";
}

// One player can have several held seats at once, one for each version it dropped out with, and
// the same Tick has to end them all.
TEST_F(RelayTest, EverySeatHeldForAPlayerEndsWithItsGraceTime) {
    auto& first = Host("pa", "room_1");
    // The room has no connected player left but stays open for the held seat, as the count of two
    // below confirms.
    relay->Close(first.session);
    // Back with another version: the held seat is not for it, and it makes a second room.
    Client& other = Open("pa");
    ConnectWith(other, "1.9", "pa", tokens->Issue("pa"));
    EXPECT_EQ(other.Take().back()["ev"], "lobby");
    other.Send({{"op", "create"}, {"room", "old"}});
    relay->Close(other.session);
    EXPECT_EQ(relay->RoomCount(), 2u);
    millis += relayConfig.graceMs;
    relay->Tick();
    EXPECT_EQ(relay->RoomCount(), 0u);
}

TEST_F(RelayTest, ADroppedMasterHandsOverToTheNextConnectedPlayer) {
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    // The role moves at the moment of the drop and does not wait for the grace time, so the room
    // is not left without an acting master.
    relay->Close(a.session);
    EXPECT_EQ(b.Last("master")["actor"], 2);
    Client& back = Open("pa");
    ConnectWith(back, "2.0", "pa", tokens->Issue("pa"));
    EXPECT_EQ(back.Last("joined")["master"], 2) << "the returning client does not take it back";
}

// Besides broken JSON the rows fix the limits of the format: arguments are single values, whole
// numbers must fit 32 bits, names may not be empty, and view 0 does not count as a view. A create
// with bad lobbyKeys gets an error, not joinFailed, although this client is already in a room.
TEST_F(RelayTest, MalformedInputIsRefusedWithoutHarm) {
    auto& a = Host("pa", "room_1");
    const std::string cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"op":5})",
        R"({"nop":"send"})",
        R"({"op":"send","view":"x","name":"Bet"})",
        R"({"op":"send","view":5,"name":"Bet","args":[[1]]})",
        R"({"op":"send","view":5,"name":"Bet","args":[99999999999]})",
        R"({"op":"send","view":5,"name":"Bet","args":[01]})",
        R"({"op":"send","view":5,"name":"Bet","args":[1,]})",
        R"({"op":"send","view":5,"name":"Bet"} {})",
        R"({"op":"send","view":5,"name":"Bet")",
        R"({"op":"send","view":5,"name":""})",
        R"({"op":"send","view":0,"name":"Bet"})",
        R"({"op":"setRoom","props":{"k":{"deep":1}}})",
        R"({"op":"setRoom","props":[1]})",
        R"({"op":"create","lobbyKeys":[1]})",
        R"({"op":"instantiate","view":1001})",
        std::string(100, '[') + std::string(100, ']'),
        R"({"op":"teleport"})",
        "{\"op\":\"setName\",\"name\":\"\xff\xfe\"}",
    };
    for (const auto& text : cases) {
        // Goes in as raw text, since most of these could not be built as a JSON value and sent the
        // usual way.
        relay->Receive(a.session, text);
        auto frames = a.Take();
        ASSERT_EQ(frames.size(), 1u) << text;
        EXPECT_EQ(frames[0]["ev"], "error") << text;
    }
    // The same session took all the bad input and still gets an answer.
    a.Send({{"op", "ping"}});
    EXPECT_EQ(a.Last("pong")["ev"], "pong");
    // Opened but never authenticated, so even a well-formed request is turned away.
    Client& stranger = Open("x");
    stranger.Send({{"op", "create"}});
    EXPECT_EQ(stranger.Last("error")["error"], "NotConnected");
}

TEST_F(RelayTest, RoomPropertiesStayWithinTheirByteBudget) {
    relayConfig.maxRoomPropertyBytes = 200;
    relay = std::make_unique<RoomRelay>(*tokens, relayConfig);
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    b.Send(JoinRandom("room_1"));
    a.Take();
    b.Take();
    // Too large on its own. The write is refused as a whole, and nothing of it reaches the other
    // client.
    a.Send({{"op", "setRoom"}, {"props", {{"Log", std::string(250, 'x')}}}});
    EXPECT_EQ(a.Last("error")["error"], "TooManyProperties");
    EXPECT_TRUE(b.Take().empty());
    a.Send({{"op", "setRoom"}, {"props", {{"Log", std::string(100, 'x')}}}});
    // The first 100 characters fit. These would fit alone, but two values of 100 already use up
    // the 200 bytes before the keys and the room kind are counted.
    a.Send({{"op", "setRoom"}, {"props", {{"Log2", std::string(100, 'y')}}}});
    EXPECT_EQ(a.Last("error")["error"], "TooManyProperties") << "the budget is for all keys together";
    // One change arrives, the accepted one.
    EXPECT_EQ(b.Take("roomProps").size(), 1u);
    auto& c = Open("pc");
    c.Send({{"op", "create"}, {"room", ""}, {"props", {{"Big", std::string(250, 'z')}}}});
    // The connection is checked before the size, so an unauthenticated client learns nothing about
    // the budget.
    EXPECT_EQ(c.Last("error")["error"], "NotConnected");
    auto& d = Connect("pd");
    d.Send({{"op", "create"}, {"room", ""}, {"props", {{"Big", std::string(250, 'z')}}}});
    EXPECT_EQ(d.Last("error")["error"], "TooManyProperties");
    // The count covers the first room alone: a create refused for its properties leaves no room
    // behind.
    EXPECT_EQ(relay->RoomCount(), 1u);
}

TEST_F(RelayTest, APlayerKeepsOnlySoManyLiveRoomsMadeOnAllNodesTogether) {
    relayConfig.maxRoomsPerPlayer = 1;
    // Both relays get the same counter object, which is what makes the limit hold across them.
    auto quota = std::make_shared<RoomQuota>(relayConfig.maxRoomsPerPlayer);
    relay = std::make_unique<RoomRelay>(*tokens, relayConfig, quota);
    RoomRelay other(*tokens, relayConfig, quota);
    auto& a = Host("pa", "room_1");
    auto& b = Connect("pb");
    // Keeps the room alive after its maker leaves; the room goes on counting against the one who
    // made it, not against its present master.
    b.Send(JoinRandom("room_1"));
    a.Send({{"op", "leave"}});
    a.Take();
    a.Send({{"op", "create"}, {"room", ""}});
    EXPECT_EQ(a.Last("joinFailed")["code"], RelayProtocol::OPERATION_NOT_ALLOWED)
        << "its first room lives on";

    // On another node of the same server the count is the same.
    auto lobbyClient = relay->LobbyClientOf(a.session);
    ASSERT_TRUE(lobbyClient);
    relay->Release(a.session);
    // The client continues under a new session number that belongs to the other relay. From here
    // on the test calls that relay directly, because Client sends to the fixture's own.
    const auto moved = other.Adopt(*lobbyClient);
    const auto create = json{{"op", "create"}, {"room", ""}}.dump();
    other.Receive(moved, create);
    auto frames = other.TakeOutgoing(moved);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(json::parse(*frames[0])["ev"], "joinFailed");

    // The last player leaves and the room closes, which gives the maker its place in the quota
    // back.
    b.Send({{"op", "leave"}});
    EXPECT_EQ(relay->RoomCount(), 0u);
    EXPECT_EQ(quota->Held("pa"), 0);
    // The identical request that failed above now succeeds on the other relay, although the room
    // closed on the first.
    other.Receive(moved, create);
    frames = other.TakeOutgoing(moved);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(json::parse(*frames[0])["created"], true);
}

TEST_F(RelayTest, ALobbyClientMovesToAnotherNodeAsItself) {
    RoomRelay other(*tokens, relayConfig);
    auto& a = Connect("pa");
    a.Send({{"op", "setPlayer"}, {"props", {{"Level", 3}}}});
    // Taken before the release, after which the first relay no longer knows the player.
    auto client = relay->LobbyClientOf(a.session);
    ASSERT_TRUE(client);
    relay->Release(a.session);
    EXPECT_FALSE(relay->Knows("pa"));
    const auto moved = other.Adopt(*client);
    EXPECT_TRUE(other.Knows("pa"));
    other.Receive(moved, json{{"op", "create"}, {"room", "t"}}.dump());
    auto frames = other.TakeOutgoing(moved);
    // The one frame is the answer to create, so moving sends the client no second connected or
    // lobby event.
    ASSERT_EQ(frames.size(), 1u);
    auto joined = json::parse(*frames[0]);
    EXPECT_EQ(joined["players"][0]["name"], "Name of pa");
    EXPECT_EQ(joined["players"][0]["props"]["Level"], 3);
    // An empty set of expected properties accepts a room that lists none. The version came along
    // with the client, so the room is found for 2.0 and not for 1.0.
    EXPECT_TRUE(other.HasRandomMatch("2.0", json::object(), 0));
    EXPECT_FALSE(other.HasRandomMatch("1.0", json::object(), 0));
    EXPECT_FALSE(other.LobbyClientOf(moved)) << "in a room it stays where its room is";
}

}  // namespace
}  // namespace Tavrin::Services
