// The room relay at /rooms over real sockets on a real server: meeting across the server's relay
// threads, what the relay refuses, and how it finds and holds the seats of vanished clients.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "server/rooms_endpoint.h"
#include "server/tavrin_server.h"
#include "services/realtime_tokens.h"
#include "services/server_services.h"
#include "tests/server/relay_socket.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class RoomsEndpointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        _dir = std::filesystem::temp_directory_path() / ("tavrin-rooms-test-" + std::to_string(random()));
        Server::TavrinServerOptions options;
        options.port = 0;
        options.dataDir = _dir;
        options.threads = 2;
        options.logRequests = false;
        options.limits.connectionsPerAddress = 1000;
        options.limits.requestsPerSecond = 1e6;
        options.limits.burst = 1e6;
        options.limits.addressRequestsPerSecond = 1e6;
        options.limits.addressBurst = 1e6;
        options.config = Services::ServiceConfig::ForTests();
        options.config.now = [this] { return _now.load(); };
        // Two relay threads, so that clients start on different nodes and must be moved to meet.
        options.relay.threads = 2;
        options.relay.connectionsPerAddress = 8;
        options.relay.pingTimeout = 600ms;
        options.relay.relay.graceMs = 700;
        options.relay.relay.maxMessageBytes = 4096;
        options.relay.relay.messagesPerSecond = 50;
        options.relay.relay.messageBurst = 30;
        _server = std::make_unique<Server::TavrinServer>(options);
        _port = _server->Start();
    }
    void TearDown() override {
        _sockets.clear();
        _server.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    std::string Token(const std::string& player) {
        return _server->GetServices().GetRealtimeTokens().Issue(player);
    }
    RelaySocket& Open() {
        _sockets.push_back(std::make_unique<RelaySocket>(_port));
        return *_sockets.back();
    }
    // A client of `player` in the lobby.
    RelaySocket& Connected(const std::string& player) {
        RelaySocket& socket = Open();
        socket.Send({{"op", "connect"}, {"version", "2.0"}, {"username", player}, {"token", Token(player)}});
        EXPECT_TRUE(Await(socket, "lobby")) << player;
        return socket;
    }
    // a made the table; b joined it at random and c by name.
    std::string ThreeAtATable(RelaySocket& a, RelaySocket& b, RelaySocket& c) {
        a.Send({{"op", "create"},
                {"room", ""},
                {"maxPlayers", 5},
                {"props", {{"RoomInfo", "room_1"}}},
                {"lobbyKeys", {"RoomInfo"}}});
        auto made = Await(a, "joined");
        EXPECT_TRUE(made);
        b.Send({{"op", "joinRandom"}, {"expected", {{"RoomInfo", "room_1"}}}, {"maxPlayers", 5}});
        EXPECT_EQ(Await(b, "joined").value_or(json())["actor"], 2);
        const std::string room = made ? (*made)["room"].get<std::string>() : "";
        c.Send({{"op", "join"}, {"room", room}});
        EXPECT_EQ(Await(c, "joined").value_or(json())["actor"], 3);
        EXPECT_TRUE(Await(a, "playerJoined"));
        EXPECT_TRUE(Await(a, "playerJoined"));
        EXPECT_TRUE(Await(b, "playerJoined"));
        return room;
    }

    // Waits for a frame on one socket while every socket that is not silent answers its pings.
    std::optional<json> Await(RelaySocket& socket, const std::string& event,
                              std::chrono::milliseconds within = std::chrono::seconds(3)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        do {
            for (auto& each : _sockets)
                if (!each->silent && !each->Closed())
                    each->Poll();
            if (auto frame = socket.Take(event))
                return frame;
            std::this_thread::sleep_for(2ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }
    bool ClosedWithin(RelaySocket& socket, std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!socket.Closed() && std::chrono::steady_clock::now() < deadline)
            Await(socket, "never", 10ms);
        return socket.Closed();
    }

    std::filesystem::path _dir;
    std::atomic<std::int64_t> _now{1'800'000'000};
    std::unique_ptr<Server::TavrinServer> _server;
    std::uint16_t _port = 0;
    std::vector<std::unique_ptr<RelaySocket>> _sockets;
};

TEST_F(RoomsEndpointTest, ThreeClientsOnDifferentThreadsMeetAndEveryMessageCarriesItsRealSender) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    EXPECT_EQ(_server->Rooms()->RoomCount(), 1u);

    a.Send({{"op", "send"}, {"view", 5}, {"name", "Deal"}, {"args", {"7"}}, {"from", 2}});
    EXPECT_EQ(Await(a, "error").value_or(json())["error"], "ForgedSender");
    b.Send({{"op", "setPlayer"}, {"actor", 1}, {"props", {{"Coins", 1}}}});
    EXPECT_EQ(Await(b, "error").value_or(json())["error"], "NotYourPlayer");

    a.Send({{"op", "send"}, {"view", 5}, {"name", "Deal"}, {"args", {"8"}}});
    for (RelaySocket* other : {&b, &c}) {
        auto message = Await(*other, "message");
        ASSERT_TRUE(message);
        EXPECT_EQ((*message)["from"], 1);
        EXPECT_EQ((*message)["args"], json({"8"})) << "the forged message never went out";
    }
    a.Send({{"op", "setRoom"}, {"props", {{"Pot", 3}}}});
    EXPECT_EQ(Await(c, "roomProps").value_or(json())["from"], 1);

    // A burst reaches the others whole and in order, however the relay packs it: together the
    // frames pass the bytes one write carries, so some of them wait for the next.
    auto args = [](int i) {
        return json({std::to_string(i), std::string(2600 + i % 3 * 400, 'a' + i % 26)});
    };
    for (int i = 0; i < 25; ++i)
        a.Send({{"op", "send"}, {"view", 5}, {"name", "Deal"}, {"args", args(i)}});
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Await(b, "message").value_or(json())["args"], args(i)) << i;
}

json Numbered(const std::string& sender, int number) {
    return json{{"op", "send"}, {"view", 5}, {"name", "Deal"}, {"args", {sender, number}}};
}

TEST_F(RoomsEndpointTest, ClientsMovedToTheThreadOfTheirRoomMissNoFrameAndKeepTheOrder) {
    // Sockets go to the relay threads in turn, so some joiners come from the other thread than
    // the room's and are moved to it as they join.
    auto& a = Connected("pa");
    std::vector<RelaySocket*> joiners;
    for (const char* player : {"pb", "pc", "pd"})
        joiners.push_back(&Connected(player));
    a.Send({{"op", "create"}, {"room", "moves"}, {"maxPlayers", 5}});
    ASSERT_TRUE(Await(a, "joined"));
    constexpr int EACH = 10;
    int sentByA = 0;
    for (std::size_t j = 0; j < joiners.size(); ++j) {
        // The joiner's frames after its join are read with it, before its socket moves; a's
        // burst meets the move from the other side.
        joiners[j]->Send({{"op", "join"}, {"room", "moves"}});
        for (int i = 0; i < EACH; ++i)
            joiners[j]->Send(Numbered("j" + std::to_string(j), i));
        for (int i = 0; i < 6; ++i)
            a.Send(Numbered("a", sentByA++));
        ASSERT_TRUE(Await(*joiners[j], "joined")) << j;
    }
    // Some that every joiner hears.
    for (int i = 0; i < 4; ++i)
        a.Send(Numbered("a", sentByA++));

    // What each socket heard, by sender: every sender's numbers once each and in order, from
    // where the listener came in to the sender's last.
    auto last = [&](const std::string& sender) { return sender == "a" ? sentByA - 1 : EACH - 1; };
    auto listen = [&](RelaySocket& socket, const std::vector<std::string>& senders) {
        std::map<std::string, std::vector<int>> heard;
        auto done = [&] {
            for (const std::string& sender : senders)
                if (heard[sender].empty() || heard[sender].back() != last(sender))
                    return false;
            return true;
        };
        while (!done()) {
            auto message = Await(socket, "message");
            if (!message)
                break;
            heard[(*message)["args"][0].get<std::string>()].push_back((*message)["args"][1].get<int>());
        }
        return heard;
    };
    auto expectRun = [&](const std::vector<int>& numbers, const std::string& sender, bool whole) {
        ASSERT_FALSE(numbers.empty()) << sender;
        EXPECT_EQ(numbers.back(), last(sender)) << sender;
        if (whole) {
            EXPECT_EQ(numbers.front(), 0) << sender;
        }
        for (std::size_t i = 1; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << sender << " at " << i;
    };
    const auto byA = listen(a, {"j0", "j1", "j2"});
    for (const char* sender : {"j0", "j1", "j2"})
        expectRun(byA.count(sender) ? byA.at(sender) : std::vector<int>(), sender, true);
    for (std::size_t j = 0; j < joiners.size(); ++j) {
        SCOPED_TRACE("joiner " + std::to_string(j));
        std::vector<std::string> later{"a"};
        for (std::size_t k = j + 1; k < joiners.size(); ++k)
            later.push_back("j" + std::to_string(k));
        const auto heard = listen(*joiners[j], later);
        for (const auto& [sender, numbers] : heard)
            expectRun(numbers, sender, sender != "a" && sender > "j" + std::to_string(j));
        for (const std::string& sender : later)
            EXPECT_TRUE(heard.count(sender)) << sender;
    }
}

TEST_F(RoomsEndpointTest, AClientGoneAsItMovesLeavesLikeAnyOtherAndFreesItsPlace) {
    auto& a = Connected("pa");
    a.Send({{"op", "create"}, {"room", "gone"}, {"maxPlayers", 10}});
    ASSERT_TRUE(Await(a, "joined"));
    // Closed or reset right after the join, with frames of its own behind it: the socket goes
    // while the relay reads, moves or writes to it, whichever it is doing then.
    for (int round = 0; round < 6; ++round) {
        RelaySocket& leaver = Connected("pg" + std::to_string(round));
        leaver.Send({{"op", "join"}, {"room", "gone"}});
        for (int i = 0; i < 5; ++i)
            leaver.Send(Numbered("g", i));
        if (round % 2)
            leaver.Reset();
        else
            leaver.Crash();
    }
    // Whoever got in leaves after the grace, as after any crash.
    int joined = 0;
    int left = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((left < joined || _server->Rooms()->ConnectionCount() != 1) &&
           std::chrono::steady_clock::now() < deadline) {
        auto frame = a.Next(20ms);
        const std::string event = frame ? frame->value("ev", "") : "";
        joined += event == "playerJoined";
        left += event == "playerLeft";
    }
    EXPECT_EQ(left, joined);
    EXPECT_EQ(_server->Rooms()->ConnectionCount(), 1u);
    EXPECT_EQ(_server->Rooms()->RoomCount(), 1u);
    // Each was closed once: the address holds exactly a's place, and the cap counts from there.
    for (int i = 1; i < 8; ++i)
        Connected("pn" + std::to_string(i));
    auto& over = Open();
    EXPECT_EQ(Await(over, "disconnected").value_or(json())["reason"], "TooManyConnections");
}

TEST_F(RoomsEndpointTest, AClientOverALimitIsDisconnectedWithTheReasonAndLeavesAtOnce) {
    struct Case {
        const char* name;
        std::function<void(RelaySocket&)> offend;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"oversized",
         [](RelaySocket& s) {
             s.SendText(json{{"op", "setName"}, {"name", std::string(5000, 'x')}}.dump());
         },
         "MessageTooLarge"},
        {"far oversized", [](RelaySocket& s) { s.SendText(std::string(40000, ' ')); }, nullptr},
        {"flood",
         [](RelaySocket& s) {
             for (int i = 0; i < 60; ++i)
                 s.Send({{"op", "ping"}});
         },
         "RateLimited"},
    };
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string suffix = std::to_string(++round);
        auto& a = Connected("pa" + suffix);
        auto& b = Connected("pb" + suffix);
        a.Send({{"op", "create"}, {"room", "limits" + suffix}});
        ASSERT_TRUE(Await(a, "joined"));
        b.Send({{"op", "join"}, {"room", "limits" + suffix}});
        ASSERT_TRUE(Await(b, "joined"));
        test.offend(b);
        if (test.reason) {
            EXPECT_EQ(Await(b, "disconnected").value_or(json())["reason"], test.reason);
        }
        EXPECT_TRUE(ClosedWithin(b, 2s));
        auto left = Await(a, "playerLeft");
        EXPECT_EQ(left.value_or(json())["actor"], 2) << "no grace for a client the relay sent away";
    }
}

TEST_F(RoomsEndpointTest, AForgedExpiredOrBorrowedTokenIsRefused) {
    const std::string forged = [&] {
        std::string token = Token("pa");
        token.back() = token.back() == 'A' ? 'B' : 'A';
        return token;
    }();
    const std::string expiring = Token("pa");
    _now += 25 * 3600;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"pa", forged}, {"pa", expiring}, {"pa", Token("pb")}, {"pa", "not a token"}};
    for (const auto& [player, token] : cases) {
        SCOPED_TRACE(token);
        auto& socket = Open();
        socket.Send({{"op", "connect"}, {"version", "2.0"}, {"username", player}, {"token", token}});
        EXPECT_EQ(Await(socket, "disconnected").value_or(json())["reason"], "InvalidAuthentication");
        EXPECT_TRUE(ClosedWithin(socket, 2s));
    }
}

TEST_F(RoomsEndpointTest, AClientThatStopsAnsweringPingsIsDroppedAndLeavesAfterTheGrace) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    // b no longer reads, so it answers no ping; a and c keep reading and answering.
    b.silent = true;
    const auto began = std::chrono::steady_clock::now();
    auto dropped = Await(a, "playerDropped", 3s);
    EXPECT_EQ(dropped.value_or(json())["actor"], 2);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s) << "found within the ping timeout";
    EXPECT_EQ(Await(a, "playerLeft", 3s).value_or(json())["actor"], 2);
    EXPECT_EQ(Await(c, "playerLeft", 3s).value_or(json())["actor"], 2);
}

TEST_F(RoomsEndpointTest, AClientThatReconnectsWithinTheGraceResumesItsSeat) {
    auto& a = Connected("pa");
    auto& b = Connected("pb");
    auto& c = Connected("pc");
    ThreeAtATable(a, b, c);
    b.Send({{"op", "instantiate"}, {"view", 2001}, {"template", "Player"}});
    ASSERT_TRUE(Await(a, "instantiated"));
    b.Crash();
    EXPECT_EQ(Await(a, "playerDropped").value_or(json())["actor"], 2);

    // The new socket may land on the other relay thread: the relay moves it to its seat.
    auto& back = Open();
    back.Send({{"op", "connect"}, {"version", "2.0"}, {"username", "pb"}, {"token", Token("pb")}});
    auto joined = Await(back, "joined");
    ASSERT_TRUE(joined);
    EXPECT_TRUE((*joined)["resumed"].get<bool>());
    EXPECT_EQ((*joined)["actor"], 2);
    EXPECT_EQ((*joined)["objects"].size(), 1u) << "its object waited with the seat";
    EXPECT_EQ(Await(a, "playerResumed").value_or(json())["actor"], 2);
    EXPECT_EQ(Await(c, "playerResumed").value_or(json())["actor"], 2);
    back.Send({{"op", "send"}, {"view", 2001}, {"name", "Bet"}, {"args", {5}}});
    EXPECT_EQ(Await(c, "message").value_or(json())["from"], 2);
    EXPECT_FALSE(Await(a, "playerLeft", 1200ms)) << "the resumed seat stays past the grace";
}

TEST_F(RoomsEndpointTest, ConnectionsFromOneAddressOverTheCapAreRefused) {
    for (int i = 0; i < 8; ++i)
        Connected("p" + std::to_string(i));
    auto& over = Open();
    EXPECT_EQ(Await(over, "disconnected").value_or(json())["reason"], "TooManyConnections");
    EXPECT_TRUE(ClosedWithin(over, 2s));
    _sockets.front()->Crash();
    Await(over, "never", 200ms);
    Connected("p-after");
}

}  // namespace
}  // namespace Tavrin::Testing
